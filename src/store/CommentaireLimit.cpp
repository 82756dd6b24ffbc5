/*
 * Builds the French messages about the comment's length and finds where a text that is too long
 * can be cut. The messages take the limit from one constant, so changing it changes them all.
 */
#include "store/CommentaireLimit.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace ravelune::store::commentaireLimit {

namespace {

// Enough text after a cut to tell whether it falls inside a character.
constexpr qsizetype kLookAround = 32;

// Inserts from the right, so positions further left stay valid: 1234567 gets a separator at 4,
// then at 1. Stopping at 0 keeps "123" free of a leading one.
QString grouped(qsizetype number) {
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'\u202f');
    return digits;
}

} // namespace

QString counterText(qsizetype length) {
    return grouped(length) + QStringLiteral(" / ") + grouped(kMax) + QStringLiteral(" caractères");
}

QString cutNotice() {
    return QStringLiteral("Texte collé coupé : le commentaire est limité à ") + grouped(kMax) +
           QStringLiteral(" caractères.");
}

QString fullNotice() {
    return QStringLiteral("Le commentaire est limité à ") + grouped(kMax) +
           QStringLiteral(" caractères.");
}

QString tooLongNotice(qsizetype length) {
    return QStringLiteral("Ce commentaire compte ") + grouped(length) +
           QStringLiteral(" caractères : seuls les ") + grouped(kMax) +
           QStringLiteral(" premiers sont affichés, sans modification possible. Le texte entier "
                          "reste enregistré et « Copier le commentaire » le copie en entier.");
}

QString shortenLabel() {
    return QStringLiteral("Raccourcir à ") + grouped(kMax) + QStringLiteral(" caractères");
}

QString shortenHint() {
    return QStringLiteral("Le texte entier reste dans « Versions précédentes… » ; la saisie "
                          "de ce dossier redevient rapide.");
}

// With a room of 20,000, the finder sees units 19,968 to 20,032 and tests position 32. If an emoji
// of two units starts at 19,999, the previous boundary is 31 and the result 19,999. A room of zero
// or less gives 0.
qsizetype fittingLength(const QString& text, qsizetype room) {
    if (room <= 0)
        return 0;
    if (text.size() <= room)
        return text.size();
    const qsizetype from = std::max<qsizetype>(0, room - kLookAround);
    const QString around = text.mid(from, room - from + kLookAround);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around);
    finder.setPosition(room - from);
    if (finder.isAtBoundary())
        return room;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? from : from + previous;
}

} // namespace ravelune::store::commentaireLimit
