// Connection, transactions, whole values and object members of the agency store.
#include "agency/PgKeyValueStore.h"

#include "agency/AgencyError.h"
#include "rules/Json.h"
#include "store/JsonObjectText.h"

#include <utility>

namespace ravelune::agency {

namespace {

// Members read at once by a walk: no result stays open while the caller works on them.
constexpr int kMembersPerPage = 1000;

// Walks the whole text with a visitor that does nothing, keeping only the verdict on whether it is
// an object.
bool isObjectText(const std::string& text) {
    return store::forEachObjectMember(text, [](std::string, std::string) {});
}

} // namespace

PgKeyValueStore::PgKeyValueStore(AgencySettings settings, std::set<std::string> splitKeys)
    : m_connection(std::move(settings)), m_splitKeys(std::move(splitKeys)) {}

PgKeyValueStore::~PgKeyValueStore() = default;

void PgKeyValueStore::open() {
    ensureReady();
}

// Called before every statement sent through runWith. The layout is checked once for the life of
// the store, not again after a reconnection, and a database without a layout table counts as
// version 0, hence older.
void PgKeyValueStore::ensureReady() {
    if (m_transactionDepth > 0 && m_begun && !m_connection.isOpen())
        // A transaction lives on its connection: a new one would carry on outside it.
        throw AgencyError(AgencyFailure::ConnectionLost, "connection lost inside a transaction");
    if (!pgSchema::isPlainName(settings().schema))
        throw AgencyError(AgencyFailure::StatementRefused, "schema name is not a plain name");
    m_connection.ensureOpen();
    if (m_layoutChecked)
        return;
    const int version = pgSchema::layoutVersion(m_connection);
    if (version < pgSchema::kLayoutVersion)
        throw AgencyError(AgencyFailure::LayoutOlder, "layout " + std::to_string(version));
    if (version > pgSchema::kLayoutVersion)
        throw AgencyError(AgencyFailure::LayoutNewer, "layout " + std::to_string(version));
    m_layoutChecked = true;
}

// Sends the delayed BEGIN just before the first statement of a transaction. ensureReady comes
// first, so that connecting and checking the layout stay outside it, and m_begun is set only once
// the server has taken the BEGIN.
PgRows PgKeyValueStore::runWith(PgStatement id, const PgConnection::Parameters& values) {
    ensureReady();
    if (m_transactionDepth > 0 && !m_begun) {
        m_connection.exec("BEGIN");
        m_begun = true;
    }
    return m_connection.run(pgSchema::statementName(id), pgSchema::statementSql(id), values);
}

// The function holds its own copies of the settings and split keys, so it does not depend on this
// store staying alive. Each store it makes has a separate connection, opened on first use.
store::KeyValueStore::Connect PgKeyValueStore::otherConnection() {
    return [settings = settings(), splitKeys = m_splitKeys] {
        return std::unique_ptr<store::KeyValueStore>(
            std::make_unique<PgKeyValueStore>(settings, splitKeys));
    };
}

void PgKeyValueStore::transaction(const std::function<void()>& work) {
    // A nested call joins the outer transaction: it has no commit or rollback of its own, and its
    // writes stand or fall with the outer one.
    if (m_transactionDepth > 0) {
        work();
        return;
    }
    m_transactionDepth = 1;
    m_begun = false;
    try {
        work();
    } catch (...) {
        m_transactionDepth = 0;
        // The connection must still be open, because exec would otherwise connect again just to
        // roll back nothing. The caller gets the exception from `work`, not one from the rollback.
        if (std::exchange(m_begun, false) && m_connection.isOpen()) {
            try {
                m_connection.exec("ROLLBACK");
            } catch (const AgencyError&) {
                // The connection is gone with its transaction: the server undoes it.
            }
        }
        throw;
    }
    m_transactionDepth = 0;
    if (std::exchange(m_begun, false)) {
        // Without this check exec would reconnect and send COMMIT to a new session, which accepts
        // it with a mere warning: the lost writes would pass for saved.
        if (!m_connection.isOpen())
            throw AgencyError(AgencyFailure::ConnectionLost, "connection lost before commit");
        m_connection.exec("COMMIT");
    }
}

// Tells how the value is stored: whole in its head row, or split with one row per member. `text`
// is filled only for a whole value and may be null when the caller wants just the kind.
PgKeyValueStore::Head PgKeyValueStore::readHead(const std::string& key, std::string* text) {
    const PgRows rows = run(PgStatement::SelectHead, key);
    if (rows.empty())
        return Head::Absent;
    if (rows.text(0, 1) == "t")
        return Head::Split;
    if (text)
        *text = rows.text(0, 0);
    return Head::Text;
}

void PgKeyValueStore::upsertMember(const std::string& key, const std::string& member,
                                   const std::string& value) {
    run(PgStatement::UpsertMember, key, member, value, settings().workstation);
}

// Must run inside a transaction, as both callers do: between the deletion and the last insertion
// the value is incomplete.
void PgKeyValueStore::writeSplit(const std::string& key, const std::string& objectText) {
    run(PgStatement::DeleteMembers, key);
    run(PgStatement::UpsertSplitHead, key);
    store::forEachObjectMember(
        objectText, [&](std::string name, std::string value) { upsertMember(key, name, value); });
}

bool PgKeyValueStore::contains(const std::string& key) {
    return readHead(key, nullptr) != Head::Absent;
}

std::optional<std::string> PgKeyValueStore::get(const std::string& key) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return std::nullopt;
    case Head::Text:
        return text;
    case Head::Split:
        break;
    }
    // A split value has no text of its own, so it is put together again from its members, in the
    // order of their rows.
    store::ObjectTextBuilder builder;
    forEachMember(
        key, [&](const std::string& name, const std::string& value) { builder.add(name, value); });
    return builder.finish();
}

