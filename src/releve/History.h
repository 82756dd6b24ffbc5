#pragma once

#include "releve/LabelSearch.h"

#include <QRegularExpression>
#include <vector>

// What the contract readers gather before it becomes periods: contracts with their vehicles,
// read from labels, tables or both.
namespace ravelune::releve::history {

struct Vehicle {
    bool previous = false; // "Immat. précédente": the vehicle replaced within the contract
    Value immat;
    Value dateImmat;
    Value from;
    Value to;
    bool fromEffect = false; // "depuis l'effet": the contract's start
};

struct Contract {
    int line = 0;
    Value debut;
    Value fin;
    Value echeance;
    Value cause;
    Value insurer;
    Value change;      // the day the vehicle was replaced
    QString reference; // the contract's number, folded
    bool running = false;
    std::vector<Vehicle> vehicles;
};

// "En cours", "actif", "en vigueur": a contract still running.
const QRegularExpression& runningWords();

// A contract's number ("au-2017-2481215") in a folded text, or nothing.
QString referenceIn(const QString& folded);

// Tables of vehicles or of contract periods, one row per vehicle or period; their lines are
// marked as table lines in `scan`.
void readTables(const Scan& scan, std::vector<Contract>& contracts);

} // namespace ravelune::releve::history
