/*
 * Decides whether a document concerns a motorcycle or similar light vehicle by searching the
 * folded text of its lines, first for words that name one, then for makes, models, engine sizes
 * and licence classes. The first hit settles it, and a scan without one gives false.
 */
#include "releve/LabelSearch.h"

#include <QRegularExpression>

namespace ravelune::releve {

bool isMotorcycle(const Scan& scan) {
    static const QRegularExpression said(QStringLiteral(
        "\\b(moto|motos|motocyclette|deux[- ]roues|2 roues|scooter|cyclomoteur|motocycle|"
        "quadricycle)\\b"));
    // Makes that also sell cars count only with a model beside them.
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

} // namespace ravelune::releve
