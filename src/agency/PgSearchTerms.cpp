// Kept previous values and search terms of members in the agency store.
#include "agency/PgKeyValueStore.h"
#include "rules/Json.h"

#include <algorithm>

namespace ravelune::agency {

namespace {

// Past every UTF-8 text that begins with a given prefix.
constexpr char kAfterPrefix[] = "\xF4\x8F\xBF\xBF";
// Cuts the terms of a member given in one text: no term holds it.
constexpr char kTermSeparator = '\x1f';

} // namespace

// The value is parsed and written out again in compact form, so only well-formed JSON reaches the
// statement. Text that does not parse is kept as JSON null rather than refused.
void PgKeyValueStore::addPreviousValue(const std::string& key, const std::string& member,
                                       const std::string& jsonValue) {
    run(PgStatement::KeepPrevious, key, member, dumpCompact(parseJson(jsonValue).value_or(Json())));
}

std::vector<store::PreviousValue> PgKeyValueStore::previousValues(const std::string& key,
                                                                  const std::string& member) {
    const PgRows rows = run(PgStatement::SelectPrevious, key, member);
    std::vector<store::PreviousValue> values;
    for (int row = 0; row < rows.count(); ++row)
        values.push_back({rows.number(row, 0), rows.text(row, 1)});
    return values;
}

// An empty list returns before a transaction is opened. Otherwise the deletions share one
// transaction, so the list is removed as a whole.
void PgKeyValueStore::removePreviousValues(const std::string& key, const std::string& member,
                                           const std::vector<std::int64_t>& seqs) {
    if (seqs.empty())
        return;
    transaction([&] {
        for (const std::int64_t seq : seqs)
            run(PgStatement::DeletePreviousAt, key, member, seq);
    });
}

void PgKeyValueStore::setMemberTerms(const std::string& key, const std::string& member,
                                     const store::MemberTerms& terms) {
    std::string joined;
    // The terms travel as one text cut at kTermSeparator: "dupont" and "paris" are sent as
    // "dupont", the separator, "paris". A term that itself holds the separator would be cut in
    // two, so it is left out.
    for (const std::string& term : terms.terms) {
        if (term.find(kTermSeparator) != std::string::npos)
            continue;
        if (!joined.empty())
            joined += kTermSeparator;
        joined += term;
    }
    run(PgStatement::SetMemberTerms, key, member, terms.rank, terms.summary, joined);
}

// The layout and any rebuild mark go in the same transaction as the terms, so no recorded layout
// outlives the terms it describes. A rebuildTermsStep() that follows finds no mark and does
// nothing until beginTermsRebuild() sets one.
void PgKeyValueStore::clearTerms(const std::string& key) {
    transaction([&] {
        for (auto id : {PgStatement::DeleteSearch, PgStatement::DeleteTerms,
                        PgStatement::DeleteTermsLayout, PgStatement::DeleteRebuild})
            run(id, key);
    });
}

int PgKeyValueStore::termsLayout(const std::string& key) {
    return static_cast<int>(run(PgStatement::SelectTermsLayout, key).number(0, 0));
}

void PgKeyValueStore::setTermsLayout(const std::string& key, int layout) {
    run(PgStatement::UpsertTermsLayout, key, layout);
}

void PgKeyValueStore::beginTermsRebuild(const std::string& key, int layout) {
    transaction([&] {
        if (termsLayout(key) == layout)
            return;
        // A mark for the same layout means a rebuild is under way, and returning keeps its
        // position. A mark for another layout is overwritten with position 0 and count 0, so that
        // rebuild starts over.
        const PgRows marked = run(PgStatement::SelectRebuild, key);
        if (!marked.empty() && marked.number(0, 0) == layout)
            return;
        // The terms already there stay until their member is indexed again.
        run(PgStatement::UpsertRebuild, key, layout, 0, 0);
    });
}

// Indexes one page of members again and returns the progress, or nothing when no rebuild to this
// layout is marked. The mark holds the layout, the position of the last member handled and the
// count done. Page and mark are written in one transaction, so the next call resumes right after
// the last page recorded.
std::optional<store::TermsRebuildStep>
PgKeyValueStore::rebuildTermsStep(const std::string& key, int layout, const MemberTermsOf& termsOf,
                                  int atMost) {
    std::optional<store::TermsRebuildStep> step;
    // At least 1: with a page size of 0 the count of rows could never be below it, and the rebuild
    // would never finish.
    const int pageSize = std::max(atMost, 1);
    transaction([&] {
        const PgRows marked = run(PgStatement::SelectRebuild, key);
        if (marked.empty() || marked.number(0, 0) != layout)
            return;
        long long after = marked.number(0, 1);
        step = store::TermsRebuildStep{marked.number(0, 2), false};
        const PgRows page = run(PgStatement::SelectMembersAfter, key, after, pageSize);
        for (int row = 0; row < page.count(); ++row) {
            const std::string name = page.text(row, 0);
            after = page.number(row, 2);
            if (const auto terms = termsOf(name, page.text(row, 1))) {
                setMemberTerms(key, name, *terms);
                continue;
            }
            // No terms for this member means it must not be found, so what an earlier indexing
            // left is removed.
            for (auto id : {PgStatement::DeleteMemberSearch, PgStatement::DeleteMemberTerms})
                run(id, key, name);
        }
        step->done += page.count();
        // A short page is the last one. With pages of 100, 250 members finish on the third call
        // with 50 rows; 200 members also take a third call, which finds none.
        step->finished = page.count() < pageSize;
        if (step->finished) {
            run(PgStatement::DeleteRebuild, key);
            setTermsLayout(key, layout);
            return;
        }
        run(PgStatement::UpsertRebuild, key, layout, after, step->done);
    });
    return step;
}

// Looks for the exact member first, so that it leads the result whatever its rank, then fills up
// to the limit with the others. It is listed only if it has a term for each prefix too.
std::vector<store::MemberMatch>
PgKeyValueStore::findMembers(const std::string& key, const std::vector<std::string>& prefixes,
                             const std::string& exactMember, int limit) {
    if (prefixes.empty() || limit <= 0)
        return {};
    auto select = [&](const std::string* onlyMember, int atMost) {
        const std::string sql = pgSchema::findStatement(prefixes.size(), onlyMember != nullptr);
        // The order must follow findStatement(): key, limit, the only member if there is one, then
        // two texts per prefix. Two prefixes with an exact member make 7 values.
        PgConnection::Parameters values{key, std::to_string(atMost)};
        if (onlyMember)
            values.emplace_back(*onlyMember);
        for (const std::string& prefix : prefixes) {
            values.emplace_back(prefix);
            values.emplace_back(prefix + kAfterPrefix);
        }
        // The SQL text depends on both the number of prefixes and the presence of an only member,
        // so the name carries both: "f_2" and "f1_2" are different statements.
        const std::string name = (onlyMember ? "f1_" : "f_") + std::to_string(prefixes.size());
        ensureReady();
        const PgRows rows = m_connection.run(name, sql.c_str(), values);
        std::vector<store::MemberMatch> matches;
        for (int row = 0; row < rows.count(); ++row)
            matches.push_back({rows.text(row, 0), rows.text(row, 1)});
        return matches;
    };
    std::vector<store::MemberMatch> matches;
    if (!exactMember.empty())
        matches = select(&exactMember, 1);
    // One more than the limit is asked for because the exact member may come back here and be
    // dropped as a duplicate.
    for (store::MemberMatch& match : select(nullptr, limit + 1)) {
        if (static_cast<int>(matches.size()) >= limit)
            break;
        if (match.member != exactMember)
            matches.push_back(std::move(match));
    }
    return matches;
}

} // namespace ravelune::agency
