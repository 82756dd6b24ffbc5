// The kept previous values of members in the SQLite store.
#include "rules/Json.h"
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"

namespace ravelune::store {

void SqliteKeyValueStore::addPreviousValue(const std::string& key, const std::string& member,
                                           const std::string& jsonValue) {
    // Text that does not parse is kept as JSON null rather than refused.
    const std::string value = dumpCompact(parseJson(jsonValue).value_or(Json()));
    run(StatementId::KeepPrevious, key, member, value);
}

// Each value comes with its sequence number, which removePreviousValues takes to delete it.
std::vector<PreviousValue> SqliteKeyValueStore::previousValues(const std::string& key,
                                                               const std::string& member) {
    auto st = use(StatementId::SelectPrevious, key, member);
    std::vector<PreviousValue> values;
    while (st->stepRow())
        values.push_back({st->columnInt64(0), st->column(1)});
    return values;
}

void SqliteKeyValueStore::removePreviousValues(const std::string& key, const std::string& member,
                                               const std::vector<std::int64_t>& seqs) {
    // Leaving here avoids taking the write lock for nothing.
    if (seqs.empty())
        return;
    // One transaction for the whole list: if a deletion fails, the earlier ones are rolled back
    // with it.
    transaction([&] {
        for (const std::int64_t seq : seqs)
            run(StatementId::DeletePreviousAt, key, member, seq);
    });
}

} // namespace ravelune::store
