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

// The time and reason of a kept version as keeping appends them, read from the end of its text;
// none when the text does not end so.
std::optional<versionKeeping::KeptVersionTime> appendedKeptTime(std::string_view text) {
    // Written by keptTextAppended; the names are kReplacedAt and kKeptBecause.
    constexpr std::string_view at = ",\"replaced_at\":\"";
    constexpr std::string_view between = "\",\"kept_because\":\"";
    const std::size_t start = text.rfind(at);
    if (start == std::string_view::npos || !text.ends_with("\"}"))
        return std::nullopt;
    const std::string_view tail = text.substr(start + at.size());
    const std::size_t split = tail.find(between);
    if (split == std::string_view::npos)
        return std::nullopt;
    const std::string_view because =
        tail.substr(split + between.size(), tail.size() - split - between.size() - 2);
    if (because.find('"') != std::string_view::npos)
        return std::nullopt;
    const QDateTime replaced = QDateTime::fromString(
        QString::fromLatin1(tail.data(), qsizetype(split)), Qt::ISODateWithMs);
    if (!replaced.isValid())
        return std::nullopt;
    return versionKeeping::KeptVersionTime{replaced.toMSecsSinceEpoch(), because == "other_window"};
}

// A version that cannot be dated counts as just replaced: it is never dropped by mistake.
versionKeeping::KeptVersionTime keptTime(const std::string& text, qint64 nowMs) {
    if (const auto appended = appendedKeptTime(text))
        return *appended;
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

// The record as a save writes it, member for member as it always was, without copying the case
// into a record first.
std::string recordText(const std::string& userId, const std::string& ref, const Json& data,
                       int version, const std::string& savedAt) {
    return "{\"user_id\":" + dumpCompact(Json(userId)) + ",\"ref\":" + dumpCompact(Json(ref)) +
           ",\"data\":" + dumpCompact(data) + ",\"version\":" + std::to_string(version) +
           ",\"updated_at\":" + dumpCompact(Json(savedAt)) + '}';
}

// A stored record that a save wrote: a JSON object, without the members a kept version adds.
// The kept form is then the text with those members appended, read by no parser.
bool appendableRecord(const std::string& text) {
    return text.size() > 2 && text.front() == '{' && text.back() == '}' &&
           text.find(std::string("\"") + kReplacedAt + '"') == std::string::npos &&
           text.find(std::string("\"") + kKeptBecause + '"') == std::string::npos &&
           acceptsJson(text);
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
        // The stored record's version and time come from its stamp: the record itself is read
        // only when it must be kept, or when it was saved without a stamp.
        std::optional<Json> current;
        std::optional<ContratStamp> stamp;
        if (const auto stampText = m_store.memberStamp(keys::contrats, key))
            stamp = readContratStamp(*stampText);
        if (!stamp) {
            if (const auto currentText = m_store.getMember(keys::contrats, key)) {
                current = parseJson(*currentText);
                stamp =
                    ContratStamp{storedVersion(current), current && current->is_object()
                                                             ? timeMember(*current, "updated_at")
                                                             : std::nullopt};
            }
        }
        const int stored = stamp ? stamp->version.value_or(-1) : -1;
        const qint64 now = m_clock.nowMs();
        saved.replacedNewer = knownVersion && *knownVersion < stored;
        saved.version = knownVersion && !saved.replacedNewer ? *knownVersion + 1 : stored + 1;
        if (stamp) {
            // Keystrokes of one pause replace one another unkept: only the state before the
            // pause, the state the case was left in and another window's work are worth going
            // back to.
            const std::optional<qint64> savedAt = stamp->savedAtMs;
            const char* because = nullptr;
            if (saved.replacedNewer)
                because = "other_window";
            else if (reason != KeepReason::None)
                because = keptBecause(reason);
            else if (!savedAt || now - *savedAt >= versionKeeping::kPauseMs)
                because = "pause";
            if (because && !current) {
                // A record as saves write it is kept as its text, never parsed.
                if (auto currentText = m_store.getMember(keys::contrats, key);
                    currentText && appendableRecord(*currentText)) {
                    keep(key, keptTextAppended(std::move(*currentText), because), because);
                    saved.keptReplaced = true;
                    because = nullptr;
                } else if (currentText) {
                    current = parseJson(*currentText);
                }
            }
            if (because && current) {
                keep(key, keptText(std::move(*current), because), because);
                saved.keptReplaced = true;
            }
        }
        const std::string savedAt = isoUtcMs(now).toStdString();
        m_store.setStampedMember(
            keys::contrats, key,
            recordText(userId.toStdString(), key, data, saved.version, savedAt),
            contratStampText(saved.version, now));
        m_store.setMemberTerms(keys::contrats, key, contratSearch::termsOf(key, savedAt, data));
    });
    return saved;
}

std::string ContratStore::keptText(Json current, const char* because) const {
    if (current.is_object()) {
        current[kReplacedAt] = isoUtcMs(m_clock.nowMs()).toStdString();
        current[kKeptBecause] = because;
    }
    return dumpCompact(current);
}

std::string ContratStore::keptTextAppended(std::string current, const char* because) const {
    current.pop_back();
    current += ",\"" + std::string(kReplacedAt) + "\":\"" +
               isoUtcMs(m_clock.nowMs()).toStdString() + "\",\"" + kKeptBecause + "\":\"" +
               because + "\"}";
    return current;
}

void ContratStore::keep(const std::string& key, const std::string& keptText, const char* because) {
    const qint64 now = m_clock.nowMs();
    const std::vector<PreviousValue> kept = m_store.previousValues(keys::contrats, key);
    m_store.addPreviousValue(keys::contrats, key, keptText);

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
