#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ravelune::store {

// Which write-ahead journal belongs to a database file.
//
// A journal left beside a closed database is replayed into it by the next opening and made
// permanent at the next checkpoint, whatever file it came from: a journal copied from another
// store, or an older one put back by a restore or a file synchronisation, would silently replace
// the broker's cases. Nothing inside the journal names its database, but each generation of a
// journal carries two salt values, drawn anew whenever it restarts (the first one counting up
// by one at each restart). The program writes them down in a small file beside the database (its
// "seal") every time they change, and writes "closed" there once the journal is gone at a clean
// close. At opening, a journal holding frames is taken as the database's own only when the seal
// names its salts, or the restart after them that a killed process may not have written down.
struct WalSalts {
    quint32 first = 0;
    quint32 second = 0;
    friend bool operator==(const WalSalts&, const WalSalts&) = default;
};

// The salts of the journal's header, when the header is a valid one (magic, checksum) followed
// by at least one frame of the same generation: a journal SQLite would replay.
std::optional<WalSalts> walSaltsOfHeader(const QByteArray& firstBytes);
// Bytes of the journal to read for walSaltsOfHeader (its header and a frame header).
inline constexpr qint64 kWalHeadBytes = 32 + 24;

QString walPath(const QString& databasePath);
QString walSealPath(const QString& databasePath);

// What the seal says.
struct WalSeal {
    bool closed = false; // no journal is expected
    WalSalts salts;      // when not closed: the salts of the journal in use
    friend bool operator==(const WalSeal&, const WalSeal&) = default;
};

// None when there is no readable seal (a file from before seals): any journal is then trusted.
std::optional<WalSeal> readWalSeal(const QString& databasePath);
// Written through a temporary file renamed over the seal and flushed to the disk. False when
// the folder refuses; the journal then stays trusted as it was before.
bool writeWalSeal(const QString& databasePath, const WalSeal& seal);

// Whether the journal beside the database may be replayed into it. True when there is no
// journal, or nothing in it SQLite would replay, or no seal to judge by.
bool walBelongs(const QString& databasePath);

// Moves a journal that does not belong aside, as "<database>-wal.ecarte-<stamp>"; returns the
// new name, empty when there was nothing to move or it could not be moved.
QString setForeignWalAside(const QString& databasePath, const QString& stamp);

// Whether another process has the database open now: SQLite keeps a read lock on a byte of the
// shared-memory file for as long as a connection is open.
bool openInAnotherProcess(const QString& databasePath);

} // namespace ravelune::store
