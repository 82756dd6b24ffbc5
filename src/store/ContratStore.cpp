#include "store/ContratStore.h"

#include "rules/FormatsFR.h"
#include "store/Clock.h"
#include "store/ContratSearch.h"
#include "store/ContratVersion.h"
#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/VersionKeeping.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace ravelune::store {
namespace {

int storedVersion(const std::optional<Json>& record) {
    // A damaged version counts as none: the next save starts again at 0.
    return record ? contratVersion(*record).value_or(-1) : -1;
}

// The code the database gives a damaged record (SQLITE_CORRUPT).
constexpr int kUnreadableRecord = 11;

constexpr char kReplacedAt[] = "replaced_at";
constexpr char kKeptBecause[] = "kept_because";

std::optional<qint64> timeMember(const Json& record, const char* member) {
    const auto it = record.find(member);
    if (it == record.end() || !it->is_string())
        return std::nullopt;
    const QDateTime at =
        QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    return at.isValid() ? std::optional(at.toMSecsSinceEpoch()) : std::nullopt;
}

// A version that cannot be dated counts as just replaced: it is never dropped by mistake.
versionKeeping::KeptVersionTime keptTime(const std::string& text, qint64 nowMs) {
    const auto record = parseJson(text);
    if (!record || !record->is_object())
        return {nowMs, false};
    const auto at = timeMember(*record, kReplacedAt);
    const auto because = record->find(kKeptBecause);
    return {at ? *at : timeMember(*record, "updated_at").value_or(nowMs),
            because != record->end() && *because == "other_window"};
}

const char* keptBecause(KeepReason reason) {
    switch (reason) {
    case KeepReason::None:
        break;
    case KeepReason::Return:
        return "return";
    case KeepReason::Restore:
        return "restore";
    case KeepReason::Import:
        return "import";
    case KeepReason::Merge:
        return "merge";
    }
    return "pause";
}

// Of an index rebuild, what reading the records takes; writing the index takes the rest.
constexpr double kReadingShare = 0.5;

} // namespace

ContratStore::ContratStore(KeyValueStore& store, LegacyKeyMigration& migration, const Clock& clock)
    : m_store(store), m_migration(migration), m_clock(clock) {}

QString ContratStore::normalizedReference(const QString& reference) {
    // A storage key: whatever reaches here (a paste, an old list of open cases) is one clean
    // line, so that the same visible reference always names the same contract.
    return rules::FormatsFR::cleanLine(reference).trimmed().toUpper();
}

std::optional<Json> ContratStore::getContrat(const QString&, const QString& reference) {
    m_migration.migrateLegacyKeys();
    const auto text =
        m_store.getMember(keys::contrats, normalizedReference(reference).toStdString());
    if (!text)
        return std::nullopt;
    std::optional<Json> record = parseJson(*text);
    // A record that is there but does not read (nested past the bound, broken) is not an absent
    // one: the case must not open empty on its reference and have the next save replace it.
    if (!record)
        throw StoreError("stored record unreadable", kUnreadableRecord);
    return record;
}

SavedContrat ContratStore::saveContrat(const QString& userId, const QString& reference,
                                       const Json& data, std::optional<int> knownVersion,
                                       KeepReason reason) {
    m_migration.migrateLegacyKeys();
    const std::string key = normalizedReference(reference).toStdString();
    SavedContrat saved;
    // One unit: another window must not slip a save between reading the version and writing.
    m_store.transaction([&] {
        const auto currentText = m_store.getMember(keys::contrats, key);
        std::optional<Json> current = currentText ? parseJson(*currentText) : std::nullopt;
        const int stored = storedVersion(current);
        const qint64 now = m_clock.nowMs();
        saved.replacedNewer = knownVersion && *knownVersion < stored;
        saved.version = knownVersion && !saved.replacedNewer ? *knownVersion + 1 : stored + 1;
        if (current) {
            // Keystrokes of one pause replace one another unkept: only the state before the
            // pause, the state the case was left in and another window's work are worth going
            // back to.
            const auto savedAt =
                current->is_object() ? timeMember(*current, "updated_at") : std::nullopt;
            const char* because = nullptr;
            if (saved.replacedNewer)
                because = "other_window";
            else if (reason != KeepReason::None)
                because = keptBecause(reason);
            else if (!savedAt || now - *savedAt >= versionKeeping::kPauseMs)
                because = "pause";
            if (because) {
                keep(key, std::move(*current), because);
                saved.keptReplaced = true;
            }
        }
        Json record = Json::object();
        record["user_id"] = userId.toStdString();
        record["ref"] = key;
        record["data"] = data;
        record["version"] = saved.version;
        record["updated_at"] = isoUtcMs(now).toStdString();
        m_store.setMember(keys::contrats, key, dumpCompact(record));
        m_store.setMemberTerms(keys::contrats, key, contratSearch::termsOf(record));
    });
    return saved;
}

