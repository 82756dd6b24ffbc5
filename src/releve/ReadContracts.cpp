#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

#include <algorithm>

namespace ravelune::releve {

namespace {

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

const QRegularExpression& runningWords() {
    static const QRegularExpression re(
        QStringLiteral("^(en cours|actif|en vigueur|contrat en cours|non resilie|ouvert)\\b"));
    return re;
}

QString referenceIn(const QString& folded) {
    static const QRegularExpression number(QStringLiteral("\\b[a-z]{2,4}-\\d{4}-\\d{4,}"));
    const auto m = number.match(folded);
    return m.hasMatch() ? m.captured(0) : QString();
}

// A value that wraps onto the next lines, alone there and starting where it started
// ("… à l'initiative de la" / "compagnie").
QString withContinuation(const Scan& scan, int line, const Piece& piece) {
    QString text = piece.text;
    double bottom = piece.box.bottom();
    for (std::size_t k = static_cast<std::size_t>(line) + 1;
         k < scan.lines.size() && k <= static_cast<std::size_t>(line) + 3; ++k) {
        const Line& next = scan.lines[k];
        if (next.page != piece.page || next.segments.size() != 1 ||
            std::abs(next.box.left() - piece.box.left()) > 3 ||
            next.box.top() - bottom > 0.6 * next.height())
            break;
        text += QLatin1Char(' ') + next.segments.front().text;
        bottom = next.box.bottom();
    }
    return text;
}

LabelHit sameSegmentOnly(const LabelHit& hit) {
    LabelHit only = hit;
    only.spots.clear();
    for (const Spot& s : hit.spots)
        if (s.segment == hit.segment)
            only.spots.push_back(s);
    return only;
}

void collect(const Scan& scan, std::vector<Event>& events, Kind kind,
             const QRegularExpression& label, double confidence) {
    static const QRegularExpression crmContext(
        QStringLiteral("coefficient|bonus|malus|\\bcrm\\b|prochaine|sinistre"));
    for (const LabelHit& hit : scan.find(label)) {
        if (scan.inTable[static_cast<std::size_t>(hit.line)])
            continue;
        const QString before = hit.segment->folded.left(hit.labelTo);
        if (kind != Kind::Cause && crmContext.match(before).hasMatch())
            continue;
        std::optional<Found<QString>> found;
        switch (kind) {
        case Kind::Number:
            found = Found<QString>{QStringLiteral("n"), hit.segment->whole(), hit.line};
            break;
        case Kind::Start:
        case Kind::End:
        case Kind::PlateDate:
        case Kind::Change:
        case Kind::Span:
            found = firstValue(hit, readDate);
            if (!found && kind == Kind::End)
                found = firstValue(hit, [](const QString& t) {
                    std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                    if (const auto m = runningWords().match(t); m.hasMatch())
                        r = std::pair{QStringLiteral("en cours"),
                                      std::pair{m.capturedStart(0), m.capturedEnd(0)}};
                    return r;
                });
            break;
        case Kind::Echeance:
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto a = values::anniversary(t.left(24)))
                    r = std::pair{
                        *a, std::pair{qsizetype(0), qsizetype(std::min<qsizetype>(t.size(), 24))}};
                return r;
            });
            break;
        case Kind::Running:
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (const auto m = runningWords().match(t); m.hasMatch())
                    r = std::pair{QStringLiteral("en cours"),
                                  std::pair{m.capturedStart(0), m.capturedEnd(0)}};
                return r;
            });
            break;
        case Kind::Cause:
            found = firstValue(hit, [](const QString& t) {
                std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                if (t.size() >= 4 && t.size() < 160 && !t.startsWith(QLatin1String("du ")))
                    r = std::pair{t, std::pair{qsizetype(0), t.size()}};
                return r;
            });
            break;
        case Kind::Plate:
            found = firstValue(hit, readPlate);
            break;
        case Kind::Insurer:
            // The name up to what the line says next ("assureur AUROCHS date d'effet …"); inside
            // a line, only what follows the label there.
            found =
                firstValue(hit.labelFrom == 0 ? hit : sameSegmentOnly(hit), [](const QString& t) {
                    std::optional<std::pair<QString, std::pair<qsizetype, qsizetype>>> r;
                    static const QRegularExpression stop(
                        QStringLiteral(" (contrat|date|echeance|fin|effet|du|au|n°|numero|police|"
                                       "vehicule)\\b|\\d|:"));
                    const auto m = stop.match(t);
                    const QString name = (m.hasMatch() ? t.left(m.capturedStart(0)) : t).trimmed();
                    static const QRegularExpression article(
                        QStringLiteral("^(le|la|les|du|de|des) "));
                    if (name.size() >= 3 && name.size() <= 60 && name.count(QLatin1Char(' ')) < 5 &&
                        !article.match(name).hasMatch())
                        r = std::pair{name, std::pair{qsizetype(0), name.size()}};
                    return r;
                });
            break;
        }
        if (!found)
            continue;
        Value v = valueOf(*found, confidence);
        if (kind == Kind::Cause)
            v.text = withContinuation(scan, found->line, found->piece);
        if (kind == Kind::Insurer) {
            // A name is written with a capital; "… à votre nouvel assureur le cas échéant" is not.
            if (found->piece.text.isEmpty() || !found->piece.text.front().isUpper())
                continue;
            v.text = shortInsurerName(found->piece.text);
        }
        Event e{kind, found->line, hit.segment->box.left(), v};
        e.reference = referenceIn(hit.segment->folded);
        static const QRegularExpression previous(QStringLiteral("precedent|ancien|anterieur"));
        const bool ofPrevious =
            previous.match(hit.segment->folded).hasMatch() ||
            previous.match(scan.sections[static_cast<std::size_t>(hit.line)]).hasMatch();
        e.previous = kind == Kind::Plate && ofPrevious;
        if (kind == Kind::Span) {
            // "Assuré du 15/11/2009 au 13/05/2011", "… DU 20/10/2022 AU 16/12/2024", or the
            // dates in the cell beside the label.
            Spot where{hit.line, hit.segment, hit.labelTo};
            static const QRegularExpression content(QStringLiteral("[a-z0-9]"));
            if (!content.match(where.folded()).hasMatch() && !hit.spots.empty())
                where = hit.spots.front();
            const QString rest = where.folded();
            const auto first = values::findDate(rest);
            const auto second = first ? values::findDate(rest, first->to) : std::nullopt;
            if (!first || first->from > 3)
                continue;
            const bool joined = second && second->from - first->to <= 6;
            if (!joined && ofPrevious)
                continue;
            // A bare "du <date>" dates a vehicle only on a vehicle's line.
            // The line itself, or the one it continues ("… 1re mise en circulation … – du" /
            // "07-02-2022 au 20-11-2022").
            QString lineText = scan.lines[static_cast<std::size_t>(hit.line)].folded();
            if (hit.labelFrom == hit.labelTo && hit.line > 0)
                lineText +=
                    QLatin1Char(' ') + scan.lines[static_cast<std::size_t>(hit.line - 1)].folded();
            const bool labelled =
                hit.segment->folded.mid(hit.labelFrom).startsWith(QLatin1String("assure"));
            if (!ofPrevious && !labelled && !values::findPlate(lineText) &&
                !lineText.contains(QLatin1String("vehicule")))
                continue;
            e.value.text = values::formatDate(first->date);
            if (joined)
                e.until = Value{values::formatDate(second->date),
                                where.piece(second->from, second->to), e.value.confidence};
            e.previous = ofPrevious;
        }
        events.push_back(e);
    }
}

