#pragma once

#include <QString>

// How long a case's comment may grow, and what the card says near that length. Lengths are
// counted as QString counts them (UTF-16 units), the unit every text operation of the card costs.
namespace ravelune::store::commentaireLimit {

// The longest comment: about ten pages of text, far beyond a broker's note (a line or two in
// the placeholder's style), yet short enough to be laid out, saved and kept within a frame.
inline constexpr int kMax = 20'000;
// From this length on the card shows how much of the room is used.
inline constexpr int kCounterFrom = 18'000;

// "12 345 / 20 000 caractères" (narrow no-break spaces between the groups of digits).
QString counterText(qsizetype length);
// Said when a paste or a drop was cut to the room left.
QString cutNotice();
// Said when a key was refused at the limit.
QString fullNotice();
// Said of a stored comment longer than the limit (an earlier version let one in): it is shown
// in part, and kept whole.
QString tooLongNotice(qsizetype length);
// The action that shortens such a comment, and what it keeps.
QString shortenLabel();
QString shortenHint();

// The length of the longest start of `text` no longer than `room` that ends between two
// characters as the broker sees them (never inside an accent's combination or an emoji).
// Reads only the text around the cut, so that a huge paste costs no more than a small one.
qsizetype fittingLength(const QString& text, qsizetype room);

} // namespace ravelune::store::commentaireLimit
