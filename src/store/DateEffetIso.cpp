/*
 * Converts an effect date between a calendar day and the UTC text of that day's local midnight.
 * Writing and reading share `localMidnight`, so a day written in a zone is recognised exactly when
 * read in the same zone. The JSON pair applies this with the system zone and uses null for no
 * date.
 */
#include "store/DateEffetIso.h"

#include <QDateTime>

namespace ravelune::store {
namespace {

QDate toQDate(rules::DateCivile date) {
    return QDate(date.annee, date.mois, date.jour);
}

rules::DateOpt fromQDate(const QDate& date) {
    if (!date.isValid())
        return std::nullopt;
    return rules::DateCivile{date.year(), date.month(), date.day()};
}

QDateTime localMidnight(const QDate& day, const QTimeZone& zone) {
    QDateTime midnight(day, QTime(0, 0), zone);
    if (midnight.isValid())
        return midnight;
    // Midnight skipped by a change of offset: the day starts at the first valid minute.
    for (int minutes = 1; minutes <= 24 * 60; ++minutes) {
        QDateTime later(day, QTime(0, 0).addSecs(minutes * 60), zone);
        if (later.isValid())
            return later;
    }
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

} // namespace

QString dateEffetToIso(rules::DateCivile date, const QTimeZone& zone) {
    const QDate day = toQDate(date);
    if (!day.isValid())
        return {};
    return localMidnight(day, zone).toUTC().toString(Qt::ISODateWithMs);
}

rules::DateOpt dateEffetFromIso(const QString& text, const QTimeZone& zone) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 10)
        return fromQDate(QDate::fromString(trimmed, Qt::ISODate));
    const QDateTime stamp = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!stamp.isValid())
        return std::nullopt;
    // A stamp without offset already names a local day, so no zone conversion is applied.
    if (stamp.timeSpec() == Qt::LocalTime)
        return fromQDate(stamp.date());
    const QDate localDay = stamp.toTimeZone(zone).date();
    // In Paris, 2026-03-14T23:00Z is midnight of 15/03, so the day is 15/03.
    if (localDay.isValid() &&
        localMidnight(localDay, zone).toMSecsSinceEpoch() == stamp.toMSecsSinceEpoch())
        return fromQDate(localDay);
    // In Papeete the same instant is 13:00 on 14/03, not a midnight; twelve hours later in UTC it
    // is 11:00 on 15/03, the writer's day.
    return fromQDate(stamp.toUTC().addSecs(12 * 3600).date());
}

Json dateEffetToJson(const rules::DateOpt& date) {
    if (!date)
        return nullptr;
    const QString iso = dateEffetToIso(*date, QTimeZone::systemTimeZone());
    // An impossible day such as 31/02 gives an empty text, stored as null.
    if (iso.isEmpty())
        return nullptr;
    return iso.toStdString();
}

rules::DateOpt dateEffetFromJson(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    return dateEffetFromIso(QString::fromStdString(value.get<std::string>()),
                            QTimeZone::systemTimeZone());
}

} // namespace ravelune::store