int columnLike(const Table& t, const char* pattern, const char* unless = nullptr) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    const QRegularExpression no(unless ? QString::fromLatin1(unless) : QStringLiteral("^$x"));
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (re.match(t.columns[i].header).hasMatch() && !no.match(t.columns[i].header).hasMatch())
            return static_cast<int>(i);
    return -1;
}

Value cellDate(const TableRow& row, int column, double confidence) {
    if (column < 0)
        return {};
    const auto c = static_cast<std::size_t>(column);
    const auto d = values::findDate(row.cellFolded(c));
    if (!d)
        return {};
    Piece p = row.cellPiece(c);
    return Value{values::formatDate(d->date), p, confidence * p.confidence};
}

// Tables of vehicles or of contract periods: one row per vehicle or period.
void readTables(const Scan& scan, std::vector<Contract>& contracts) {
    static const QRegularExpression header(
        QStringLiteral("immatriculation|\\bimmat|plaque|\\bdu\\b|debut|effet|depuis"));
    int after = -1;
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const Line& line = scan.lines[i];
        if (static_cast<int>(i) <= after || line.segments.size() < 3 || !isHeaderLine(line) ||
            !header.match(line.folded()).hasMatch())
            continue;
        const Table table = readTable(scan.lines, static_cast<int>(i));
        const int plate = columnLike(table, "immatriculation|\\bimmat|plaque", "date|circulation");
        const int plateDate = columnLike(
            table, "circulation|\\bcirc\\b|date.*immat|\\bmec\\b|1re immat|premiere immat");
        int from = columnLike(table, "^(assure )?du\\b|^debut|date de debut|date d'effet|^effet|"
                                     "depuis|entree|^souscri|date de souscription|^de$");
        int to = columnLike(table, "^au\\b|\\bau$|\\bfin\\b|jusqu|sortie|resili|^a$");
        int span = columnLike(table, "^periode|^du .* au\\b");
        if (from >= 0 && from == to) { // "Assuré du … au": both dates in one cell
            span = from;
            from = to = -1;
        }
        const int ech = columnLike(table, "echeance|anniversaire|\\bech\\b");
        const int cause = columnLike(table, "motif|cause|raison");
        const int insurer = columnLike(table, "assureur|compagnie|societe|mutuelle");
        if (plate < 0 && span < 0 && (from < 0 || to < 0))
            continue;
        if (plate < 0 && from >= 0 && to >= 0 && ech < 0 && cause < 0)
            continue;
        after = table.lastLine;
        scan.markTable(static_cast<int>(i), table.lastLine);
        const bool periodTable = plate < 0 || ech >= 0 || cause >= 0;
        for (const TableRow& row : table.rows) {
            Vehicle v;
            if (plate >= 0) {
                const auto c = static_cast<std::size_t>(plate);
                if (const auto m = values::findPlate(row.cellFolded(c))) {
                    Piece p = row.cellPiece(c);
                    v.immat = Value{m->plate, p, 0.9 * p.confidence};
                }
            }
            v.dateImmat = cellDate(row, plateDate, 0.85);
            v.from = cellDate(row, from, 0.85);
            v.to = cellDate(row, to, 0.85);
            if (span >= 0) {
                // "02.09.2002 au 07.01.2007" in one cell.
                const auto c = static_cast<std::size_t>(span);
                const QString cell = row.cellFolded(c);
                const Piece p = row.cellPiece(c);
                if (const auto first = values::findDate(cell)) {
                    v.from = Value{values::formatDate(first->date), p, 0.85 * p.confidence};
                    if (const auto second = values::findDate(cell, first->to))
                        v.to = Value{values::formatDate(second->date), p, 0.85 * p.confidence};
                    else if (runningWords().match(cell.mid(first->to).trimmed()).hasMatch() ||
                             cell.contains(QLatin1String("en cours")))
                        v.to = Value{};
                }
            }
            if (from >= 0 &&
                row.cellFolded(static_cast<std::size_t>(from)).contains(QLatin1String("effet")))
                v.fromEffect = true;
            if (to >= 0 &&
                runningWords().match(row.cellFolded(static_cast<std::size_t>(to))).hasMatch() &&
                !v.to.present())
                v.to.text.clear();
            if (!v.immat.present() && !v.from.present() && !v.to.present())
                continue;
            if (periodTable && v.from.present() &&
                (contracts.empty() || contracts.back().debut.present() ||
                 !contracts.back().vehicles.empty())) {
                Contract c;
                c.line = row.lineIndex;
                c.reference =
                    referenceIn(scan.lines[static_cast<std::size_t>(row.lineIndex)].folded());
                c.debut = v.from;
                c.fin = v.to;
                if (ech >= 0) {
                    const auto e = static_cast<std::size_t>(ech);
                    if (const auto a = values::anniversary(row.cellFolded(e)))
                        c.echeance = Value{*a, row.cellPiece(e), 0.85};
                }
                if (cause >= 0) {
                    Piece p = row.cellPiece(static_cast<std::size_t>(cause));
                    if (p.text.size() > 3)
                        c.cause = Value{p.text, p, 0.8};
                }
                if (insurer >= 0) {
                    Piece p = row.cellPiece(static_cast<std::size_t>(insurer));
                    if (p.text.size() >= 3)
                        c.insurer = Value{shortInsurerName(p.text), p, 0.85 * p.confidence};
                }
                if (to >= 0 &&
                    runningWords().match(row.cellFolded(static_cast<std::size_t>(to))).hasMatch())
                    c.running = true;
                if (v.immat.present())
                    c.vehicles.push_back(Vehicle{false, v.immat, v.dateImmat, {}, {}, false});
                contracts.push_back(c);
                continue;
            }
            if (contracts.empty())
                contracts.push_back(Contract{});
            contracts.back().vehicles.push_back(v);
        }
    }
}

} // namespace

