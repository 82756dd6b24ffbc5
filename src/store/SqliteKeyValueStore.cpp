// Whole values and object members of the SQLite store.
#include "store/SqliteKeyValueStore.h"

#include "rules/Json.h"
#include "store/JsonObjectText.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"

#include <sqlite3.h>
#include <utility>
#include <vector>

namespace ravelune::store {

// Tells how a key is held: not at all, as one text, or split into member rows (second column not
// zero). `text` is filled for Head::Text alone and otherwise left as it was; callers that need
// just the kind pass null.
SqliteKeyValueStore::Head SqliteKeyValueStore::readHead(const std::string& key, std::string* text) {
    auto st = use(StatementId::SelectHead, key);
    if (!st->stepRow())
        return Head::Absent;
    if (st->columnInt(1) != 0)
        return Head::Split;
    if (text)
        *text = st->column(0);
    return Head::Text;
}

void SqliteKeyValueStore::upsertMember(const std::string& key, const std::string& member,
                                       const std::string& value) {
    run(StatementId::UpsertMember, key, member, value);
}

// Replaces the key's rows by the members of `objectText`, which the callers have already checked
// to be an object. It opens no transaction itself: set and setMember call it inside theirs, so
// that a failure between the deletion and the last insertion loses nothing.
void SqliteKeyValueStore::writeSplit(const std::string& key, const std::string& objectText) {
    run(StatementId::DeleteMembers, key);
    run(StatementId::UpsertSplitHead, key);
    forEachObjectMember(
        objectText, [&](std::string name, std::string value) { upsertMember(key, name, value); });
}

bool SqliteKeyValueStore::contains(const std::string& key) {
    return readHead(key, nullptr) != Head::Absent;
}

std::optional<std::string> SqliteKeyValueStore::get(const std::string& key) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return std::nullopt;
    case Head::Text:
        return text;
    case Head::Split:
        break;
    }
    auto st = use(StatementId::SelectMembers, key);
    ObjectTextBuilder builder;
    while (st->stepRow())
        builder.add(st->column(0), st->column(1));
    return builder.finish();
}

void SqliteKeyValueStore::set(const std::string& key, const std::string& value) {
    transaction([&] {
        clearTerms(key);
        // The walk with an empty visitor just tests that the value is an object. A split key given
        // `[1,2]` is therefore kept as one text, and readers must go by the head, not by
        // m_splitKeys alone.
        if (m_splitKeys.count(key) && forEachObjectMember(value, [](std::string, std::string) {})) {
            writeSplit(key, value);
            return;
        }
        // Rows left from a time when the key was split would otherwise outlive the new text.
        run(StatementId::DeleteMembers, key);
        run(StatementId::UpsertTextHead, key, value);
    });
}

// Unlike set, this also deletes the previous values kept for the key's members.
void SqliteKeyValueStore::remove(const std::string& key) {
    transaction([&] {
        clearTerms(key);
        for (auto id :
             {StatementId::DeleteMembers, StatementId::DeleteHead, StatementId::DeletePrevious})
            run(id, key);
    });
}

std::optional<std::string> SqliteKeyValueStore::getMember(const std::string& key,
                                                          const std::string& member) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return std::nullopt;
    case Head::Text: {
        auto object = parseJson(text);
        // The name is looked for first because operator[] on a missing one would add it with a
        // null value, and the caller would get `null` instead of nothing.
        if (!object || !object->is_object() || !object->contains(member))
            return std::nullopt;
        return dumpCompact((*object)[member]);
    }
    case Head::Split:
        break;
    }
    auto st = use(StatementId::SelectMember, key, member);
    if (!st->stepRow())
        return std::nullopt;
    return st->column(0);
}

