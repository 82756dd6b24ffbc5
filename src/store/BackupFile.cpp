/*
 * Writes the backup as JSON text built by hand, so that the contract map goes out record by record
 * and is not held in memory as a whole. writeBackup walks the backup's keys and gathers text in an
 * Output, which passes it to the device in pieces. exportBackup runs it into a file, strictly at
 * first, then once more in the tolerant mode if the store throws.
 */
#include "store/BackupFile.h"

#include "rules/Json.h"
#include "store/BackupLayout.h"
#include "store/JsonStream.h"
#include "store/KeyValueStore.h"
#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QDateTime>
#include <QIODevice>

namespace ravelune::store {

using namespace backup;

namespace {

// Text is handed to the device in pieces of about this size.
constexpr std::size_t kFlushBytes = 1 << 20;

// Gathers text and remembers failure: once a write falls short, ok() stays false whatever follows,
// so callers may ignore the result of a flush and ask at the end. The text is cleared even when
// the write failed, which keeps memory bounded while the walk goes on.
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
    // Dumped as a JSON string, so quotes and backslashes in a reference are escaped.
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
    // No comma ends this opening: each later member brings its own in front, so one that is
    // skipped leaves no stray comma.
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
                // The total only serves the progress, so a damaged store goes on with 0.
                if (!unreadable)
                    throw;
            }
            // The map's name and brace wait for its first contract. If none comes, nothing has
            // been written, and the key can still be written as an empty map or read as a plain
            // value below.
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
                // The call returns a count of unreadable records, not whether the value is a map;
                // having met one contract stands for that.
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
            // A key that cannot be read counts as one record, whatever it held.
            ++*unreadable;
            continue;
        }
        if (!text)
            continue;
        // Parsed before it is written: one malformed value copied as it is would make the whole
        // file unreadable as JSON.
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
    // The second pass runs only after a StoreError in the first, and a StoreError there reaches
    // the caller. A file that cannot be opened, written or committed gives false at once, without
    // another pass.
    for (const bool damaged : {false, true}) {
        // Left behind by a failure or a stop: nothing, not even an empty file.
        PrivateSaveFile file(path);
        if (!file.open())
            return false;
        std::size_t skipped = 0;
        try {
            // The null pointer asks for the strict mode, where the first unreadable record throws.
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
        // Set only after the commit: on failure the caller's count is left untouched.
        if (unreadable)
            *unreadable = skipped;
        return true;
    }
    return false;
}

} // namespace ravelune::store
