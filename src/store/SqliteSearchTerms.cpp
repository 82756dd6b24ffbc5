// Search terms of members in the SQLite store, and the search over them.
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"
#include "store/TermsQuery.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ravelune::store {

namespace {

// Terms counted at most for a prefix when choosing how to find the matches: beyond, the prefix
// is taken as too common to gather its members (a first letter).
constexpr int kCountAtMost = 20'000;
// What checking one member read in rank order costs, for one gathered by the term table.
constexpr double kWalkedPerGathered = 0.6;
// Past every UTF-8 text that begins with a given prefix.
constexpr char kAfterPrefix[] = "\xF4\x8F\xBF\xBF";

} // namespace

void SqliteKeyValueStore::setMemberTerms(const std::string& key, const std::string& member,
                                         const MemberTerms& terms) {
    // Most saves change no indexed field: only the terms that changed are written, each a
    // random place of a large tree.
    std::vector<std::string> wanted = terms.terms;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    transaction([&] {
        run(StatementId::UpsertSearch, key, member, terms.rank, terms.summary);
        std::vector<std::string> stored;
        {
            auto st = use(StatementId::SelectMemberTerms, key, member);
            while (st->stepRow())
                stored.push_back(st->column(0));
        }
        std::sort(stored.begin(), stored.end());
        std::vector<std::string> going;
        std::set_difference(stored.begin(), stored.end(), wanted.begin(), wanted.end(),
                            std::back_inserter(going));
        std::vector<std::string> coming;
        std::set_difference(wanted.begin(), wanted.end(), stored.begin(), stored.end(),
                            std::back_inserter(coming));
        for (const std::string& term : going)
            run(StatementId::DeleteTerm, key, term, member);
        for (const std::string& term : coming)
            run(StatementId::InsertTerm, key, term, member);
    });
}

void SqliteKeyValueStore::clearTerms(const std::string& key) {
    transaction([&] {
        for (auto id : {StatementId::DeleteSearch, StatementId::DeleteTerms,
                        StatementId::DeleteTermsLayout, StatementId::DeleteRebuild})
            run(id, key);
    });
}

int SqliteKeyValueStore::termsLayout(const std::string& key) {
    auto st = use(StatementId::SelectTermsLayout, key);
    return st->stepRow() ? st->columnInt(0) : 0;
}

void SqliteKeyValueStore::setTermsLayout(const std::string& key, int layout) {
    run(StatementId::UpsertTermsLayout, key, layout);
}

std::vector<MemberMatch> SqliteKeyValueStore::findMembers(const std::string& key,
                                                          const std::vector<std::string>& prefixes,
                                                          const std::string& exactMember,
                                                          int limit) {
    if (prefixes.empty() || limit <= 0)
        return {};
    // The members of the rarest prefix can be gathered and sorted, at a cost that follows their
    // count; or the members can be read in rank order until enough match, at a cost that follows
    // how many must be read, guessed from how common each prefix is. The cheaper is taken: a
    // rare prefix is gathered, a first letter walked.
    std::size_t rarest = 0;
    int rarestCount = kCountAtMost;
    double sharedBy = 1;
    const double members = std::max<double>(1, estimateSearchRows());
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const int count = countTerms(key, prefixes[i]);
        sharedBy *= std::min(1.0, count / members);
        if (count < rarestCount) {
            rarestCount = count;
            rarest = i;
        }
    }
    const double walked = sharedBy > 0 ? std::min(members, (limit + 1) / sharedBy) : members;
    const bool byRank = rarestCount >= kCountAtMost || kWalkedPerGathered * walked < rarestCount;
    std::vector<std::string> ordered = prefixes;
    std::swap(ordered[0], ordered[rarest]);
    std::vector<MemberMatch> matches;
    if (!exactMember.empty())
        matches = selectMatches(key, ordered, false, &exactMember, 1);
    for (MemberMatch& match : selectMatches(key, ordered, byRank, nullptr, limit + 1)) {
        if (static_cast<int>(matches.size()) >= limit)
            break;
        if (match.member != exactMember)
            matches.push_back(std::move(match));
    }
    return matches;
}

int SqliteKeyValueStore::countTerms(const std::string& key, const std::string& prefix) {
    auto st = use(StatementId::CountTermsFrom, key, prefix, prefix + kAfterPrefix, kCountAtMost);
    st->step();
    return st->columnInt(0);
}

std::int64_t SqliteKeyValueStore::estimateSearchRows() {
    auto st = use(StatementId::EstimateSearchRows);
    st->step();
    return st->columnInt64(0);
}

std::vector<MemberMatch>
SqliteKeyValueStore::selectMatches(const std::string& key, const std::vector<std::string>& prefixes,
                                   bool byRank, const std::string* onlyMember, int limit) {
    const std::string sql = termsQuery::matchStatement(
        prefixes.size(), byRank ? termsQuery::Plan::Walked : termsQuery::Plan::Gathered,
        onlyMember != nullptr);
    Statement st(m_db, sql.c_str());
    st.bind(1, key);
    st.bind(2, limit);
    if (onlyMember)
        st.bind(3, *onlyMember);
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        st.bind(static_cast<int>(4 + 2 * i), prefixes[i]);
        st.bind(static_cast<int>(5 + 2 * i), prefixes[i] + kAfterPrefix);
    }
    std::vector<MemberMatch> matches;
    while (st.stepRow())
        matches.push_back({st.column(0), st.column(1)});
    return matches;
}

} // namespace ravelune::store