void SqliteKeyValueStore::setMember(const std::string& key, const std::string& member,
                                    const std::string& jsonValue) {
    const std::string value = dumpCompact(parseJson(jsonValue).value_or(Json()));
    // The write lock is held from before the head is read, so another process cannot change the
    // value between the reading and the writing.
    transaction([&] {
        std::string text;
        const Head head = readHead(key, &text);
        if (!m_splitKeys.count(key)) {
            Json object = Json::object();
            if (auto parsed = head == Head::Text ? parseJson(text) : std::nullopt;
                parsed && parsed->is_object())
                object = std::move(*parsed);
            // The whole object is written again through set, whose transaction joins this one and
            // which also clears the key's search terms.
            object[member] = Json::parse(value);
            set(key, dumpCompact(object));
            return;
        }
        if (head != Head::Split) {
            // An absent, unreadable or non-object value counts as an empty object.
            const bool isObject =
                head == Head::Text && forEachObjectMember(text, [](std::string, std::string) {});
            // A value still held as text is turned into rows before the new member is added:
            // `{"a":1}` with b set to 2 ends as the rows a and b.
            writeSplit(key, isObject ? text : std::string("{}"));
        }
        upsertMember(key, member, value);
    });
}

// The stamp is stored just for a key that is already split into rows. Otherwise setMember does the
// work and the stamp is dropped; for a split key that call also creates the rows, so the next save
// keeps its stamp.
void SqliteKeyValueStore::setStampedMember(const std::string& key, const std::string& member,
                                           const std::string& compactJson,
                                           const std::string& stamp) {
    transaction([&] {
        if (!m_splitKeys.count(key) || readHead(key, nullptr) != Head::Split) {
            setMember(key, member, compactJson);
            return;
        }
        // The text goes in as given, without the parsing setMember does: the caller must pass
        // valid compact JSON.
        run(StatementId::UpsertStampedMember, key, member, compactJson, stamp);
    });
}

std::optional<std::string> SqliteKeyValueStore::memberStamp(const std::string& key,
                                                            const std::string& member) {
    if (!m_splitKeys.count(key))
        return std::nullopt;
    auto st = use(StatementId::SelectMemberStamp, key, member);
    if (!st->stepRow())
        return std::nullopt;
    return st->column(0);
}

// Returns false when the key is absent or its text is not an object, true once the members of a
// split key have been visited, even if there are none.
bool SqliteKeyValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return false;
    case Head::Text:
        return forEachObjectMember(
            text, [&](std::string name, std::string value) { member(name, value); });
    case Head::Split:
        break;
    }
    std::vector<std::pair<std::string, std::string>> page;
    sqlite3_int64 after = 0;
    for (;;) {
        page.clear();
        {
            // The rows are copied and the statement let go at the end of this block, before the
            // visitor runs, so a visitor may call the store again without disturbing a half-read
            // statement.
            auto st =
                use(StatementId::SelectMembersAfter, key, after, sqliteCodes::kMembersPerPage);
            while (st->stepRow()) {
                page.emplace_back(st->column(0), st->column(1));
                after = st->columnInt64(2);
            }
        }
        for (const auto& [name, value] : page)
            member(name, value);
        // A short page is the last. When the members fill two pages exactly, a third, empty one
        // ends the loop.
        if (page.size() < static_cast<std::size_t>(sqliteCodes::kMembersPerPage))
            return true;
    }
}

std::size_t SqliteKeyValueStore::memberCount(const std::string& key) {
    if (readHead(key, nullptr) != Head::Split)
        return KeyValueStore::memberCount(key);
    auto st = use(StatementId::CountMembers, key);
    st->step();
    return static_cast<std::size_t>(st->columnInt64(0));
}

// Members are taken from `next` one at a time until it returns false, so the whole object need not
// be in memory. If `next` throws, the transaction rolls back and the former value stays.
void SqliteKeyValueStore::setObject(const std::string& key,
                                    const std::function<bool(std::string&, std::string&)>& next) {
    if (!m_splitKeys.count(key)) {
        KeyValueStore::setObject(key, next);
        return;
    }
    transaction([&] {
        clearTerms(key);
        run(StatementId::DeleteMembers, key);
        run(StatementId::UpsertSplitHead, key);
        std::string name;
        std::string value;
        sqlite3_int64 seq = 0;
        while (next(name, value)) {
            // Numbers run from 1 in the order of arrival, the first increment turning 0 into 1.
            run(StatementId::InsertMemberAt, key, name, ++seq, value);
            // Emptied so that nothing of this member is carried into the next one.
            name.clear();
            value.clear();
        }
    });
}

} // namespace ravelune::store
