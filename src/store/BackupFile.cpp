#include "store/BackupFile.h"

#include "rules/Json.h"
#include "store/JsonStream.h"
#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QDateTime>
#include <QIODevice>
#include <unordered_set>

namespace ravelune::store {

namespace {

constexpr char kFormat[] = "ravelune-portable";
constexpr char kLegacyFormat[] = "ostrel-portable";
constexpr int kVersion = 1;

struct BackupKey {
    const char* key;
    const char* legacyName;
};
constexpr BackupKey kBackupKeys[] = {{keys::config, keys::legacyConfig},
                                     {keys::contrats, keys::legacyContrats},
                                     {keys::preferences, keys::legacyPreferences},
                                     {keys::workspaces, keys::workspaces}};
constexpr int kConfig = 0;
constexpr std::size_t kContrats = 1;
static_assert(std::size(kBackupKeys) == std::tuple_size_v<decltype(BackupCheck::present)>);

// Text is handed to the device in pieces of about this size.
constexpr std::size_t kFlushBytes = 1 << 20;
// Progress is told every so many contracts.
constexpr qint64 kProgressEvery = 500;

// The backup stopped reading as a valid file between the check and the restore.
struct ChangedFile {};

class Output {
public:
    explicit Output(QIODevice& device) : m_device(device) {}
    std::string& text() { return m_text; }
    bool flushIfLarge() { return m_text.size() < kFlushBytes || flush(); }
    bool flush() {
        const bool written = m_device.write(m_text.data(), static_cast<qint64>(m_text.size())) ==
                             static_cast<qint64>(m_text.size());
        m_text.clear();
        m_ok = m_ok && written;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QIODevice& m_device;
    std::string m_text;
    bool m_ok = true;
};

void appendMemberName(std::string& out, const std::string& name) {
    out += dumpCompact(Json(name));
    out += ": ";
}

} // namespace

QString backupFileName(const QDateTime& now) {
    return QStringLiteral("ravelune-sauvegarde-") +
           now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".json");
}

bool writeBackup(KeyValueStore& store, QIODevice& device, const BackupProgressFn& progress,
                 std::size_t* unreadable) {
    Output output(device);
    std::string& out = output.text();
    out = "{\n  \"format\": \"";
    out += kFormat;
    out += "\",\n  \"version\": " + std::to_string(kVersion);
    for (std::size_t i = 0; i < std::size(kBackupKeys); ++i) {
        const BackupKey& key = kBackupKeys[i];
        if (i == kContrats) {
            BackupProgress state;
            try {
                state.total = static_cast<qint64>(store.memberCount(key.key));
            } catch (const StoreError&) {
                if (!unreadable)
                    throw;
            }
            bool opened = false;
            const auto visit = [&](const std::string& name, const std::string& value) {
                out += opened ? ",\n    " : ",\n  ";
                if (!opened) {
                    appendMemberName(out, key.key);
                    out += "{\n    ";
                    opened = true;
                }
                appendMemberName(out, name);
                appendIndented(out, value, 2);
                output.flushIfLarge();
                if (++state.done % kProgressEvery == 0 && progress) {
                    state.contrats = state.done;
                    progress(state);
                }
            };
            bool isObject = false;
            if (unreadable) {
                *unreadable += store.forEachReadableMember(key.key, visit);
                isObject = opened;
            } else {
                isObject = store.forEachMember(key.key, visit);
            }
            if (isObject) {
                if (opened)
                    out += "\n  }";
                else
                    out.append(",\n  \"").append(key.key).append("\": {}");
                continue;
            }
        }
        std::optional<std::string> text;
        try {
            text = store.get(key.key);
        } catch (const StoreError&) {
            if (!unreadable)
                throw;
            ++*unreadable;
            continue;
        }
        if (!text)
            continue;
        const std::optional<Json> value = parseJson(*text);
        if (!value) {
            qCWarning(lcStore) << "backup: the value of" << key.key
                               << "is not JSON and is left out";
            continue;
        }
        out += ",\n  ";
        appendMemberName(out, key.key);
        appendIndented(out, dumpCompact(*value), 1);
    }
    out += "\n}";
    output.flush();
    return output.ok();
}

bool exportBackup(KeyValueStore& store, const QString& path, const BackupProgressFn& progress,
                  std::size_t* unreadable) {
    for (const bool damaged : {false, true}) {
        // Left behind by a failure or a stop: nothing, not even an empty file.
        PrivateSaveFile file(path);
        if (!file.open())
            return false;
        std::size_t skipped = 0;
        try {
            if (!writeBackup(store, file.device(), progress, damaged ? &skipped : nullptr))
                return false;
        } catch (const StoreError& error) {
            if (damaged)
                throw;
            // A damaged page ends the ordered walk: what can still be read is worth saving.
            qCWarning(lcStore) << "backup: the store could not be read through, reading what "
                                  "can be read:"
                               << error.what();
            continue;
        }
        if (!file.commit())
            return false;
        if (unreadable)
            *unreadable = skipped;
        return true;
    }
    return false;
}

namespace {

// A contract record is stored as a member of the map: the map as a whole stays within the bound.
constexpr int kContratDepth = kMaxJsonDepth - 1;

// Walks the top-level members of a backup file, calling `member` with each name; `member` reads
// the value. False when the file is not one JSON object, or names a member twice: which of the
// two the broker meant is unknown, so neither is taken.
template <typename Member> bool walkTopLevel(JsonStreamReader& reader, const Member& member) {
    reader.skipByteOrderMark();
    if (!reader.expect('{'))
        return false;
    std::string name;
    std::unordered_set<std::string> seen;
    if (!reader.take('}')) {
        do {
            if (!reader.readString(name) || !seen.insert(name).second || !reader.expect(':') ||
                !member(name))
                return false;
        } while (reader.take(','));
        if (!reader.expect('}'))
            return false;
    }
    return reader.atEnd();
}

// Which key of the backup a member of the file stands for, or -1.
int keyIndex(const std::string& name, bool legacy) {
    for (std::size_t i = 0; i < std::size(kBackupKeys); ++i) {
        if (name == (legacy ? kBackupKeys[i].legacyName : kBackupKeys[i].key))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::optional<BackupCheck> checkBackup(QIODevice& device, const BackupProgressFn& progress) {
    JsonStreamReader reader(device);
    std::optional<Json> format;
    std::optional<Json> version;
    std::array<bool, std::size(kBackupKeys)> present{};
    std::array<bool, std::size(kBackupKeys)> presentLegacy{};
    std::array<qint64, 2> contrats{};
    BackupProgress state;
    state.total = device.size();
    std::string text;
    const bool valid = walkTopLevel(reader, [&](const std::string& name) {
        if (name == "format" || name == "version") {
            text.clear();
            if (!reader.readValue(&text))
                return false;
            (name == "format" ? format : version) = parseJson(text);
            return true;
        }
        const int index = keyIndex(name, false);
        const int legacyIndex = keyIndex(name, true);
        if (index >= 0)
            present[static_cast<std::size_t>(index)] = true;
        if (legacyIndex >= 0)
            presentLegacy[static_cast<std::size_t>(legacyIndex)] = true;
        const bool contratsMember =
            index == static_cast<int>(kContrats) || legacyIndex == static_cast<int>(kContrats);
        if (!contratsMember || reader.peek() != '{')
            return reader.readValue(nullptr);
        // The contract map member by member: counted, and never held whole; only the names are
        // kept, to refuse a reference given twice.
        reader.expect('{');
        qint64 count = 0;
        std::unordered_set<std::string> references;
        if (!reader.take('}')) {
            do {
                if (!reader.readString(text) || !references.insert(text).second ||
                    !reader.expect(':') || !reader.readValue(nullptr, kContratDepth))
                    return false;
                if (++count % kProgressEvery == 0 && progress) {
                    state.contrats = count;
                    state.done = reader.position();
                    progress(state);
                }
            } while (reader.take(','));
            if (!reader.expect('}'))
                return false;
        }
        contrats[index == static_cast<int>(kContrats) ? 0 : 1] = count;
        return true;
    });
    if (!valid || !format || !version || !format->is_string() || !version->is_number() ||
        *version != Json(kVersion))
        return std::nullopt;
    BackupCheck check;
    if (*format == Json(kLegacyFormat))
        check.legacy = true;
    else if (*format != Json(kFormat))
        return std::nullopt;
    check.present = check.legacy ? presentLegacy : present;
    check.contrats = contrats[check.legacy ? 1 : 0];
    return check;
}

bool restoreBackup(KeyValueStore& store, QIODevice& device, const BackupCheck& check,
                   const BackupProgressFn& progress) {
    if (!device.seek(0))
        return false;
    JsonStreamReader reader(device);
    BackupProgress state;
    state.total = device.size();
    state.writing = true;
    try {
        store.transaction([&] {
            for (std::size_t i = 0; i < std::size(kBackupKeys); ++i) {
                if (!check.present[i])
                    store.remove(kBackupKeys[i].key);
            }
            std::string text;
            const bool read = walkTopLevel(reader, [&](const std::string& name) {
                const int index = keyIndex(name, check.legacy);
                if (index < 0)
                    return reader.readValue(nullptr);
                const char* key = kBackupKeys[static_cast<std::size_t>(index)].key;
                if (index == static_cast<int>(kContrats) && reader.peek() == '{') {
                    reader.expect('{');
                    bool first = true;
                    store.setObject(key, [&](std::string& member, std::string& value) {
                        if (reader.take('}'))
                            return false;
                        if ((!first && !reader.expect(',')) || !reader.readString(member) ||
                            !reader.expect(':') || !reader.readValue(&value, kContratDepth))
                            throw ChangedFile{};
                        first = false;
                        if (++state.contrats % kProgressEvery == 0 && progress) {
                            state.done = reader.position();
                            progress(state);
                        }
                        return true;
                    });
                    return true;
                }
                text.clear();
                if (!reader.readValue(&text))
                    return false;
                // Small values: stored as the program writes them, or not at all when the
                // program could not read them back.
                const std::optional<Json> value = parseJson(text);
                if (!value)
                    return false;
                std::string stored = dumpCompact(*value);
                if (index == kConfig)
                    stored = convertLegacyConfig(stored);
                store.set(key, stored);
                return true;
            });
            if (!read)
                throw ChangedFile{};
        });
    } catch (const ChangedFile&) {
        return false;
    }
    return true;
}

} // namespace ravelune::store
