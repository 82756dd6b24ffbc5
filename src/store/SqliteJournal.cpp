// The seal of the SQLite store's journal: which journal belongs to the file.
#include "store/JournalSync.h"
#include "store/Logging.h"
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QFileInfo>
#include <sqlite3.h>
#include <string>
#include <utility>

namespace ravelune::store {

namespace {

// Frames of the journal past which a commit checkpoints it, as SQLite's own hook would.
constexpr int kAutoCheckpointFrames = 1000;

} // namespace

void SqliteKeyValueStore::startSealedJournal() {
    // The first commit of a new journal draws its salts: made here, before any of the user's
    // writes, so that a process killed before writing them down leaves a journal that holds
    // nothing of the user's. Opening never waits for another writer for it: the first save then
    // starts the journal.
    const QFileInfo wal(walPath(m_path));
    if (!wal.exists() || wal.size() < kWalHeadBytes) {
        const int budget = std::exchange(m_waitBudgetMs, 0);
        try {
            exec(("PRAGMA user_version = " + std::to_string(sqliteSchema::kLayoutVersion)).c_str());
        } catch (const StoreError& error) {
            if (!sqliteCodes::isLocked(error.code())) {
                m_waitBudgetMs = budget;
                throw;
            }
        }
        m_waitBudgetMs = budget;
        return;
    }
    m_sealedSalts.reset();
    if (const std::optional<WalSeal> seal = readWalSeal(m_path); seal && !seal->closed)
        m_sealedSalts = seal->salts;
    sealJournal();
}

std::optional<WalSalts> SqliteKeyValueStore::journalSalts() {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK ||
        !wal || !wal->pMethods)
        return std::nullopt;
    QByteArray head(kWalHeadBytes, '\0');
    if (wal->pMethods->xRead(wal, head.data(), int(head.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return walSaltsOfHeader(head);
}

void SqliteKeyValueStore::sealJournal() {
    const std::optional<WalSalts> salts = journalSalts();
    if (!salts || salts == m_sealedSalts)
        return;
    if (writeWalSeal(m_path, WalSeal{false, *salts}))
        m_sealedSalts = salts;
    else
        qCWarning(lcStore) << "the journal's seal could not be written";
}

int SqliteKeyValueStore::onWalCommit(void* self, sqlite3* db, const char* name, int frames) {
    auto* store = static_cast<SqliteKeyValueStore*>(self);
    // A hook of one's own replaces SQLite's automatic checkpoint (which is therefore never set:
    // setting it would remove this hook). A deferred connection leaves the checkpoint, the sync
    // and the seal of a restarted journal to its JournalSync.
    if (store->m_journalSync) {
        if (store->m_opening)
            store->sealJournal();
        store->m_journalSync->noteCommit(frames, store->journalSalts());
        return SQLITE_OK;
    }
    if (frames >= kAutoCheckpointFrames)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    store->sealJournal();
    return SQLITE_OK;
}

} // namespace ravelune::store
