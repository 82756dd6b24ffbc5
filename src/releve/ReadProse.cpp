/*
 * Reads names, dates, contract periods, the coefficient and claims out of running sentences. The
 * readers search scan.flow, a single text that ignores line ends, and work with offsets into it;
 * flowValue turns such a range back into the printed piece and scales the confidence by it.
 * readProse calls them one after another, and each first checks whether its main target is already
 * filled. fillContract also borrows the statement date, so that must have been read before this
 * code runs.
 */
#include "releve/LabelSearch.h"
#include "releve/TextValues.h"

// Letters say in sentences what forms put in fields, across line ends: "Ce contrat a pris effet
// le 19 octobre 2021 ; son échéance annuelle est fixée au 19 octobre." Each reading here fills
// only what the labelled readers left empty.
namespace ravelune::releve {

namespace {

// Lower than the 0.9 given to labelled values. After scaling, a piece of confidence 0.7 yields
// 0.56 and falls under kConfidenceBar.
constexpr double kProse = 0.8;

// The place of the label itself in the flow, with to one past its last character; the date carries
// its own offsets.
struct FlowMatch {
    qsizetype from = 0;
    qsizetype to = 0;
};

// The first date starting right after a match of `label` in the flow.
std::optional<std::pair<values::DateMatch, FlowMatch>>
dateAfter(const Scan& scan, const QString& label, qsizetype from = 0, bool mainDriver = false) {
    const QRegularExpression re(label);
    static const QRegularExpression secondary(
        QStringLiteral("secondaire|occasionnel|second conducteur|2e conducteur|conjoint"));
    for (auto it = re.globalMatch(scan.flow, from); it.hasNext();) {
        const auto m = it.next();
        // A secondary driver's dates: said after them in the same sentence.
        if (mainDriver &&
            secondary.match(scan.flow.mid(std::max(qsizetype(0), m.capturedStart(0) - 80), 80))
                .hasMatch())
            continue;
        // At most four characters may separate label and date, enough for " en ". A date further
        // off probably belongs to other words, so the next occurrence of the label is tried.
        const auto d = values::findDate(scan.flow, m.capturedEnd(0));
        if (d && d->from - m.capturedEnd(0) <= 4)
            return std::pair{*d, FlowMatch{m.capturedStart(0), m.capturedEnd(0)}};
    }
    return std::nullopt;
}

// The offsets must count from the start of scan.flow; a caller that searched a sentence or a short
// window has to add its start first.
Value flowValue(const Scan& scan, const QString& text, qsizetype from, qsizetype to,
                double confidence = kProse) {
    const Piece p = scan.flowPiece(from, to);
    return Value{text, p, confidence * p.confidence};
}

// A value that exists but lies under the confidence bar counts as missing and can be replaced. If
// no date follows the label, target is left alone.
void fillDate(const Scan& scan, Value& target, const QString& label, bool mainDriver = false) {
    if (target.present())
        return;
    if (const auto d = dateAfter(scan, label, 0, mainDriver))
        target = flowValue(scan, values::formatDate(d->first.date), d->first.from, d->first.to);
}

// Words written with a capital from `from` on: a name as printed.
void fillName(const Scan& scan, Releve& out) {
    Value& name = out.correction(Correction::NomSouscripteur);
    if (name.present())
        return;
    // Captures two to four words after a title or after "conducteur principal". The folded text
    // has no capitals, so ordinary words can be caught too; the loop below sorts them out on the
    // printed text.
    static const QRegularExpression re(QStringLiteral(
        "(?:\\b(?:monsieur|madame|mademoiselle|mme|mlle|m\\.) |conducteur principal (?:designe )?"
        "(?:est )?)([a-z\\x{00E0}-\\x{00FF}'-]+(?: [a-z\\x{00E0}-\\x{00FF}'-]+){1,3})"));
    for (auto it = re.globalMatch(scan.flow); it.hasNext();) {
        const auto m = it.next();
        const Piece p = scan.flowPiece(m.capturedStart(1), m.capturedEnd(1));
        QStringList words;
        for (const QString& w : p.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // "… Isabelle Caradec Né(e) le …": the name ends where the birth date begins.
            static const QRegularExpression notName(QStringLiteral(
                "^(ne|nee|ne\\(e\\)|date|adresse|permis|contrat|demeurant|domicilie|titulaire)$"));
            if (!w.front().isUpper() || w.contains(QLatin1Char('(')) ||
                notName.match(values::fold(w)).hasMatch())
                break;
            QString bare = w;
            // Trailing punctuation is removed and also closes the name: "Caradec," adds "Caradec"
            // and stops, so a following "Paris" is not taken in.
            while (!bare.isEmpty() && !bare.back().isLetter())
                bare.chop(1);
            words.append(bare);
            if (bare.size() != w.size())
                break;
        }
        // A single word is not enough for a name; the search goes on with the next title.
        if (words.size() < 2)
            continue;
        name = Value{words.join(QLatin1Char(' ')), p, 0.75 * p.confidence};
        return;
    }
}

// Builds one claim for each date after a mention of "sinistre" that is followed by a recognisable
// type. It does nothing if claims were already read.
void fillClaims(const Scan& scan, Releve& out) {
    if (!out.sinistres.empty())
        return;
    static const QRegularExpression none(
        QStringLiteral("aucun sinistre|neant|pas de sinistre|aucun evenement|sans sinistre"));
    static const QRegularExpression mention(QStringLiteral("sinistres?\\b"));
    for (auto it = mention.globalMatch(scan.flow); it.hasNext();) {
        const auto m = it.next();
        // The window starts 12 characters before the mention and is 40 long, so it sees both
        // "aucun sinistre" and "sinistres : neant". Such a denial ends the search with whatever is
        // there, which is no claims.
        if (none.match(scan.flow.mid(std::max(qsizetype(0), m.capturedStart(0) - 12), 40))
                .hasMatch())
            return;
        qsizetype at = m.capturedEnd(0);
        qsizetype lastEnd = at;
        bool any = false;
        // The first date may lie up to 120 characters after the mention, later ones up to 40 after
        // the text of the last accepted claim. A declaration date inside that text gives a
        // negative distance, passes this test and is dropped further down.
        while (const auto d = values::findDate(scan.flow, at)) {
            if (d->from - lastEnd > (any ? 40 : 120))
                break;
            static const QRegularExpression declaredBefore(
                QStringLiteral("(declare|declaration|regle)( le| du)? ?$"));
            // Looks past dates of declaration or settlement, so that in "12/03/2019 declare le
            // 14/03/2019 materiel" the type is still found in the first date's text.
            std::optional<values::DateMatch> next = values::findDate(scan.flow, d->to);
            while (next && declaredBefore.match(scan.flow.left(next->from)).hasMatch())
                next = values::findDate(scan.flow, next->to);
            // The claim's text ends at the next claim date or, without one, after 160 characters;
            // a semicolon or the end of the sentence can shorten it.
            qsizetype end = next ? next->from : std::min(scan.flow.size(), d->to + 160);
            const qsizetype stop = scan.flow.indexOf(QLatin1Char(';'), d->to);
            if (stop >= 0 && stop < end)
                end = stop;
            const qsizetype sentence = scan.flow.indexOf(QLatin1String(". "), d->to);
            if (sentence >= 0 && sentence < end)
                end = sentence;
            const QString scope = scan.flow.mid(d->to, end - d->to);
            static const QRegularExpression declared(
                QStringLiteral("(declare|declaration|regle)( le| du)? ?$"));
            // Must move on before either continue below, or the same date would be found again
            // without end.
            at = d->to;
            if (declared.match(scan.flow.left(d->from)).hasMatch())
                continue;
            const auto type = values::claimType(scope);
            if (!type)
                continue;
            SinistreLu s;
            s.date = flowValue(scan, values::formatDate(d->date), d->from, d->to);
            s.type = flowValue(scan, *type, d->to, end, 0.75);
            // Responsibility is read for these two types only; for others resp stays empty.
            if (*type == QStringLiteral("Matériel") || *type == QStringLiteral("Corporel"))
                if (const auto r = values::responsibility(scope))
                    s.resp = flowValue(scan, *r, d->to, end, 0.75);
            out.sinistres.push_back(s);
            any = true;
            lastEnd = end;
        }
        // The first mention that yields a claim is the only one used; otherwise the next mention
        // is tried.
        if (any)
            return;
    }
}

// "À l'échéance du 26 novembre 2020, vous bénéficiiez d'un bonus de 24 %."
void fillCoefficient(const Scan& scan, Releve& out) {
    Value& crm = out.correction(Correction::CrmDeclare);
    if (crm.present())
        return;
    static const QRegularExpression label(
        QStringLiteral("coefficient|\\bcrm\\b|\\bbonus\\b|\\bmalus\\b|reduction-majoration"));
    // Sentences with these words speak of a future, general or limiting coefficient rather than
    // the one declared.
    static const QRegularExpression distractor(QStringLiteral(
        "serait|sera\\b|prochaine?|a titre indicatif|souscription|clause|multipli|ne peut|"
        "plancher|plafond|previsionnel|a venir|sans sinistre|par sinistre"));
    for (auto it = label.globalMatch(scan.flow); it.hasNext();) {
        const auto m = it.next();
        // The sentence runs between two ". " marks or the ends of the flow; a point without a
        // space, as in "0.76", does not split it.
        qsizetype from = scan.flow.lastIndexOf(QLatin1String(". "), m.capturedStart(0));
        from = from < 0 ? 0 : from + 2;
        qsizetype to = scan.flow.indexOf(QLatin1String(". "), m.capturedEnd(0));
        if (to < 0)
            to = scan.flow.size();
        const QString sentence = scan.flow.mid(from, to - from);
        if (sentence.size() > 260 || distractor.match(sentence).hasMatch())
            continue;
        // Dates are overwritten so that their digits cannot be taken for a coefficient. One #
        // replaces each character, 16 for "26 novembre 2020", which keeps the offsets valid for
        // flowValue.
        QString blanked = sentence;
        qsizetype at = 0;
        std::optional<values::DateMatch> firstDate;
        while (const auto d = values::findDate(blanked, at)) {
            if (!firstDate)
                firstDate = d;
            for (qsizetype i = d->from; i < d->to; ++i)
                blanked[i] = QLatin1Char('#');
            at = d->to;
        }
        const auto c = values::findCoefficient(blanked);
        if (!c)
            continue;
        crm = flowValue(scan, c->value, from + c->from, from + c->to, 0.75);
        // The first date of the same sentence becomes the coefficient's date, unless one was
        // already found.
        if (firstDate && !out.correction(Correction::CrmDate).present())
            out.correction(Correction::CrmDate) =
                flowValue(scan, values::formatDate(firstDate->date), from + firstDate->from,
                          from + firstDate->to, 0.75);
        return;
    }
}

// Without a start date no period is made at all, and the plates and the cause of an ending are not
// looked for either.
void fillContract(const Scan& scan, Releve& out) {
    if (!out.periodes.empty())
        return;
    const auto start = dateAfter(
        scan, QStringLiteral("(a pris effet|prend effet|pris effet|a effet|souscrit|en vigueur "
                             "depuis|assuree? depuis|adhesion|ouvert)( le| du| au| depuis le)?"));
    if (!start)
        return;
    PeriodeLue p;
    p.debut =
        flowValue(scan, values::formatDate(start->first.date), start->first.from, start->first.to);
    static const QRegularExpression running(QStringLiteral(
        "toujours en vigueur|est en cours|actuellement en vigueur|en vigueur a ce jour|n'a pas "
        "ete resilie|reste en vigueur|contrat en cours"));
    // A phrase saying the contract still runs, anywhere in the flow, outweighs an end date found
    // by the search below.
    const bool runs = running.match(scan.flow).hasMatch();
    const auto end = dateAfter(
        scan, QStringLiteral("(a pris fin|prend fin|pris fin|a ete resilie|resilie|termine|cesse|"
                             "expire)( le| au| a compter du| avec effet (du|au))?"));
    if (end && !runs) {
        p.fin =
            flowValue(scan, values::formatDate(end->first.date), end->first.from, end->first.to);
        // Its cause: the rest of the sentence that ended it, or a cause said in words.
        qsizetype stop = scan.flow.indexOf(QLatin1String(". "), end->first.to);
        if (stop < 0)
            stop = scan.flow.size();
        const QString rest = scan.flow.mid(end->first.to, stop - end->first.to);
        static const QRegularExpression cause(QStringLiteral("[a-z]{4}"));
        // Eight characters and a run of four letters are required, so leftover punctuation is not
        // given as a cause; 200 or more is too long to be one.
        if (rest.size() >= 8 && rest.size() < 200 && cause.match(rest).hasMatch())
            out.correction(Correction::Resiliation) =
                flowValue(scan, scan.flowPiece(end->first.to, stop).text, end->first.to, stop, 0.7);
    } else {
        // A contract with no accepted end is covered up to the statement date, copied with its
        // source and confidence. If that date is missing, so is fin.
        p.fin = out.correction(Correction::DateReleve);
    }
    static const QRegularExpression anniversary(QStringLiteral(
        "(echeance (annuelle |principale )?|date anniversaire )(est )?(fixee )?(au |le )?"));
    if (const auto m = anniversary.match(scan.flow); m.hasMatch()) {
        const QString after = scan.flow.mid(m.capturedEnd(0), 24);
        if (const auto a = values::anniversary(after))
            p.echeance = flowValue(scan, *a, m.capturedEnd(0), m.capturedEnd(0) + 12);
    }
    static const QRegularExpression plate(
        QStringLiteral("(immatricule(e)?|immatriculation|plaque)( :)? "));
    std::vector<Value> plates;
    for (auto it = plate.globalMatch(scan.flow); it.hasNext();) {
        const auto m = it.next();
        const QString after = scan.flow.mid(m.capturedEnd(0), 16);
        // The plate must begin right after its label; one found later in the 16 characters is
        // ignored.
        if (const auto pm = values::findPlate(after); pm && pm->from == 0)
            plates.push_back(
                flowValue(scan, pm->plate, m.capturedEnd(0), m.capturedEnd(0) + pm->to));
    }
    // Plates are in the order of the text, so the last one is taken as the present vehicle's.
    if (!plates.empty() && !out.correction(Correction::Immatriculation).present())
        out.correction(Correction::Immatriculation) = plates.back();
    p.indicatif = readInsurer(scan);
    // "… assuré jusqu'au 10 juillet 2019, a été remplacé par le véhicule …": one period each.
    const auto change = dateAfter(
        scan, QStringLiteral("(assuree? jusqu'au|remplace le|remplace depuis le|remplace a "
                             "compter du|jusqu'au)"));
    if (plates.size() == 2 && change) {
        // Copied only now, when p has its start, end, anniversary and insurer, so both periods
        // share them. A contract from 1 March 2018 to 5 January 2020 with a change on 10 July 2019
        // gives one period up to 10 July with the first plate and one from that day with the
        // second.
        PeriodeLue before = p;
        before.immat = plates.front();
        before.fin = flowValue(scan, values::formatDate(change->first.date), change->first.from,
                               change->first.to);
        out.periodes.push_back(before);
        p.debut = before.fin;
        p.immat = plates.back();
        out.periodes.push_back(p);
        return;
    }
    if (!plates.empty())
        p.immat = plates.front();
    p.indicatif = readInsurer(scan);
    out.periodes.push_back(p);
}

} // namespace

void readProse(const Scan& scan, Releve& out) {
    fillName(scan, out);
    fillDate(scan, out.correction(Correction::DateNaissance),
             QStringLiteral("\\bnee? (le|en)|\\bne\\(e\\) le"), true);
    // The gap of up to 60 characters cannot cross a full stop or semicolon, and being lazy it
    // stops at the nearest "obtenu", "delivre" or "du".
    fillDate(scan, out.correction(Correction::DatePermis),
             QStringLiteral("permis[^.;]{0,60}?(obtenu|delivre|du)( le)?"), true);
    fillContract(scan, out);
    fillDate(scan, out.correction(Correction::DateImmatriculation),
             QStringLiteral("mise? en circulation( pour la premiere fois)?( le)?|(premiere|1re) "
                            "immatriculation( le| du)?"));
    fillCoefficient(scan, out);
    fillClaims(scan, out);
}

} // namespace ravelune::releve
