/*
 * Keeps the agency server setting as one object member of the user's preferences and tells whether
 * it is filled in enough to connect. Reading starts from the defaults and judges each field by
 * itself, so one damaged value does not cost the others. Saving trims the texts and writes the six
 * fields together, under the same names the reading looks for.
 */
#include "store/AgencySharingPreference.h"

#include "rules/Json.h"
#include "store/PreferencesStore.h"
#include "store/StoreKeys.h"

namespace ravelune::store {

namespace {

// The preferences member holding the setting, and its members. Stored: they never change.
constexpr char kMember[] = "agencySharing";
constexpr char kEnabled[] = "enabled";
constexpr char kHost[] = "host";
constexpr char kPort[] = "port";
constexpr char kDatabase[] = "database";
constexpr char kUser[] = "user";
constexpr char kAuthorityFile[] = "authorityFile";

// Longer texts are not a host, a database or a user name: a damaged value, not the broker's.
constexpr int kMaxNameLength = 255;
constexpr int kMaxPathLength = 4096;

// Trimmed before it is measured, so surrounding spaces do not count. A text over the limit is
// given up whole, not cut: a host of 256 characters reads as empty, and complete() is then false.
QString textMember(const Json& object, const char* name, int maxLength) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    return text.size() <= maxLength ? text : QString();
}

} // namespace

// `enabled` does not count: a setting can be complete and switched off. The authority file only
// has to be named; it is not opened here.
bool AgencySharing::complete() const {
    return !host.isEmpty() && port > 0 && !database.isEmpty() && !user.isEmpty() &&
           !authorityFile.isEmpty();
}

QString AgencySharing::keyringAccount() const {
    // The four arguments are put in by one call, so a "%2" typed in the user name is not replaced
    // in turn.
    return QStringLiteral("%1@%2:%3/%4").arg(user, host, QString::number(port), database);
}

AgencySharing readAgencySharing(PreferencesStore& preferences) {
    AgencySharing sharing;
    const std::optional<Json> stored = preferences.getSettings(QString::fromLatin1(keys::userId));
    if (!stored || !stored->is_object())
        return sharing;
    const auto it = stored->find(kMember);
    if (it == stored->end() || !it->is_object())
        return sharing;
    const Json& object = *it;
    if (const auto enabled = object.find(kEnabled);
        enabled != object.end() && enabled->is_boolean())
        sharing.enabled = enabled->get<bool>();
    if (const auto port = object.find(kPort); port != object.end() && port->is_number_integer()) {
        const auto value = port->get<long long>();
        // Out of range, the default stays: 70000 reads as 5432.
        if (value >= 1 && value <= 65535)
            sharing.port = static_cast<int>(value);
    }
    sharing.host = textMember(object, kHost, kMaxNameLength);
    sharing.database = textMember(object, kDatabase, kMaxNameLength);
    sharing.user = textMember(object, kUser, kMaxNameLength);
    sharing.authorityFile = textMember(object, kAuthorityFile, kMaxPathLength);
    return sharing;
}

void saveAgencySharing(PreferencesStore& preferences, const AgencySharing& sharing) {
    Json object = Json::object();
    object[kEnabled] = sharing.enabled;
    object[kHost] = sharing.host.trimmed().toStdString();
    object[kPort] = sharing.port;
    object[kDatabase] = sharing.database.trimmed().toStdString();
    object[kUser] = sharing.user.trimmed().toStdString();
    object[kAuthorityFile] = sharing.authorityFile.trimmed().toStdString();
    Json members = Json::object();
    members[kMember] = std::move(object);
    preferences.saveSettings(QString::fromLatin1(keys::userId), members);
}

} // namespace ravelune::store