// A split key is stored by member only when the value is an object; an array or a number goes
// whole into the head. The old members go in both cases, so none is left under a text head.
void PgKeyValueStore::set(const std::string& key, const std::string& value) {
    transaction([&] {
        clearTerms(key);
        if (m_splitKeys.count(key) && isObjectText(value)) {
            writeSplit(key, value);
            return;
        }
        run(PgStatement::DeleteMembers, key);
        run(PgStatement::UpsertTextHead, key, value);
    });
}

void PgKeyValueStore::remove(const std::string& key) {
    transaction([&] {
        clearTerms(key);
        for (auto id :
             {PgStatement::DeleteMembers, PgStatement::DeleteHead, PgStatement::DeletePrevious})
            run(id, key);
    });
}

std::optional<std::string> PgKeyValueStore::getMember(const std::string& key,
                                                      const std::string& member) {
    // The lock is a statement of its own, before the read: under PostgreSQL's default isolation,
    // the read then sees what the workstation that held the lock has committed.
    if (m_transactionDepth > 0)
        run(PgStatement::LockMember, key, member);
    const PgRows rows = run(PgStatement::SelectHeadAndMember, key, member);
    if (rows.empty())
        return std::nullopt;
    // Column 2 is NULL when the head is split but the member has no row, and at turns that into
    // none.
    if (rows.text(0, 1) == "t")
        return rows.at(0, 2);
    auto object = parseJson(rows.text(0, 0));
    if (!object || !object->is_object() || !object->contains(member))
        return std::nullopt;
    return dumpCompact((*object)[member]);
}

