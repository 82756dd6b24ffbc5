#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/BackupLayout.h"
#include "store/JsonStream.h"
#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"

#include <QIODevice>
#include <unordered_set>

namespace ravelune::store {

using namespace backup;

namespace {

// The backup stopped reading as it did when checked.
struct ChangedFile {};

// Each top-level member's value is bounded as a stored value is, the file's object not counted:
// a contract record is stored as a member of the map, so the map as a whole stays within it.
constexpr int kFileDepth = kMaxJsonDepth + 1;

// Which key of the backup a member of the file stands for, or -1.
int keyIndex(const std::string& name, bool legacy) {
    for (std::size_t i = 0; i < std::size(kBackupKeys); ++i) {
        if (name == (legacy ? kBackupKeys[i].legacyName : kBackupKeys[i].key))
            return static_cast<int>(i);
    }
    return -1;
}

// Follows the parse of a backup file: one object, no member named twice (which of the two the
// broker meant is unknown, so neither is taken), no reference given twice in a contract map,
// each value nested within the bound. Keeps the format and the version, and where each member
// and each contract ends; never the values themselves.
class BackupScan : public NestingSax {
public:
    BackupScan(DeviceInput& input, const BackupProgressFn& progress, qint64 total)
        : NestingSax(kFileDepth), m_input(input), m_progress(progress) {
        m_state.total = total;
    }

    std::optional<Json> format;
    std::optional<Json> version;
    std::array<bool, std::size(kBackupKeys)> present{};
    std::array<bool, std::size(kBackupKeys)> presentLegacy{};
    std::array<qint64, 2> contrats{};
    std::vector<BackupCut> cuts;

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return number(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return number(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return number(Json(value)); }
    bool string(string_t& value) { return scalar(Json(std::move(value))); }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t size) {
        if (depth == 0)
            return NestingSax::start_object(size);
        if (depth == 1 && isContratsMap())
            m_inMap = true;
        return opened() && NestingSax::start_object(size);
    }
    bool start_array(std::size_t size) { return opened() && NestingSax::start_array(size); }
    bool end_object() {
        closed();
        return NestingSax::end_object();
    }
    bool end_array() {
        closed();
        return NestingSax::end_array();
    }

    bool key(string_t& name) {
        if (depth == 1)
            return topLevelName(name);
        if (depth == 2 && m_inMap) {
            if (!m_references.insert(name).second)
                return false;
            cuts.push_back({.nameEnd = m_input.position(), .contrat = true});
            ++m_mapCount;
            if (m_mapCount % kProgressEvery == 0 && m_progress) {
                m_state.contrats = m_mapCount;
                m_state.done = m_input.position();
                m_progress(m_state);
            }
        }
        return true;
    }

private:
    bool topLevelName(const std::string& name) {
        if (!m_seen.insert(name).second)
            return false;
        m_member = name;
        BackupCut cut{.nameEnd = m_input.position(),
                      .key = keyIndex(name, false),
                      .legacyKey = keyIndex(name, true)};
        if (cut.key >= 0)
            present[static_cast<std::size_t>(cut.key)] = true;
        if (cut.legacyKey >= 0)
            presentLegacy[static_cast<std::size_t>(cut.legacyKey)] = true;
        m_top = cuts.size();
        cuts.push_back(cut);
        return true;
    }

    bool isContratsMap() const {
        const BackupCut& cut = cuts[m_top];
        return cut.key == static_cast<int>(kContrats) ||
               cut.legacyKey == static_cast<int>(kContrats);
    }

    // An object or an array opens inside the file's object.
    bool opened() {
        if (depth == 0)
            return false; // the file is not one object
        if (depth == 1) {
            // The format and the version are single values; anything else is not a backup.
            if (m_member == "format" || m_member == "version")
                return false;
            cuts[m_top].map = m_inMap;
        }
        return true;
    }

    void closed() {
        if (depth == 2)
            ended(m_input.position());
        if (depth == 2 && m_inMap) {
            m_inMap = false;
            contrats[cuts[m_top].key == static_cast<int>(kContrats) ? 0 : 1] = m_mapCount;
            m_mapCount = 0;
            m_references.clear();
        } else if (depth == 3 && m_inMap) {
            cuts.back().valueEnd = m_input.position();
        }
    }

    // The parser reads one byte past a number to find where it ends.
    bool number(Json value) {
        const qint64 end = m_input.position() - (m_input.reachedEnd() ? 0 : 1);
        return took(std::move(value), end);
    }
    bool scalar(Json value) { return took(std::move(value), m_input.position()); }

    bool took(Json value, qint64 end) {
        if (depth == 0)
            return false;
        if (depth == 1) {
            if (m_member == "format")
                format = std::move(value);
            else if (m_member == "version")
                version = std::move(value);
            ended(end);
        } else if (depth == 2 && m_inMap) {
            cuts.back().valueEnd = end;
        }
        return true;
    }

    void ended(qint64 end) { cuts[m_top].valueEnd = end; }

    DeviceInput& m_input;
    const BackupProgressFn& m_progress;
    BackupProgress m_state;
    std::unordered_set<std::string> m_seen;
    std::string m_member;
    std::size_t m_top = 0;
    bool m_inMap = false;
    qint64 m_mapCount = 0;
    std::unordered_set<std::string> m_references;
};

// The file read again along the cuts of its check, in order.
class Pieces {
public:
    explicit Pieces(QIODevice& device) : m_device(device) {}

    qint64 position() const { return m_position; }

