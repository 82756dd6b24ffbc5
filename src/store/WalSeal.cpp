/*
 * Tells whether the SQLite write-ahead log found beside a database is the one that went with it.
 * The log's header carries two salts, and a small seal file records either those salts or that the
 * database was closed; comparing the two gives the answer, and a foreign log can be renamed away.
 * This has to happen before SQLite opens the database, since opening replays the log. Whenever the
 * evidence is lacking, the log counts as belonging.
 */
#include "store/WalSeal.h"

#include "store/PrivateFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ravelune::store {

namespace {

// The magic number settles only the byte order of the checksum's input words; the header's own
// fields are big-endian in both cases.
constexpr quint32 kWalMagicLittleEndian = 0x377f0682;
constexpr quint32 kWalMagicBigEndian = 0x377f0683;
// The byte of the shared-memory file that every open connection holds a read lock on.
constexpr int kShmOpenLockByte = 128;

constexpr char kClosed[] = "closed";
constexpr char kSalts[] = "salts ";

quint32 bigEndian32(const char* at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(at));
}

// The journal's own checksum over the first 24 bytes of its header, its words read in the byte
// order its magic number names.
std::pair<quint32, quint32> headerChecksum(const char* header, bool bigEndianWords) {
    quint32 s0 = 0;
    quint32 s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        const auto* bytes = reinterpret_cast<const uchar*>(header + i);
        const quint32 x0 =
            bigEndianWords ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
        const quint32 x1 = bigEndianWords ? qFromBigEndian<quint32>(bytes + 4)
                                          : qFromLittleEndian<quint32>(bytes + 4);
        // The second sum uses the first one just updated, so the order matters: words 1 and 2 give
        // s0 = 1, then s1 = 3. Overflow wraps modulo 2^32, as the format expects.
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
    return {s0, s1};
}

} // namespace

// Gives salts only for a log with something to replay: a valid header followed by a frame of the
// same generation. The reads reach byte 48 (32 of header, 16 of frame), so kWalHeadBytes must not
// be less.
std::optional<WalSalts> walSaltsOfHeader(const QByteArray& firstBytes) {
    if (firstBytes.size() < kWalHeadBytes)
        return std::nullopt;
    const char* header = firstBytes.constData();
    const quint32 magic = bigEndian32(header);
    if (magic != kWalMagicLittleEndian && magic != kWalMagicBigEndian)
        return std::nullopt;
    const auto [s0, s1] = headerChecksum(header, magic == kWalMagicBigEndian);
    // A header only partly written fails here.
    if (s0 != bigEndian32(header + 24) || s1 != bigEndian32(header + 28))
        return std::nullopt;
    const WalSalts salts{bigEndian32(header + 16), bigEndian32(header + 20)};
    // A first frame of another generation: what follows the header is left over, never replayed.
    const char* frame = header + 32;
    if (bigEndian32(frame + 8) != salts.first || bigEndian32(frame + 12) != salts.second)
        return std::nullopt;
    return salts;
}

QString walPath(const QString& databasePath) {
    return databasePath + QStringLiteral("-wal");
}

QString walSealPath(const QString& databasePath) {
    return databasePath + QStringLiteral("-walseal");
}

std::optional<WalSeal> readWalSeal(const QString& databasePath) {
    QFile file(walSealPath(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The longest valid seal, two salts of eight hex digits, takes 24 bytes with its newline,
    // which trimmed removes.
    const QByteArray text = file.read(64).trimmed();
    if (text == kClosed)
        return WalSeal{true, {}};
    if (!text.startsWith(kSalts))
        return std::nullopt;
    // sizeof counts the closing zero, hence the - 1: the prefix is 6 characters long, its space
    // included.
    const QList<QByteArray> words = text.mid(int(sizeof kSalts) - 1).split(' ');
    bool firstOk = false;
    bool secondOk = false;
    if (words.size() != 2)
        return std::nullopt;
    const WalSalts salts{words[0].toUInt(&firstOk, 16), words[1].toUInt(&secondOk, 16)};
    if (!firstOk || !secondOk)
        return std::nullopt;
    return WalSeal{false, salts};
}

// QSaveFile replaces the old seal only on commit, so a reader finds the old text or the new one,
// never half of it. A failed write makes commit return false. Salts 0x1a and 0xff are written as
// "salts 1a ff".
bool writeWalSeal(const QString& databasePath, const WalSeal& seal) {
    QSaveFile file(walSealPath(databasePath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = seal.closed ? QByteArray(kClosed)
                                  : QByteArray(kSalts) + QByteArray::number(seal.salts.first, 16) +
                                        ' ' + QByteArray::number(seal.salts.second, 16);
    text += '\n';
    file.write(text);
    return file.commit();
}

// SQLite adds one to the first salt when it restarts the log and draws the second afresh, so only
// the first can be checked after a restart. With a seal of 7 and 9, a log with 7 and 9 belongs, as
// does one with 8 and any second salt; 9 and 9 does not.
bool walBelongs(const QString& databasePath) {
    QFile wal(walPath(databasePath));
    if (!wal.open(QIODevice::ReadOnly))
        return true;
    const std::optional<WalSalts> salts = walSaltsOfHeader(wal.read(kWalHeadBytes));
    if (!salts)
        return true;
    const std::optional<WalSeal> seal = readWalSeal(databasePath);
    if (!seal)
        return true;
    if (seal->closed)
        return false;
    // A process killed right after the journal restarted had no time to write the new salts.
    return *salts == seal->salts || salts->first == seal->salts.first + 1;
}

// An empty result means that nothing was moved: there was no log, or the rename failed. A name
// already taken gets -2, then -3, so an earlier log set aside is kept.
QString setForeignWalAside(const QString& databasePath, const QString& stamp) {
    const QString from = walPath(databasePath);
    if (!QFile::exists(from))
        return {};
    QString to = from + QStringLiteral(".ecarte-") + stamp;
    for (int n = 2; QFile::exists(to); ++n)
        to = from + QStringLiteral(".ecarte-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(from, to))
        return {};
    // It holds client data like the journal it was, whatever rights the copy came with.
    restrictToOwner(to);
    return to;
}

// Must not be called while this process has the database open: closing any descriptor of a file
// drops all the POSIX locks the process holds on it, SQLite's included.
bool openInAnotherProcess(const QString& databasePath) {
#ifdef Q_OS_UNIX
    const QByteArray shm = QFile::encodeName(databasePath + QStringLiteral("-shm"));
    const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShmOpenLockByte;
    lock.l_len = 1;
    // F_GETLK takes no lock: it reports one that would block ours. A write lock is asked about
    // because read locks do not conflict with each other.
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    Q_UNUSED(databasePath);
    return false;
#endif
}

} // namespace ravelune::store
