/*
 * Reads a bonus-malus coefficient out of free text and writes it with two decimals, or hands the
 * text back as typed. parseBonusMalus tries the phrasings one after the other and stops at the
 * first that matches. The order decides the result: "50 % depuis 3 ans" also fits the plain
 * leading percentage, which would drop the years.
 */
#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"

#include <QRegularExpression>

namespace ravelune::rules::FormatsFR {

namespace {

// Unicode properties let the white space before a percent sign be a no-break space, and the dot
// option lets a phrase run across line breaks. Digits are spelled [0-9] in the patterns so that
// only ASCII ones match.
QRegularExpression motif(const QString& expression) {
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
}

// The phrasings of insurance records, tried in this order.
struct Motifs {
    QRegularExpression moinsDUnAn = motif(QStringLiteral("^50\\s*%.*depuis\\s+moins"));
    QRegularExpression depuisAnnees =
        motif(QStringLiteral("^([0-9]+)\\s*%.*depuis\\s+([0-9]+)\\s*an"));
    QRegularExpression pourcentEnTete = motif(QStringLiteral("^([0-9]+)\\s*%"));
    QRegularExpression decimalDansTexte = motif(QStringLiteral("([0-9]+)[.,]([0-9]+)"));
    QRegularExpression pourcentDansTexte = motif(QStringLiteral("([0-9]+)\\s*%"));
};

const Motifs& motifs() {
    static const Motifs instance;
    return instance;
}

// Digits captured by a pattern (an overflowing run gives nothing).
std::optional<double> nombre(QStringView chiffres) {
    return lecture::decimalEnTete(chiffres);
}

} // namespace

QString parseBonusMalus(const QString& texte) {
    if (texte.isEmpty())
        return QString();
    const QString t = lecture::premiereVirguleEnPoint(texte.trimmed());
    const Motifs& m = motifs();

    // The text is given back as typed whenever the value cannot be written.
    const auto toText = [&texte](std::optional<double> valeur) {
        const QString resultat = valeur ? deuxDecimales(*valeur) : QString();
        return resultat.isEmpty() ? texte : resultat;
    };

    if (m.moinsDUnAn.match(t).hasMatch())
        return QStringLiteral("0.50");

    if (const QRegularExpressionMatch trouve = m.depuisAnnees.match(t); trouve.hasMatch()) {
        const std::optional<double> p = nombre(trouve.capturedView(1));
        const std::optional<double> annees = nombre(trouve.capturedView(2));
        // "50 % depuis 3 ans" gives 0.50 - 0.03 = 0.47; at another percentage the years are
        // ignored, so "60 % depuis 2 ans" gives 0.60.
        if (p && annees && *p == 50)
            return toText(0.50 - 0.01 * *annees); // one hundredth less per year at 50 %
        return toText(p ? std::optional<double>(*p / 100) : std::nullopt);
    }

    if (const QRegularExpressionMatch trouve = m.pourcentEnTete.match(t); trouve.hasMatch()) {
        const std::optional<double> p = nombre(trouve.capturedView(1));
        return toText(p ? std::optional<double>(*p / 100) : std::nullopt);
    }

    // A leading number in a text without a point is taken as a percentage: "85" gives 0.85,
    // whereas "0.85" is kept.
    if (const std::optional<double> x = lecture::decimalEnTete(t))
        return toText(t.contains(u'.') ? *x : *x / 100);

    // Searched before the percentage below, so "CRM 0.85 (15 %)" gives 0.85 and not 0.15.
    if (const QRegularExpressionMatch trouve = m.decimalDansTexte.match(t); trouve.hasMatch()) {
        const QString chiffres = trouve.captured(1) + u'.' + trouve.captured(2);
        return toText(lecture::decimalEnTete(chiffres));
    }

    if (const QRegularExpressionMatch trouve = m.pourcentDansTexte.match(t); trouve.hasMatch()) {
        const std::optional<double> p = nombre(trouve.capturedView(1));
        return toText(p ? std::optional<double>(*p / 100) : std::nullopt);
    }

    return texte;
}

} // namespace ravelune::rules::FormatsFR
