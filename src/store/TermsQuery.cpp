#include "store/TermsQuery.h"

namespace ravelune::store::termsQuery {

std::string matchStatement(std::size_t prefixes, Plan plan, bool onlyMember) {
    const bool gathered = plan == Plan::Gathered && !onlyMember;
    auto range = [](const char* table, std::size_t i) {
        return std::string(" AND ")
            .append(table)
            .append(".term >= ?")
            .append(std::to_string(4 + 2 * i))
            .append(" AND ")
            .append(table)
            .append(".term < ?")
            .append(std::to_string(5 + 2 * i));
    };
    // Whether the member in `column` has a term for each prefix from the first given.
    auto hasTerms = [&](const char* column, std::size_t first) {
        std::string sql;
        for (std::size_t i = first; i < prefixes; ++i)
            sql.append(
                   " AND EXISTS (SELECT 1 FROM kv_search_term t WHERE t.key = ?1 AND t.member = ")
                .append(column)
                .append(range("t", i))
                .append(")");
        return sql;
    };
    std::string sql = "SELECT s.member, s.summary FROM kv_search s";
    sql +=
        plan == Plan::Walked ? " INDEXED BY kv_search_rank WHERE s.key = ?1" : " WHERE s.key = ?1";
    if (onlyMember)
        sql += " AND s.member = ?3";
    if (gathered && prefixes > 0) {
        // Checked on the term rows alone: only the members that match every prefix are then
        // looked up for their rank and summary.
        sql.append(" AND s.member IN (SELECT g.member FROM kv_search_term g WHERE g.key = ?1")
            .append(range("g", 0))
            .append(hasTerms("g.member", 1))
            .append(")");
    } else {
        sql += hasTerms("s.member", 0);
    }
    // The unary plus keeps the rank index out of the ordering: the planner would otherwise read
    // the members in its order to spare the sort, and test each against the gathered ones.
    sql += plan == Plan::Walked ? " ORDER BY s.rank DESC" : " ORDER BY +s.rank DESC";
    sql += " LIMIT ?2";
    return sql;
}

} // namespace ravelune::store::termsQuery