bool isMotorcycle(const Scan& scan) {
    static const QRegularExpression said(QStringLiteral(
        "\\b(moto|motos|motocyclette|deux[- ]roues|2 roues|scooter|cyclomoteur|motocycle|"
        "quadricycle)\\b"));
    static const QRegularExpression models(QStringLiteral(
        "\\b(yamaha|kawasaki|ducati|harley|triumph|ktm|aprilia|piaggio|vespa|kymco|royal enfield|"
        "mv agusta|moto guzzi|husqvarna|benelli|bmw [rfsgkc] ?\\d{3,4}|honda (forza|cbr?|pcx|"
        "nc|sh|africa|x-adv|transalp|hornet|gold ?wing|cmx|nt)|peugeot (django|kisbee|tweet|"
        "metropolis|speedfight|ludix|satelis|pulsion)|suzuki (gsx|sv|v-strom|burgman|hayabusa|"
        "dl)|\\d{2,4} ?cm3|permis (a|a1|a2)( du| obtenu| n.|$))(?![a-z])"));
    for (const Line& line : scan.lines) {
        const QString f = line.folded();
        if (f.size() > 180)
            continue; // the clause and legal notes may name every kind of vehicle
        if (said.match(f).hasMatch() || models.match(f).hasMatch())
            return true;
    }
    return false;
}

