// Rebuilding the search terms of a key in the SQLite store: at once, or a few members a step.
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelune::store {

namespace {

// Of the writing after the reading, what the term rows take (the indexes take the rest), and how
// many rows are written between two reports.
constexpr double kTermRowsShare = 0.5;
constexpr std::size_t kTermRowsPerStep = 8192;

} // namespace

void SqliteKeyValueStore::beginTermsRebuild(const std::string& key, int layout) {
    transaction([&] {
        if (termsLayout(key) == layout)
            return;
        {
            auto st = use(StatementId::SelectRebuild, key);
            if (st->stepRow() && st->columnInt(0) == layout)
                return;
        }
        // The terms already there stay until their member is indexed again: searches find
        // them meanwhile.
        run(StatementId::UpsertRebuild, key, layout, std::int64_t(0), std::int64_t(0));
    });
}

std::optional<TermsRebuildStep> SqliteKeyValueStore::rebuildTermsStep(const std::string& key,
                                                                      int layout,
                                                                      const MemberTermsOf& termsOf,
                                                                      int atMost) {
    std::optional<TermsRebuildStep> step;
    // Read and written in one unit: a save of another connection comes before or after, never
    // between a record read and its terms written.
    transaction([&] {
        sqlite3_int64 after = 0;
        {
            auto st = use(StatementId::SelectRebuild, key);
            if (!st->stepRow() || st->columnInt(0) != layout)
                return;
            after = st->columnInt64(1);
            step = TermsRebuildStep{st->columnInt64(2), false};
        }
        std::vector<std::pair<std::string, std::string>> page;
        {
            auto st = use(StatementId::SelectMembersAfter, key, after, std::max(atMost, 1));
            while (st->stepRow()) {
                page.emplace_back(st->column(0), st->column(1));
                after = st->columnInt64(2);
            }
        }
        for (const auto& [name, value] : page) {
            if (const auto terms = termsOf(name, value)) {
                setMemberTerms(key, name, *terms);
                continue;
            }
            for (auto id : {StatementId::DeleteMemberSearch, StatementId::DeleteMemberTerms})
                run(id, key, name);
        }
        step->done += static_cast<std::int64_t>(page.size());
        step->finished = page.size() < static_cast<std::size_t>(std::max(atMost, 1));
        if (step->finished) {
            run(StatementId::DeleteRebuild, key);
            setTermsLayout(key, layout);
            return;
        }
        run(StatementId::UpsertRebuild, key, layout, after, step->done);
    });
    // The pages a step wrote are copied into the file here, on the rebuilding connection: a save
    // of another connection would otherwise find the log long and do that work itself.
    if (step)
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return step;
}

void SqliteKeyValueStore::rebuildTerms(const std::string& key, int layout,
                                       const MemberTermsOf& termsOf,
                                       const std::function<void(double)>& written) {
    // Term rows are written once all are known, in the order of the table (term, then member):
    // its tree then fills from left to right and comes out packed, which later searches read
    // faster too.
    struct TermRow {
        std::uint32_t at; // in termTexts
        std::uint32_t size;
        std::uint32_t member;
    };
    std::string termTexts;
    std::vector<std::string> members;
    std::vector<TermRow> termRows;
    auto term = [&](const TermRow& row) {
        return std::string_view(termTexts).substr(row.at, row.size);
    };
    transaction([&] {
        exec(sqliteSchema::kDropSearchIndexes);
        clearTerms(key);
        forEachMember(key, [&](const std::string& name, const std::string& value) {
            const auto terms = termsOf(name, value);
            if (!terms)
                return;
            run(StatementId::UpsertSearch, key, name, terms->rank, terms->summary);
            for (const std::string& text : terms->terms) {
                termRows.push_back({static_cast<std::uint32_t>(termTexts.size()),
                                    static_cast<std::uint32_t>(text.size()),
                                    static_cast<std::uint32_t>(members.size())});
                termTexts += text;
            }
            members.push_back(name);
        });
        std::sort(termRows.begin(), termRows.end(), [&](const TermRow& a, const TermRow& b) {
            if (const int order = term(a).compare(term(b)))
                return order < 0;
            return members[a.member] < members[b.member];
        });
        termRows.erase(std::unique(termRows.begin(), termRows.end(),
                                   [&](const TermRow& a, const TermRow& b) {
                                       return a.member == b.member && term(a) == term(b);
                                   }),
                       termRows.end());
        auto appending = use(StatementId::AppendTerm, key);
        Statement& append = *appending;
        written(0);
        for (std::size_t i = 0; i < termRows.size(); ++i) {
            append.bindStatic(2, term(termRows[i]));
            append.bindStatic(3, members[termRows[i].member]);
            append.step();
            append.rewind();
            if (i % kTermRowsPerStep == kTermRowsPerStep - 1)
                written(kTermRowsShare * double(i + 1) / double(termRows.size()));
        }
        written(kTermRowsShare);
        exec(sqliteSchema::kCreateSearchIndexes);
        setTermsLayout(key, layout);
        written(1);
    });
}

} // namespace ravelune::store
