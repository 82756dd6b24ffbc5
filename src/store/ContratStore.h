#pragma once

#include "rules/Json.h"
#include "store/KeyValueStore.h"
#include "store/VersionKeeping.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ravelune::store {

class Clock;
class LegacyKeyMigration;
struct ContratMatch;

// What a save did.
struct SavedContrat {
    int version = 0;
    // The stored record was newer than the version the caller knew (another window saved the
    // same reference meanwhile): it was replaced, and is kept among the previous versions.
    bool replacedNewer = false;
    // The replaced record went among the previous versions.
    bool keptReplaced = false;
};

// One saved record per case reference, all under one key whose value is an object
// reference -> record { user_id, ref, data, version, updated_at }. Each call reads and writes
// only the record concerned, so a save costs the same with 100 or 100,000 contracts stored.
// A save keeps the record it replaces when the broker can tell it apart and go back to it: a
// record at rest for versionKeeping::kPauseMs, one another window saved, or one a KeepReason
// names. Kept records thin out with age (versionKeeping::versionsToKeep).
//
// Layout of a kept version: the replaced record, member for member, followed by `replaced_at`
// (ISO-8601 UTC with milliseconds, as `updated_at`) and `kept_because` ("pause", "other_window",
// "return", "restore", "import", "merge"). Versions kept before these members existed lack them:
// their age is then taken from `updated_at`, and none counts as another window's. Beside the
// records, an index finds them by reference, client name and plate; each save updates it in the
// same unit, so that it never disagrees with them.
class ContratStore {
public:
    ContratStore(KeyValueStore& store, LegacyKeyMigration& migration, const Clock& clock);

    // The record under the normalized reference, or none.
    // Throws StoreError when the store cannot be read, or the record is there but unreadable.
    std::optional<Json> getContrat(const QString& userId, const QString& reference);

    // Stores a new record and yields its version: the known version + 1 when given, otherwise
    // the stored record's version + 1 (0 for a first save). A known version older than the
    // stored one means that someone else saved meanwhile: the new record then follows the stored
    // one (stored version + 1) and says so; nothing is lost, the replaced record is kept.
    // Throws StoreError when the store refuses the write.
    SavedContrat saveContrat(const QString& userId, const QString& reference, const Json& data,
                             std::optional<int> knownVersion, KeepReason reason = KeepReason::None);

    // Runs `work` as one unit with the saves it makes: a record read inside it stays the caller's
    // until it ends, so another save of that reference (another window or workstation) waits.
    void transaction(const std::function<void()>& work) { m_store.transaction(work); }

    // The records that saves of the reference replaced, newest first (unreadable ones left out).
    // Throws StoreError when the store cannot be read.
    std::vector<Json> previousContrats(const QString& userId, const QString& reference);

    // Whether the index was built by this program's way of indexing (not when it is missing or
    // older, or when a whole-map write dropped it). Throws StoreError when the store cannot be
    // read.
    bool indexIsCurrent();
    // Indexes every stored record again, in one unit, telling how many of how many are done.
    // Throws StoreError when the store refuses the write (the previous index then stays).
    void rebuildIndex(const std::function<void(int done, int total)>& progress = {});
    // The same, a few records at a time over a connection of its own (see ContratIndexWorker),
    // resumed where it stopped when it was begun before, even in an earlier run. The index
    // stays usable meanwhile: it finds the records indexed so far, and saves keep indexing
    // their record. None from a step when no rebuild is marked any more (a whole-map write
    // dropped it).
    static void beginIndexRebuild(SearchIndexStore& store);
    static std::optional<TermsRebuildStep> indexRebuildStep(SearchIndexStore& store, int atMost);
    static bool indexIsCurrentIn(SearchIndexStore& store);
    // The saved cases the query finds (see contratSearch): the one whose reference is the query
    // first, then the most recently saved; at most `limit`. Throws StoreError when the store
    // cannot be read.
    std::vector<ContratMatch> findContrats(const QString& query, int limit);

    // The reference as a key: one clean line (FormatsFR::cleanLine), trimmed, upper-cased.
    static QString normalizedReference(const QString& reference);

private:
    // Keeps the stored record, in its kept form, among the previous versions and lets those that
    // are too old go.
    void keep(const std::string& key, const std::string& keptText, const char* because);
    // The kept form of a stored record: `replaced_at` and `kept_because` appended, for a parsed
    // record or for the text of one as saves write it (see appendableRecord).
    std::string keptText(Json current, const char* because) const;
    std::string keptTextAppended(std::string current, const char* because) const;

    KeyValueStore& m_store;
    LegacyKeyMigration& m_migration;
    const Clock& m_clock;
};

} // namespace ravelune::store
