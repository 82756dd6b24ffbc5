#include "store/ContratStore.h"

#include "rules/FormatsFR.h"
#include "store/CaseSearch.h"
#include "store/Clock.h"
#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/StoreKeys.h"

#include <QTimeZone>
#include <algorithm>

namespace ravelune::store {
namespace {

int storedVersion(const std::optional<std::string>& recordText) {
    if (!recordText)
        return -1;
    const auto record = parseJson(*recordText);
    if (!record || !record->is_object() || !record->contains("version"))
        return -1;
    const Json& version = (*record)["version"];
    return version.is_number() ? version.get<int>() : -1;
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
    return parseJson(*text);
}

SavedContrat ContratStore::saveContrat(const QString& userId, const QString& reference,
                                       const Json& data, std::optional<int> knownVersion) {
    m_migration.migrateLegacyKeys();
    const std::string key = normalizedReference(reference).toStdString();
    SavedContrat saved;
    // One unit: another window must not slip a save between reading the version and writing.
    m_store.transaction([&] {
        const int stored = storedVersion(m_store.getMember(keys::contrats, key));
        saved.replacedNewer = knownVersion && *knownVersion < stored;
        saved.version = knownVersion && !saved.replacedNewer ? *knownVersion + 1 : stored + 1;
        Json record = Json::object();
        record["user_id"] = userId.toStdString();
        record["ref"] = key;
        record["data"] = data;
        record["version"] = saved.version;
        record["updated_at"] = isoUtcMs(m_clock.nowMs()).toStdString();
        m_store.setMemberKeepingPrevious(keys::contrats, key, dumpCompact(record), kKeptVersions);
        m_store.setMemberTerms(keys::contrats, key, caseSearch::termsOf(record));
    });
    return saved;
}

bool ContratStore::indexIsCurrent() {
    return indexIsCurrentIn(m_store);
}

bool ContratStore::indexIsCurrentIn(KeyValueStore& store) {
    return store.termsLayout(keys::contrats) == caseSearch::kLayout;
}

void ContratStore::beginIndexRebuild(KeyValueStore& store) {
    store.beginTermsRebuild(keys::contrats, caseSearch::kLayout);
}

std::optional<TermsRebuildStep> ContratStore::indexRebuildStep(KeyValueStore& store, int atMost) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return store.rebuildTermsStep(
        keys::contrats, caseSearch::kLayout,
        [&](const std::string&, const std::string& text) {
            return caseSearch::termsOfText(text, zone);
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
            keys::contrats, caseSearch::kLayout,
            [&](const std::string&, const std::string& text) {
                tell(kReadingShare * ++read / std::max(total, 1));
                return caseSearch::termsOfText(text, zone);
            },
            [&](double written) { tell(kReadingShare + (1 - kReadingShare) * written); });
    });
}

std::vector<CaseMatch> ContratStore::findContrats(const QString& query, int limit) {
    const auto prefixes = caseSearch::queryPrefixes(query);
    if (prefixes.empty())
        return {};
    const QString exact = normalizedReference(query);
    auto find = [&](const std::vector<std::string>& wanted) {
        std::vector<CaseMatch> matches;
        for (const MemberMatch& found :
             m_store.findMembers(keys::contrats, wanted, exact.toStdString(), limit))
            matches.push_back(caseSearch::matchFromSummary(found.summary));
        return matches;
    };
    std::vector<CaseMatch> matches = find(prefixes);
    // Words may also be the parts of one plate or reference typed with spaces ("AB 123 CD").
    if (prefixes.size() > 1) {
        std::string joined;
        for (const std::string& prefix : prefixes)
            joined += prefix;
        matches = caseSearch::mergeMatches(std::move(matches), find({joined}), exact, limit);
    }
    return matches;
}

std::vector<Json> ContratStore::previousContrats(const QString&, const QString& reference) {
    m_migration.migrateLegacyKeys();
    std::vector<Json> records;
    for (const std::string& text : m_store.previousMemberValues(
             keys::contrats, normalizedReference(reference).toStdString())) {
        if (auto record = parseJson(text); record && record->is_object())
            records.push_back(std::move(*record));
    }
    return records;
}

} // namespace ravelune::store
