#pragma once

// The labels of a statement's contracts, in reading order: each label found (a contract number,
// a start, an end, an anniversary, a cause, a plate, an insurer, a vehicle change, a span…) with
// the value printed beside it.
#include "releve/LabelSearch.h"

#include <vector>

namespace ravelune::releve::contractEvents {

enum class Kind {
    Number,
    Start,
    End,
    Echeance,
    Running,
    Cause,
    Plate,
    PlateDate,
    Insurer,
    Change,
    Span
};

struct Event {
    Kind kind;
    int line = 0;
    double x = 0;
    Value value;
    bool previous = false; // a plate labelled as the replaced vehicle's
    Value until;           // a span's second date
    QString reference;     // a contract number printed with the value
};

// Every label of the statement outside its tables, in the order they are read.
std::vector<Event> read(const Scan& scan);

} // namespace ravelune::releve::contractEvents
