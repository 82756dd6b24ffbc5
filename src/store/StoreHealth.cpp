/*
 * Turns store errors into one current problem for the window and keeps what was found about
 * damaged or set-aside files. Failures pass through classify, then reportProblem, which success
 * also uses to clear the state. Each setter here stores first and signals second, and stays silent
 * when nothing changed.
 */
#include "store/StoreHealth.h"

#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <sqlite3.h>

namespace ravelune::store {
namespace {

// Below this, a write the file system refused is put down to the full disk: SQLite reports a
// full disk as a read-only file when it cannot even create its shared-memory file.
constexpr qint64 kNearlyFullBytes = 1 << 20;

} // namespace

void StoreHealth::setSetAsidePath(const QString& path) {
    if (m_setAsidePath == path)
        return;
    m_setAsidePath = path;
    Q_EMIT changed();
}

void StoreHealth::setSetAsideJournalPath(const QString& path) {
    if (m_setAsideJournalPath == path)
        return;
    m_setAsideJournalPath = path;
    Q_EMIT changed();
}

void StoreHealth::reportDamage(const QString& damage) {
    if (m_damage == damage)
        return;
    m_damage = damage;
    Q_EMIT changed();
}

// The order decides: the newer-program code is compared whole, before the mask drops the extended
// bits.
StoreHealth::Problem StoreHealth::classify(const StoreError& error, Problem fallback) const {
    if (error.code() == kStoreFromNewerProgram)
        return Problem::NewerProgram;
    // Extended codes keep their primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // SQLITE_BUSY.
    const int primary = error.code() & 0xff;
    if (primary == SQLITE_FULL)
        return Problem::DiskFull;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Problem::Locked;
    const bool refusedByFileSystem = primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                                     primary == SQLITE_IOERR || primary == SQLITE_PERM;
    // A ReadOnly fallback brings even a generic error here, so it ends as DiskFull or ReadOnly.
    if (refusedByFileSystem || fallback == Problem::ReadOnly) {
        if (!m_path.isEmpty()) {
            const QStorageInfo volume(QFileInfo(m_path).absolutePath());
            if (volume.isValid() && !volume.isReadOnly() &&
                volume.bytesAvailable() < kNearlyFullBytes)
                return Problem::DiskFull;
        }
        // An I/O error has causes other than a refused write, so with space left the caller's
        // fallback stands.
        if (primary != SQLITE_IOERR)
            return Problem::ReadOnly;
    }
    return fallback;
}

void StoreHealth::reportFailure(const StoreError& error, Problem fallback) {
    reportProblem(classify(error, fallback), QString::fromUtf8(error.what()));
}

void StoreHealth::reportProblem(Problem problem, const QString& detail) {
    // The same problem with a new detail still signals.
    if (m_problem == problem && m_detail == detail)
        return;
    m_problem = problem;
    m_detail = detail;
    Q_EMIT changed();
}

void StoreHealth::reportSuccess() {
    reportProblem(Problem::None, QString());
}

} // namespace ravelune::store
