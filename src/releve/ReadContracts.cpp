#include "releve/ContractEvents.h"
#include "releve/History.h"
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

#include <algorithm>

namespace ravelune::releve {

namespace {

using history::Contract;
using history::Vehicle;

using contractEvents::Event;
using contractEvents::Kind;
using Causes = std::vector<std::pair<QString, Value>>; // contract number (or none), cause

// The contracts the labels describe, a new one at each start or number after a start, and the
// causes printed with the contract they name.
std::vector<Contract> contractsOf(const std::vector<Event>& events, Causes& causes) {
    std::vector<Contract> contracts;
    auto current = [&]() -> Contract& {
        if (contracts.empty())
            contracts.push_back(Contract{});
        return contracts.back();
    };
    for (const Event& e : events) {
        switch (e.kind) {
        case Kind::Number:
            if (!contracts.empty() && current().debut.present())
                contracts.push_back(Contract{e.line});
            break;
        case Kind::Start:
            if (current().debut.present())
                contracts.push_back(Contract{e.line});
            current().debut = e.value;
            break;
        case Kind::End:
            if (e.value.text == QLatin1String("en cours"))
                current().running = true;
            else if (!current().fin.present())
                current().fin = e.value;
            break;
        case Kind::Echeance:
            if (!current().echeance.present())
                current().echeance = e.value;
            break;
        case Kind::Running:
            current().running = true;
            break;
        case Kind::Cause:
            if (!current().cause.present())
                current().cause = e.value;
            causes.push_back({e.reference, e.value});
            break;
        case Kind::Plate: {
            auto& vehicles = current().vehicles;
            if (vehicles.empty() || vehicles.back().immat.present())
                vehicles.push_back(Vehicle{});
            vehicles.back().immat = e.value;
            vehicles.back().previous = e.previous;
            break;
        }
        case Kind::Insurer:
            if (!current().insurer.present())
                current().insurer = e.value;
            break;
        case Kind::Change:
            if (!current().change.present())
                current().change = e.value;
            break;
        case Kind::Span: {
            auto& vehicles = current().vehicles;
            if (e.previous) {
                if (!current().change.present())
                    current().change = e.until;
            } else if (!vehicles.empty() && !vehicles.back().from.present()) {
                vehicles.back().from = e.value;
                vehicles.back().to = e.until;
            }
            break;
        }
        case Kind::PlateDate:
            if (current().vehicles.empty() || current().vehicles.back().dateImmat.present())
                current().vehicles.push_back(Vehicle{});
            current().vehicles.back().dateImmat = e.value;
            break;
        }
    }
    return contracts;
}

// Vehicles read from a table replace the ones read from labels of the same contract.
void takeTables(std::vector<Contract>& contracts, const std::vector<Contract>& fromTables,
                const Causes& causes) {
    if (!fromTables.empty()) {
        if (fromTables.front().debut.present()) {
            // A cause printed apart from the table ("Fin du contrat AU-… : …") goes to the
            // contract it names; a single unnamed one ("Motif de fin : …") to the last.
            contracts = fromTables;
            for (const auto& [reference, cause] : causes)
                for (Contract& c : contracts)
                    if (!reference.isEmpty() && c.reference == reference && !c.cause.present())
                        c.cause = cause;
            if (causes.size() == 1 && causes.front().first.isEmpty() &&
                !contracts.back().cause.present())
                contracts.back().cause = causes.front().second;
        } else if (!contracts.empty()) {
            auto& vehicles = contracts.back().vehicles;
            vehicles = fromTables.front().vehicles;
            for (std::size_t k = 1; k < fromTables.size(); ++k)
                for (const Vehicle& v : fromTables[k].vehicles)
                    vehicles.push_back(v);
        } else {
            contracts = fromTables;
        }
    }
}

// Each contract's vehicles in the order they were insured, the replaced one first, up to the
// change; vehicles without a plate are dropped.
void orderVehicles(std::vector<Contract>& contracts) {
    for (Contract& c : contracts) {
        // A vehicle replaced within the contract: the replaced one first, up to the change.
        if (c.change.present() && c.vehicles.size() >= 2) {
            std::stable_partition(c.vehicles.begin(), c.vehicles.end(),
                                  [](const Vehicle& v) { return v.previous; });
            if (c.vehicles.front().previous) {
                c.vehicles.front().to = c.change;
                for (std::size_t k = 1; k < c.vehicles.size(); ++k)
                    if (c.vehicles[k].immat.present())
                        c.vehicles[k].from = c.change;
            }
        }
        c.vehicles.erase(std::remove_if(c.vehicles.begin(), c.vehicles.end(),
                                        [](const Vehicle& v) { return !v.immat.present(); }),
                         c.vehicles.end());
    }
}

// One period row per contract and vehicle: `fin` the termination, or the statement's date for a
// contract still running.
void addPeriods(const std::vector<Contract>& contracts, const Value& releve, const Value& insurer,
                Releve& out) {
    const QString type = QStringLiteral("auto");
    for (const Contract& c : contracts) {
        const bool ended = c.fin.present() && !c.running;
        Value end = ended ? c.fin : releve;
        if (!ended)
            end.confidence *= 0.95;
        auto add = [&](const Value& debut, const Value& fin, const Value& immat) {
            PeriodeLue p;
            p.type = type;
            p.debut = debut;
            p.fin = fin;
            p.echeance = c.echeance;
            p.immat = immat;
            p.indicatif = c.insurer.present() ? c.insurer : insurer;
            out.periodes.push_back(p);
        };
        const bool dated = std::any_of(c.vehicles.begin(), c.vehicles.end(), [](const Vehicle& v) {
            return v.from.present() || v.fromEffect;
        });
        if (dated && c.vehicles.size() > 1) {
            for (std::size_t k = 0; k < c.vehicles.size(); ++k) {
                const Vehicle& v = c.vehicles[k];
                // A vehicle without its own start follows the one it replaced.
                Value from = v.from;
                if (!from.present() || v.fromEffect)
                    from = k > 0 && c.vehicles[k - 1].to.present() && !v.fromEffect
                               ? c.vehicles[k - 1].to
                               : c.debut;
                add(from, v.to.present() ? v.to : end, v.immat);
            }
        } else {
            add(c.debut, end, c.vehicles.empty() ? Value{} : c.vehicles.back().immat);
        }
    }
}

// The last vehicle's plate and registration, and the last contract's cause when it has ended.
void readLastContract(const std::vector<Contract>& contracts, Releve& out) {
    if (!contracts.empty()) {
        const Contract& last = contracts.back();
        for (auto it = last.vehicles.rbegin(); it != last.vehicles.rend(); ++it) {
            if (it->immat.present()) {
                out.correction(Correction::Immatriculation) = it->immat;
                out.correction(Correction::DateImmatriculation) = it->dateImmat;
                break;
            }
        }
        if (last.fin.present() && !last.running && last.cause.present())
            out.correction(Correction::Resiliation) = last.cause;
    }
}

} // namespace

void readContracts(const Scan& scan, Releve& out) {
    // Tables first: the labels of their headers are then not read as labels of a value.
    std::vector<Contract> fromTables;
    history::readTables(scan, fromTables);
    Causes causes;
    std::vector<Contract> contracts = contractsOf(contractEvents::read(scan), causes);
    takeTables(contracts, fromTables, causes);
    contracts.erase(std::remove_if(contracts.begin(), contracts.end(),
                                   [](const Contract& c) { return !c.debut.present(); }),
                    contracts.end());

    orderVehicles(contracts);
    addPeriods(contracts, out.correction(Correction::DateReleve), readInsurer(scan), out);
    readLastContract(contracts, out);
}

} // namespace ravelune::releve