void readContracts(const Scan& scan, Releve& out) {
    // Tables first: the labels of their headers are then not read as labels of a value.
    std::vector<Contract> fromTables;
    readTables(scan, fromTables);
    std::vector<Event> events;
    collect(scan, events, Kind::Number,
            QRegularExpression(QStringLiteral(
                "^(contrat (automobile |auto |moto )?n|n. de contrat|numero de contrat|"
                "police n|contrat :|reference du contrat|contrat [a-z]{2,4}-\\d|"
                "contrat \\d+ ?/ ?\\d+$|contrat n. ?\\d{1,2}$)")),
            1);
    collect(scan, events, Kind::Start,
            QRegularExpression(QStringLiteral(
                "date d'effet|date de (premiere )?souscription|souscrit le|assuree? depuis( le)?|"
                "^depuis le|date de debut|debut (du contrat|d'effet|de contrat)|prise d'effet|"
                "effet du contrat|date d'adhesion|adhesion le|en vigueur depuis|"
                "contrat (souscrit|ouvert) le|^effet( le)?( :|$)|^du( :|$)|^debut( :|$)|"
                "^souscription( :|$)")),
            0.9);
    collect(scan, events, Kind::End,
            QRegularExpression(QStringLiteral(
                "date de fin|fin (du |de )?contrat|resilie le|resiliation le|date de "
                "resiliation|resilie a (effet|compter) du|termine le|date de cessation|cesse le|"
                "date de sortie|fin d'effet|expire le|fin le|^au( :|$)|^fin( :|$)|resilie au|"
                "prend fin le|a pris fin le|\\bfin (?=\\d)")),
            0.9);
    collect(scan, events, Kind::Echeance,
            QRegularExpression(QStringLiteral("echeance principale|date anniversaire|echeance "
                                              "annuelle|date d'echeance|^echeance|anniversaire")),
            0.9);
    collect(scan, events, Kind::Running,
            QRegularExpression(QStringLiteral("^(situation|etat|statut)( du contrat)?")), 0.9);
    collect(scan, events, Kind::Cause,
            QRegularExpression(QStringLiteral(
                "(motif|cause|raison)( de (la )?(fin|resiliation|cessation))?( d[eu] contrat)?|"
                "^resiliation :|^fin du contrat( [a-z0-9-]+)? :")),
            0.85);
    collect(scan, events, Kind::Plate,
            QRegularExpression(QStringLiteral(
                "immatriculation|immatricule|\\bimmat\\b\\.?|\\bimm\\.|plaque|n. d'immatriculation|"
                "^vehicules?( \\d+| assure| n. ?\\d+)?( :)?$")),
            0.9);
    collect(scan, events, Kind::Insurer,
            QRegularExpression(QStringLiteral(
                "(^|(?<=\\d ))(assureur|organisme assureur|nom de l'assureur)\\b(?! ?\\.)|"
                "^(compagnie|societe d'assurances?) ?:")),
            0.85);
    collect(scan, events, Kind::Change,
            QRegularExpression(
                QStringLiteral("remplace le|date de remplacement|changement de vehicule( le| au)?|"
                               "remplacement le|vehicule remplace le")),
            0.85);
    collect(scan, events, Kind::Span,
            QRegularExpression(QStringLiteral("^(assure|couvert|garanti)e? du\\b|\\bdu(?= \\d)|"
                                              "^(?=\\d\\d[/.-]\\d\\d[/.-]\\d{2,4} au \\d)")),
            0.85);
    collect(scan, events, Kind::PlateDate,
            QRegularExpression(QStringLiteral(
                "mise en circulation|1(re|ere) immatriculation|premiere immatriculation|date "
                "d'immatriculation|\\bmec\\b|date de 1(re|ere) (mise en circulation|immat)")),
            0.9);
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.line != b.line ? a.line < b.line : a.x < b.x;
    });

    std::vector<Contract> contracts;
    std::vector<std::pair<QString, Value>> causes; // contract number (or none), cause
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
    // Vehicles read from a table replace the ones read from labels of the same contract.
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
    contracts.erase(std::remove_if(contracts.begin(), contracts.end(),
                                   [](const Contract& c) { return !c.debut.present(); }),
                    contracts.end());

    const QString type = QStringLiteral("auto");
    const Value releve = out.correction(Correction::DateReleve);
    const Value insurer = readInsurer(scan);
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

} // namespace ravelune::releve
