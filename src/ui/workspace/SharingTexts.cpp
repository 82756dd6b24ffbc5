/*
 * Builds the two French notices about other workstations as plain strings, without touching a
 * widget. The change arrives as milliseconds since the epoch and is shown as hours and minutes
 * only, without its day.
 */
#include "ui/workspace/SharingTexts.h"

#include <QDateTime>

namespace ravelune::ui {

QString changedElsewhereText(const store::ChangeElsewhere& change, const QTimeZone& zone) {
    const QString time =
        QDateTime::fromMSecsSinceEpoch(change.atMs, zone).time().toString(QStringLiteral("HH:mm"));
    if (change.user.isEmpty())
        return QStringLiteral("Modifié sur un autre poste à ") + time;
    return QStringLiteral("Modifié par ") + change.user + QStringLiteral(" à ") + time;
}

QString openElsewhereText(const QStringList& holders) {
    if (holders.isEmpty())
        return {};
    return QStringLiteral("ouvert aussi par ") + holders.join(QStringLiteral(", "));
}

} // namespace ravelune::ui