void ContratStore::keep(const std::string& key, Json current, const char* because) {
    const qint64 now = m_clock.nowMs();
    const std::vector<PreviousValue> kept = m_store.previousValues(keys::contrats, key);
    if (current.is_object()) {
        current[kReplacedAt] = isoUtcMs(now).toStdString();
        current[kKeptBecause] = because;
    }
    m_store.addPreviousValue(keys::contrats, key, dumpCompact(current));

    std::vector<versionKeeping::KeptVersionTime> times{
        {now, std::string_view(because) == "other_window"}};
    for (const PreviousValue& value : kept)
        times.push_back(keptTime(value.value, now));
    const std::vector<bool> staying = versionKeeping::versionsToKeep(times, now);
    std::vector<std::int64_t> going;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!staying[i + 1])
            going.push_back(kept[i].seq);
    }
    m_store.removePreviousValues(keys::contrats, key, going);
}

bool ContratStore::indexIsCurrent() {
    return indexIsCurrentIn(m_store);
}

bool ContratStore::indexIsCurrentIn(SearchIndexStore& store) {
    return store.termsLayout(keys::contrats) == contratSearch::kLayout;
}

void ContratStore::beginIndexRebuild(SearchIndexStore& store) {
    store.beginTermsRebuild(keys::contrats, contratSearch::kLayout);
}

std::optional<TermsRebuildStep> ContratStore::indexRebuildStep(SearchIndexStore& store,
                                                               int atMost) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return store.rebuildTermsStep(
        keys::contrats, contratSearch::kLayout,
        [&](const std::string&, const std::string& text) {
            return contratSearch::termsOfText(text, zone);
        },
        atMost);
}

void ContratStore::rebuildIndex(const std::function<void(int done, int total)>& progress) {
    m_migration.migrateLegacyKeys();
    m_store.transaction([&] {
        const int total = static_cast<int>(m_store.memberCount(keys::contrats));
        int done = 0;
        if (progress)
            progress(done, total);
        // Reading the records, then writing the index they give, each take about a share of the
        // time; the steps told follow both, the last once the index is written.
        auto tell = [&](double share) {
            if (!progress || total == 0)
                return;
            const int step = static_cast<int>(share * total);
            if (step > done && step <= total)
                progress(done = step, total);
        };
        int read = 0;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        m_store.rebuildTerms(
            keys::contrats, contratSearch::kLayout,
            [&](const std::string&, const std::string& text) {
                tell(kReadingShare * ++read / std::max(total, 1));
                return contratSearch::termsOfText(text, zone);
            },
            [&](double written) { tell(kReadingShare + (1 - kReadingShare) * written); });
    });
}

std::vector<ContratMatch> ContratStore::findContrats(const QString& query, int limit) {
    const auto prefixes = contratSearch::queryPrefixes(query);
    if (prefixes.empty())
        return {};
    const QString exact = normalizedReference(query);
    auto find = [&](const std::vector<std::string>& wanted) {
        std::vector<ContratMatch> matches;
        for (const MemberMatch& found :
             m_store.findMembers(keys::contrats, wanted, exact.toStdString(), limit))
            matches.push_back(contratSearch::matchFromSummary(found.summary));
        return matches;
    };
    std::vector<ContratMatch> matches = find(prefixes);
    // Words may also be the parts of one plate or reference typed with spaces ("AB 123 CD").
    if (prefixes.size() > 1) {
        std::string joined;
        for (const std::string& prefix : prefixes)
            joined += prefix;
        matches = contratSearch::mergeMatches(std::move(matches), find({joined}), exact, limit);
    }
    return matches;
}

std::vector<Json> ContratStore::previousContrats(const QString&, const QString& reference) {
    m_migration.migrateLegacyKeys();
    std::vector<Json> records;
    for (const PreviousValue& kept :
         m_store.previousValues(keys::contrats, normalizedReference(reference).toStdString())) {
        if (auto record = parseJson(kept.value); record && record->is_object())
            records.push_back(std::move(*record));
    }
    return records;
}

} // namespace ravelune::store