void PgKeyValueStore::setMember(const std::string& key, const std::string& member,
                                const std::string& jsonValue) {
    // Text that does not parse is stored as null. For a split key the next statement does the
    // whole work in one exchange; no row back means the head is absent or not split yet.
    const std::string value = dumpCompact(parseJson(jsonValue).value_or(Json()));
    if (m_splitKeys.count(key) &&
        !run(PgStatement::UpsertSplitMember, key, member, value, settings().workstation).empty())
        return;
    transaction([&] {
        // The whole value is read and written again: another workstation doing the same waits
        // for this one.
        run(PgStatement::LockKey, key);
        std::string text;
        // Read after the lock, since another workstation may have split the value in the meantime:
        // only the member is then left to write.
        const Head head = readHead(key, &text);
        // For a key kept whole, setting "b" to 2 in {"a":1} parses the text, adds the member and
        // stores the object with both through set, which joins this transaction.
        if (!m_splitKeys.count(key)) {
            Json object = Json::object();
            if (auto parsed = head == Head::Text ? parseJson(text) : std::nullopt;
                parsed && parsed->is_object())
                object = std::move(*parsed);
            object[member] = Json::parse(value);
            set(key, dumpCompact(object));
            return;
        }
        if (head != Head::Split)
            // An absent, unreadable or non-object value counts as an empty object.
            writeSplit(key, head == Head::Text && isObjectText(text) ? text : std::string("{}"));
        upsertMember(key, member, value);
    });
}

// Returns false for an absent key or a text that is not an object. Split members come in pages,
// each starting after the last seq seen: 2500 members take pages of 1000, 1000 and 500, the short
// one ending the walk, while exactly 2000 take a third, empty page. Each page is fully received
// before the visitor runs, so the visitor may call this store.
bool PgKeyValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return false;
    case Head::Text:
        return store::forEachObjectMember(
            text, [&](std::string name, std::string value) { member(name, value); });
    case Head::Split:
        break;
    }
    long long after = 0;
    for (;;) {
        const PgRows page = run(PgStatement::SelectMembersAfter, key, after, kMembersPerPage);
        for (int row = 0; row < page.count(); ++row) {
            member(page.text(row, 0), page.text(row, 1));
            after = page.number(row, 2);
        }
        if (page.count() < kMembersPerPage)
            return true;
    }
}

std::size_t PgKeyValueStore::memberCount(const std::string& key) {
    // Only split members have rows to count; the base class handles a whole or absent value.
    if (readHead(key, nullptr) != Head::Split)
        return KeyValueStore::memberCount(key);
    return static_cast<std::size_t>(run(PgStatement::CountMembers, key).number(0, 0));
}

void PgKeyValueStore::setObject(const std::string& key,
                                const std::function<bool(std::string&, std::string&)>& next) {
    if (!m_splitKeys.count(key)) {
        KeyValueStore::setObject(key, next);
        return;
    }
    // The transaction stays open while `next` produces the members, so a pause beyond the
    // session's 30-second idle limit makes the server end it and undo the writes.
    transaction([&] {
        clearTerms(key);
        run(PgStatement::DeleteMembers, key);
        run(PgStatement::UpsertSplitHead, key);
        std::string name;
        std::string value;
        while (next(name, value)) {
            // Inserted in the order given: a name given again keeps its first place.
            upsertMember(key, name, value);
            name.clear();
            value.clear();
        }
    });
}

// Reads the member's own row, so a member inside a value stored whole gives none.
std::optional<SavedBy> PgKeyValueStore::savedBy(const std::string& key, const std::string& member) {
    const PgRows rows = run(PgStatement::SelectSavedBy, key, member);
    if (rows.empty())
        return std::nullopt;
    return SavedBy{rows.text(0, 0), rows.text(0, 1), rows.text(0, 2)};
}

std::vector<std::pair<std::int64_t, SavedBy>>
PgKeyValueStore::previousSavedBy(const std::string& key, const std::string& member) {
    // The statement sorts by descending seq, which gives the newest first. A NULL writer,
    // workstation or time becomes an empty text.
    const PgRows rows = run(PgStatement::SelectPreviousSavedBy, key, member);
    std::vector<std::pair<std::int64_t, SavedBy>> writers;
    for (int row = 0; row < rows.count(); ++row)
        writers.emplace_back(rows.number(row, 0),
                             SavedBy{rows.text(row, 1), rows.text(row, 2), rows.text(row, 3)});
    return writers;
}

} // namespace ravelune::agency