    // The bytes up to `end`; thrown when the file no longer has them.
    const std::string& upTo(qint64 end) {
        if (end < m_position)
            throw ChangedFile{};
        m_text.resize(static_cast<std::size_t>(end - m_position));
        if (m_device.read(m_text.data(), end - m_position) != end - m_position)
            throw ChangedFile{};
        m_position = end;
        m_fingerprint.add(m_text);
        return m_text;
    }

    // What is left after the last member: the file's closing brace, and that the whole file
    // reads as it did when checked.
    void finish(std::uint64_t checked) {
        const std::string& rest = upTo(m_device.size());
        const std::size_t brace = rest.find_first_not_of(" \t\r\n");
        if (brace == std::string::npos || rest[brace] != '}' ||
            rest.find_first_not_of(" \t\r\n", brace + 1) != std::string::npos ||
            m_device.bytesAvailable() > 0 || m_fingerprint.result() != checked)
            throw ChangedFile{};
    }

    // A member's name: the separators before it skipped (the file's opening, a byte order
    // mark, a comma, a colon, a closed value), then one JSON string.
    std::string name(qint64 end) {
        const std::string& text = upTo(end);
        const std::size_t quote = text.find('"');
        if (quote == std::string::npos || text.find_first_not_of(" \t\r\n{},:\xEF\xBB\xBF") < quote)
            throw ChangedFile{};
        const std::optional<Json> parsed = parseJson(std::string_view(text).substr(quote));
        if (!parsed || !parsed->is_string())
            throw ChangedFile{};
        return parsed->get<std::string>();
    }

    // A member's value after its colon, as written.
    std::string_view text(qint64 end) {
        std::string_view text = upTo(end);
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos || text[start] != ':')
            throw ChangedFile{};
        return text.substr(start + 1);
    }

    // A member's value, parsed.
    Json value(qint64 end) {
        std::optional<Json> parsed = parseJson(text(end));
        if (!parsed)
            throw ChangedFile{};
        return std::move(*parsed);
    }

private:
    QIODevice& m_device;
    qint64 m_position = 0;
    std::string m_text;
    Fingerprint m_fingerprint;
};

} // namespace

std::optional<BackupCheck> checkBackup(QIODevice& device, const BackupProgressFn& progress) {
    DeviceInput input(device);
    BackupScan scan(input, progress, device.size());
    const bool valid = parseDevice(input, scan);
    const std::optional<Json>& format = scan.format;
    const std::optional<Json>& version = scan.version;
    if (!valid || !format || !version || !format->is_string() || !version->is_number() ||
        *version != Json(kVersion))
        return std::nullopt;
    BackupCheck check;
    if (*format == Json(kLegacyFormat))
        check.legacy = true;
    else if (*format != Json(kFormat))
        return std::nullopt;
    check.present = check.legacy ? scan.presentLegacy : scan.present;
    check.contrats = scan.contrats[check.legacy ? 1 : 0];
    check.cuts = std::move(scan.cuts);
    check.fingerprint = input.fingerprint().result();
    return check;
}

bool restoreBackup(KeyValueStore& store, QIODevice& device, const BackupCheck& check,
                   const BackupProgressFn& progress) {
    if (!device.seek(0))
        return false;
    Pieces pieces(device);
    BackupProgress state;
    state.total = device.size();
    state.writing = true;
    try {
        store.transaction([&] {
            for (std::size_t i = 0; i < std::size(kBackupKeys); ++i) {
                if (!check.present[i])
                    store.remove(kBackupKeys[i].key);
            }
            const std::vector<BackupCut>& cuts = check.cuts;
            for (std::size_t c = 0; c < cuts.size(); ++c) {
                const BackupCut& cut = cuts[c];
                const int index = check.legacy ? cut.legacyKey : cut.key;
                pieces.name(cut.nameEnd);
                if (cut.map) {
                    const char* key = kBackupKeys[kContrats].key;
                    const bool restored = index == static_cast<int>(kContrats);
                    const auto next = [&](std::string& member, std::string& value) {
                        if (c + 1 == cuts.size() || !cuts[c + 1].contrat)
                            return false;
                        const BackupCut& contrat = cuts[++c];
                        member = pieces.name(contrat.nameEnd);
                        // Checked by the program's parser already, and the file is the same
                        // (or nothing is kept): the text needs no parsing again.
                        value.clear();
                        appendCompact(value, pieces.text(contrat.valueEnd));
                        if (restored && ++state.contrats % kProgressEvery == 0 && progress) {
                            state.done = pieces.position();
                            progress(state);
                        }
                        return true;
                    };
                    const std::size_t first = c;
                    if (restored) {
                        store.setObject(key, next);
                    } else {
                        std::string member;
                        std::string value;
                        while (next(member, value)) {
                        }
                    }
                    // Only white space before the map's closing brace (and its opening, when it
                    // is empty).
                    const std::string& rest = pieces.upTo(cut.valueEnd);
                    const char* space = c == first ? " \t\r\n:{" : " \t\r\n";
                    if (rest.empty() || rest.back() != '}' ||
                        rest.find_first_not_of(space) != rest.size() - 1)
                        throw ChangedFile{};
                    continue;
                }
                const Json value = pieces.value(cut.valueEnd);
                if (index < 0)
                    continue;
                // Small values: stored as the program writes them.
                std::string stored = dumpCompact(value);
                if (index == kConfig)
                    stored = convertLegacyConfig(stored);
                store.set(kBackupKeys[static_cast<std::size_t>(index)].key, stored);
            }
            pieces.finish(check.fingerprint);
        });
    } catch (const ChangedFile&) {
        return false;
    }
    return true;
}

} // namespace ravelune::store
