// Finding saved cases: what a query matches, in which order, and the index staying in step with
// the contract records through saves, whole-map writes and an older store opened.
#include "ManualClock.h"
#include "SqliteRows.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "store/ContratSearch.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/TermsQuery.h"
#include "store/WorkspaceData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Searches go through findContrats(), while the index itself is checked by reading the SQLite file
// directly. The last tests compare the ways of running one query, which may differ in speed but
// not in result or order.
class TestContratSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void exactReferenceFirstThenLatestSaved();
    void indexFollowsSavesAndWholeMapWrites();
    void olderStoreIsIndexedAgain();
    void rebuildWritesWhatSavesWrote();
    void plansUseTheirIndex_data();
    void plansUseTheirIndex();
    void plansFindWhatTheRankOrderFinds_data();
    void plansFindWhatTheRankOrderFinds();
};

namespace {

// A contract has one period here even when no period plate is given; its plate is then an empty
// string.
Json contratData(const QString& nom, const QString& immat, const QString& immatPeriode = {}) {
    Json data = Json::object();
    data[workspaceKeys::corrections] =
        Json{{rules::correctionKeys::nomSouscripteur, nom.toStdString()},
             {rules::correctionKeys::immatriculation, immat.toStdString()}};
    // Json::array makes the outer level a list whatever the braces hold, so a single period is
    // still stored as a list of one row.
    data[workspaceKeys::periodes] = Json::array({Json{
        {rules::periodes::TYPE, "auto"}, {rules::periodes::IMMAT, immatPeriode.toStdString()}}});
    return data;
}

// Splitting an empty text would give a list with one empty reference, so a search expected to find
// nothing is compared with QStringList{} instead.
QStringList refs(const char* spaced) {
    return QString::fromLatin1(spaced).split(QLatin1Char(' '));
}

struct SqliteStores {
    explicit SqliteStores(const QString& path) {
        auto owned = std::make_unique<ManualClock>();
        // Kept as a plain pointer because the stores own the clock; it must not be used after they
        // are gone.
        clock = owned.get();
        stores = std::make_unique<LocalStores>(LocalStores::openSqlite(path), std::move(owned));
    }
    void save(const QString& ref, const Json& data) {
        // The order of the results depends on the time of the save, so no two saves may share one.
        clock->advance(1000);
        stores->contrats().saveContrat(QStringLiteral("u"), ref, data, std::nullopt);
    }
    QStringList found(const QString& query) {
        QStringList refs;
        for (const ContratMatch& match : stores->contrats().findContrats(query, 50))
            refs << match.reference;
        return refs;
    }
    ManualClock* clock = nullptr;
    std::unique_ptr<LocalStores> stores;
};

// The index tables of the file, with the statements of their indexes, as text.
QStringList indexRows(const QString& path) {
    // The statements from sqlite_master are read too, so a missing or altered index shows as a
    // difference just as a missing row does.
    return sqliteRows(
        path,
        {
            "SELECT name, sql FROM sqlite_master WHERE tbl_name LIKE 'kv_search%' ORDER BY name",
            "SELECT key, member, rank, summary FROM kv_search ORDER BY key, member",
            "SELECT key, term, member FROM kv_search_term ORDER BY key, term, member",
            "SELECT key, layout FROM kv_search_layout ORDER BY key",
        });
}

// A store of `count` contracts, each saved a second after the previous one (ranks all differ),
// named from a few first names and surnames, with plates and references of a few kinds.
void fillStore(SqliteStores& s, int count) {
    const char* const noms[] = {"Dupont", "Martin", "Lefèvre", "Garcia", "Roux", "Blanc", "Girard"};
    const char* const prenoms[] = {"Claire", "Hélène", "Paul", "Jean-Pierre"};
    // One unit for all the saves spares a commit for each contract, which matters with 2000 of
    // them.
    s.stores->kv().transaction([&] {
        for (int i = 0; i < count; ++i) {
            // The three parts repeat at different intervals, which spreads their combinations. For
            // i = 5: first name 5 % 4 = 1, surname 5 / 4 % 7 = 1 and number 5, hence "Hélène
            // Martin 5".
            const QString nom = QStringLiteral("%1 %2 %3")
                                    .arg(QString::fromUtf8(prenoms[i % 4]))
                                    .arg(QString::fromUtf8(noms[i / 4 % 7]))
                                    .arg(i % 53);
            // The first letter changes with each contract and the second every 26. For i = 26 the
            // letters are A and B and the number 126, hence "AB-126-AA".
            const QString immat = QStringLiteral("%1%2-%3-AA")
                                      .arg(QChar(u'A' + i % 26))
                                      .arg(QChar(u'A' + i / 26 % 26))
                                      .arg(100 + i % 900);
            // For i = 5 this gives "AX-2020-10005". The second number has five digits throughout,
            // since i stays below 2000.
            s.save(QStringLiteral("AX-%1-%2").arg(2020 + i % 5).arg(10000 + i),
                   contratData(nom, immat));
        }
    });
}

// The members a statement of the given plan selects for the prefixes, at most 51.
QStringList selected(const QString& path, const std::string& sql,
                     const std::vector<std::string>& prefixes) {
    sqlite3* db = nullptr;
    // A separate read-only connection, so the statement runs on what has been committed and cannot
    // alter the store under test.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, keys::contrats, -1, SQLITE_TRANSIENT);
    // Parameter 2 is the limit. Parameter 3 is left unbound, which SQLite treats as NULL, and the
    // prefixes begin at 4.
    sqlite3_bind_int(st, 2, 51);
    std::vector<std::string> ends;
    // The bytes added are the UTF-8 form of U+10FFFF, the highest code point. The range from the
    // prefix up to this end therefore takes in the terms that begin with the prefix, and an index
    // can serve it.
    for (const std::string& prefix : prefixes)
        ends.push_back(prefix + "\xF4\x8F\xBF\xBF");
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        // Each prefix uses two parameters, its start and its end: 4 and 5 for the first, 6 and 7
        // for the second. The statements tested must number theirs in the same way.
        sqlite3_bind_text(st, int(4 + 2 * i), prefixes[i].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, int(5 + 2 * i), ends[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    QStringList members;
    while (sqlite3_step(st) == SQLITE_ROW)
        members << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return members;
}

// The plan SQLite chooses for a statement, one step a line.
QStringList queryPlan(const QString& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // EXPLAIN QUERY PLAN does not run the statement, so its parameters can stay unbound.
    sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr);
    QStringList steps;
    // Column 3 holds the readable description of the step; the columns before it only place the
    // step in the plan's tree.
    while (sqlite3_step(st) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return steps;
}

// The statement every search used before the plans were told apart: the members of the first
// prefix gathered, but the rank index free to drive the ordering.
std::string rankOrderedStatement(std::size_t prefixes) {
    // Serves as the reference for the newer plans: same parameters and same order, but a different
    // way of reaching the rows.
    std::string sql = "SELECT s.member, s.summary FROM kv_search s WHERE s.key = ?1";
    for (std::size_t i = 0; i < prefixes; ++i) {
        // Gives "?4" and "?5" for the first prefix, then "?6" and "?7", the numbers that
        // selected() binds.
        const std::string from = std::string(1, '?').append(std::to_string(4 + 2 * i));
        const std::string to = std::string(1, '?').append(std::to_string(5 + 2 * i));
        sql += i == 0 ? " AND s.member IN (SELECT member FROM kv_search_term WHERE key = ?1 AND "
                        "term >= " +
                            from + " AND term < " + to + ")"
                      : " AND EXISTS (SELECT 1 FROM kv_search_term t WHERE t.key = ?1 AND "
                        "t.member = s.member AND t.term >= " +
                            from + " AND t.term < " + to + ")";
    }
    // Sorting by falling rank puts the latest save first, so the limit cuts off the oldest
    // matches.
    return sql + " ORDER BY s.rank DESC LIMIT ?2";
}

} // namespace

// Together the rows set the rule: case, accents and separators do not count, every word of the
// query must match, and a match must start at the beginning of a term.
void TestContratSearch::matches_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    // The case: "AX-2024-117", "Hélène Le Bœuf-Durand", plate "ab-123-cd", a period's "EF 456 GH".
    QTest::newRow("reference prefix") << QStringLiteral("ax20") << true;
    QTest::newRow("reference with its dash") << QStringLiteral("AX-2024-1") << true;
    // The year stands inside the reference, not at its start, so it does not match.
    QTest::newRow("reference middle") << QStringLiteral("2024") << false;
    QTest::newRow("first name without accent") << QStringLiteral("helene") << true;
    QTest::newRow("name upper case, accent") << QStringLiteral("HÉL") << true;
    QTest::newRow("later word of the name") << QStringLiteral("durand") << true;
    // The ligature in the stored name is spelled out as two letters, so it can be typed on a plain
    // keyboard.
    QTest::newRow("ligature word") << QStringLiteral("boeuf") << true;
    QTest::newRow("compound typed whole") << QStringLiteral("boeuf-dur") << true;
    // "lene" is only the end of the first name.
    QTest::newRow("middle of a word") << QStringLiteral("lene") << false;
    QTest::newRow("plate with dashes") << QStringLiteral("AB-123") << true;
    QTest::newRow("plate without dashes") << QStringLiteral("ab123c") << true;
    // Read as separate words, "123" would begin no term, so the spaced query has to be tried as
    // one plate as well.
    QTest::newRow("plate with spaces") << QStringLiteral("ab 123") << true;
    QTest::newRow("period plate spaced") << QStringLiteral("ef456") << true;
    // Joined, this is "ab12cd", which is not the beginning of "ab123cd".
    QTest::newRow("plate spaced, a part missing") << QStringLiteral("ab 12 cd") << false;
    QTest::newRow("plate middle") << QStringLiteral("123cd") << false;
    // Each word may match a different field: the surname for one, the plate for the other.
    QTest::newRow("two words, both match") << QStringLiteral("dur ab12") << true;
    QTest::newRow("two words, one misses") << QStringLiteral("dur zz") << false;
    // Nothing is left once the separators are removed, and an empty query must find no case rather
    // than every one.
    QTest::newRow("nothing to search") << QStringLiteral(" - ") << false;
}

void TestContratSearch::matches() {
    QFETCH(QString, query);
    QFETCH(bool, found);
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("m.sqlite3")));
    s.save(QStringLiteral("AX-2024-117"),
           contratData(QStringLiteral("Hélène Le Bœuf-Durand"), QStringLiteral("ab-123-cd"),
                       QStringLiteral("EF 456 GH")));
    // A second case that no query should return. Its reference does begin with "zz", so the query
    // "dur zz" has a match for each word, but in two different cases, and must still find nothing.
    s.save(QStringLiteral("ZZZ1"),
           contratData(QStringLiteral("Autre"), QStringLiteral("XY-999-XY")));
    QCOMPARE(s.found(query), found ? QStringList{QStringLiteral("AX-2024-117")} : QStringList{});
}

void TestContratSearch::exactReferenceFirstThenLatestSaved() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("r.sqlite3")));
    // Saved first, so by date alone this case would come last; only its exact reference can bring
    // it to the front.
    s.save(QStringLiteral("MART"), contratData(QStringLiteral("Paul Roux"), {}));
    s.save(QStringLiteral("B1"), contratData(QStringLiteral("Anne Martin"), {}));
    s.save(QStringLiteral("B2"), contratData(QStringLiteral("Martine Petit"), {}));
    s.save(QStringLiteral("B3"), contratData(QStringLiteral("Jo Martinez"), {}));
    // The first three letters after the exact match are shared by Martin, Martine and Martinez, so
    // those follow from the latest save to the earliest.
    QCOMPARE(s.found(QStringLiteral("mart")), (refs("MART B3 B2 B1")));
    s.save(QStringLiteral("B1"), contratData(QStringLiteral("Anne Martin"), {}));
    // Saving B1 again, unchanged, makes it the latest. The case MART is gone from the list,
    // because its reference is shorter than the query.
    QCOMPARE(s.found(QStringLiteral("martin")), (refs("B1 B3 B2")));
    const auto shown = s.stores->contrats().findContrats(QStringLiteral("B1"), 5);
    QCOMPARE(shown.size(), 1U);
    QCOMPARE(shown[0].nom, QStringLiteral("Anne Martin"));
}

void TestContratSearch::indexFollowsSavesAndWholeMapWrites() {
    QTemporaryDir dir;
    SqliteStores s(dir.filePath(QStringLiteral("s.sqlite3")));
    // Even a new store without contracts is not current until a rebuild has recorded the layout of
    // its terms.
    QVERIFY(!s.stores->contrats().indexIsCurrent());
    s.stores->contrats().rebuildIndex();
    QVERIFY(s.stores->contrats().indexIsCurrent());
    s.save(QStringLiteral("C1"),
           contratData(QStringLiteral("Dupont"), QStringLiteral("AA-111-AA")));
    s.save(QStringLiteral("C1"),
           contratData(QStringLiteral("Durand"), QStringLiteral("AA-111-AA")));
    // The second save of C1 has to remove the old name as well as add the new one.
    QCOMPARE(s.found(QStringLiteral("dupont")), QStringList{});
    QCOMPARE(s.found(QStringLiteral("durand")), refs("C1"));

    // A whole map written at once (a restored backup) drops the index until it is rebuilt.
    KeyValueStore& kv = s.stores->kv();
    // Copied before the removal, since the same text is written back afterwards.
    const std::string map = *kv.get(keys::contrats);
    kv.remove(keys::contrats);
    // Removing the records removes their terms, so the search does not return a contract that no
    // longer exists.
    QCOMPARE(s.found(QStringLiteral("durand")), QStringList{});
    kv.set(keys::contrats, map);
    QVERIFY(!s.stores->contrats().indexIsCurrent());
    QCOMPARE(s.found(QStringLiteral("durand")), QStringList{});
    s.stores->contrats().rebuildIndex();
    QVERIFY(s.stores->contrats().indexIsCurrent());
    QCOMPARE(s.found(QStringLiteral("aa111")), refs("C1"));

    // Written member by member, as a backup is restored: dropped the same way.
    const std::string c1 = *kv.getMember(keys::contrats, "C1");
    // The store calls the function below repeatedly, and each call supplies one member until it
    // returns false. This flag makes the first call give C1 and the second end the map.
    bool given = false;
    kv.setObject(keys::contrats, [&](std::string& member, std::string& value) {
        if (given)
            return false;
        member = "C1";
        value = c1;
        // Sets the flag and returns true in one go, which tells the store that a member was
        // supplied.
        return given = true;
    });
    QVERIFY(!s.stores->contrats().indexIsCurrent());
    QCOMPARE(s.found(QStringLiteral("durand")), QStringList{});
    s.stores->contrats().rebuildIndex();
    QCOMPARE(s.found(QStringLiteral("durand")), refs("C1"));
}

void TestContratSearch::olderStoreIsIndexedAgain() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.sqlite3"));
    {
        SqliteStores s(path);
        for (int i = 0; i < 5; ++i)
            s.save(QStringLiteral("OLD%1").arg(i), contratData(QStringLiteral("Lefèvre"), {}));
    }
    {
        // The file as the program before the index left it.
        sqlite3* db = nullptr;
        // Opened with SQLite alone, after the inner scope above closed the store, so that nothing
        // but these statements shapes the file.
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "DROP TABLE kv_search; DROP TABLE kv_search_term; "
                              "DROP TABLE kv_search_layout; DROP TABLE kv_search_rebuild; "
                              "ALTER TABLE kv_member DROP COLUMN stamp; "
                              "PRAGMA user_version = 2;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Closed before the store opens the file again, so that its upgrade meets no other
        // connection.
        sqlite3_close(db);
    }
    SqliteStores s(path);
    // Opening recreates what is needed for the index, but the five contracts still have no terms,
    // so it must not pass for current.
    QVERIFY(!s.stores->contrats().indexIsCurrent());
    std::vector<std::pair<int, int>> steps;
    s.stores->contrats().rebuildIndex(
        [&](int done, int total) { steps.emplace_back(done, total); });
    // Progress starts at zero before the first contract and ends with the full total; the reports
    // in between are left free.
    QCOMPARE(steps.front(), std::make_pair(0, 5));
    QCOMPARE(steps.back(), std::make_pair(5, 5));
    QCOMPARE(s.found(QStringLiteral("lefe")).size(), 5);
    QCOMPARE(s.found(QStringLiteral("old3")), refs("OLD3"));
}

void TestContratSearch::rebuildWritesWhatSavesWrote() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.sqlite3"));
    SqliteStores s(path);
    // Makes the index of the empty store current, so that what follows is written by the saves
    // alone.
    s.stores->contrats().rebuildIndex();
    s.save(QStringLiteral("AX-2024-117"),
           contratData(QStringLiteral("Hélène Le Bœuf-Durand"), QStringLiteral("ab-123-cd"),
                       QStringLiteral("EF 456 GH")));
    // Quotes, a backslash and a ligature test how the text is read back from JSON. The two plates
    // differ only in case and outer spaces.
    s.save(QStringLiteral("B2"), contratData(QStringLiteral(R"(Jo "le \ Gros" Œuvre)"),
                                             QStringLiteral(" xy-1 "), QStringLiteral("XY-1")));
    Json odd = contratData(QStringLiteral("Anne"), {}, QStringLiteral("GH-1"));
    // The next three lines add a text among the periods, a plate that is a number, and a date. A
    // save and a rebuild may meet such data, and both must treat it alike.
    odd[workspaceKeys::periodes].push_back("pas une ligne");
    odd[workspaceKeys::periodes].push_back(Json{{rules::periodes::IMMAT, 12}});
    // The instant is given in UTC, and in a zone two hours ahead it is already 1 April. The day
    // thus depends on the zone, so saving and rebuilding must use the same one.
    odd["dateEffet"] = "2026-03-31T22:00:00.000Z";
    s.save(QStringLiteral("C3"), odd);
    // The data is a list instead of an object, so neither a name nor a plate can be read from it.
    s.save(QStringLiteral("D4"), Json::array());
    const QStringList saved = indexRows(path);
    // This index starts with the key and the member, so it can tell quickly whether one given
    // contract has a term in a range.
    QVERIFY(saved.contains(QStringLiteral(
        "kv_search_term_member|CREATE INDEX kv_search_term_member ON kv_search_term (key, member, "
        "term)")));

    s.stores->contrats().rebuildIndex();
    // Equality covers members, ranks, summaries, terms and table definitions, so the rebuild must
    // also keep the order of the saves.
    QCOMPARE(indexRows(path), saved);
    // A save then replaces the terms of its contract only.
    s.save(QStringLiteral("B2"), contratData(QStringLiteral("Paul"), {}));
    QCOMPARE(s.found(QStringLiteral("gros")), QStringList{});
    QCOMPARE(s.found(QStringLiteral("paul")), refs("B2"));
    // The save of B2 must leave the terms of C3 alone, including the plate that stands beside the
    // odd periods.
    QCOMPARE(s.found(QStringLiteral("gh1")), refs("C3"));
    // Writing only the terms that changed leaves what a rebuild writes.
    s.save(QStringLiteral("AX-2024-117"),
           contratData(QStringLiteral("Hélène Le Bœuf"), QStringLiteral("ab-123-cd"),
                       QStringLiteral("IJ 789 KL")));
    // That save dropped a surname and a period plate, added another plate and kept the rest, so it
    // had terms to remove, to insert and to leave in place.
    const QStringList resaved = indexRows(path);
    s.stores->contrats().rebuildIndex();
    QCOMPARE(indexRows(path), resaved);
}

void TestContratSearch::plansUseTheirIndex_data() {
    QTest::addColumn<int>("plan");
    QTest::addColumn<int>("prefixes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // This plan finds the members by their terms first, fetches each one's row by its key, and
    // sorts at the end. The texts are SQLite's own wording, which may change from one release to
    // another.
    const QStringList gathered{
        QStringLiteral("SEARCH s USING INDEX sqlite_autoindex_kv_search_1 (key=? AND member=?)"),
        QStringLiteral("SEARCH g USING PRIMARY KEY (key=? AND term>? AND term<?)"),
        QStringLiteral("USE TEMP B-TREE FOR ORDER BY")};
    // The rank index must stay unused: following it would mean walking through contracts that do
    // not match.
    QTest::newRow("gathered, one prefix") << int(termsQuery::Plan::Gathered) << 1 << gathered
                                          << QStringList{QStringLiteral("kv_search_rank")};
    // The second prefix is tested contract by contract on those the first one gave; the covering
    // index answers without touching the table.
    QTest::newRow("gathered, two prefixes")
        << int(termsQuery::Plan::Gathered) << 2
        << (QStringList(gathered) << QStringLiteral(
                "SEARCH t USING COVERING INDEX kv_search_term_member (key=? AND "
                "member=? AND term>? AND term<?)"))
        << QStringList{QStringLiteral("kv_search_rank")};
    // This plan goes through the contracts from the latest save on and tests each one. The index
    // already supplies the order, so a sort would show that it is not being used as meant.
    QTest::newRow("walked") << int(termsQuery::Plan::Walked) << 2
                            << QStringList{QStringLiteral(
                                   "SEARCH s USING INDEX kv_search_rank (key=?)")}
                            << QStringList{QStringLiteral("TEMP B-TREE")};
}

void TestContratSearch::plansUseTheirIndex() {
    QFETCH(int, plan);
    QFETCH(int, prefixes);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.sqlite3"));
    SqliteStores s(path);
    s.stores->contrats().rebuildIndex();
    // The contracts give the statement real rows and indexes to be planned against; their content
    // is not looked at here.
    fillStore(s, 300);
    const QStringList steps = queryPlan(
        path, termsQuery::matchStatement(std::size_t(prefixes), termsQuery::Plan(plan), false));
    // An expected step must equal a whole line of the plan, whereas an absent one is searched for
    // as part of a line. A failure prints the whole plan.
    for (const QString& step : expected)
        QVERIFY2(steps.contains(step), qPrintable(steps.join(u'\n')));
    for (const QString& text : absent)
        QVERIFY2(steps.filter(text).isEmpty(), qPrintable(steps.join(u'\n')));
}

void TestContratSearch::plansFindWhatTheRankOrderFinds_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("found");
    // The results stop at the limit of 51: first names alone give 500 contracts beginning with
    // "c", every fourth one being a Claire.
    QTest::newRow("one letter, every contract") << QStringLiteral("c") << 51;
    QTest::newRow("a first name, a quarter") << QStringLiteral("helene") << 51;
    QTest::newRow("an old reference") << QStringLiteral("ax-2020-10005") << 1;
    // The year 2021 needs i % 5 = 1, and "1001" needs i from 10 to 19, which leaves 11 and 16.
    QTest::newRow("references of a year") << QStringLiteral("ax-2021-1001") << 2;
    // Plates starting with AB belong to i = 26, 702 and 1378, with the numbers 126, 802 and 578;
    // only the first continues with 1.
    QTest::newRow("a plate") << QStringLiteral("ab1") << 1;
    QTest::newRow("nothing") << QStringLiteral("zzz") << 0;
    // Claire and Dupont meet at every 28th contract, 72 in all, so this row also reaches the
    // limit.
    QTest::newRow("two common words") << QStringLiteral("claire dup") << 51;
    // Roux needs i % 28 from 16 to 19 and the number needs i % 53 = 52. Below 2000 both hold for
    // 158, 635, 688, 1165 and 1642.
    QTest::newRow("two words, few together") << QStringLiteral("roux 52") << 5;
    // Every plate beginning with AB is a Paul's.
    QTest::newRow("two words, none together") << QStringLiteral("helene ab") << 0;
}

void TestContratSearch::plansFindWhatTheRankOrderFinds() {
    QFETCH(QString, query);
    QFETCH(int, found);
    // The directory and the store are static so that the 2000 contracts are saved once for all the
    // rows. The directory is created first and so destroyed last, after the store has closed its
    // file.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.sqlite3"));
    static SqliteStores s = [&] {
        SqliteStores made(path);
        // Rebuilt while still empty, so that each save afterwards writes its own terms.
        made.stores->contrats().rebuildIndex();
        fillStore(made, 2000);
        return made;
    }();
    std::vector<std::string> prefixes = contratSearch::queryPrefixes(query);
    const QStringList expected = selected(path, rankOrderedStatement(prefixes.size()), prefixes);
    // Checks the reference statement against the counts worked out by hand first; otherwise
    // statements that all found nothing would agree with one another.
    QCOMPARE(expected.size(), found);
    // The comparison is of ordered lists, so both plans must select the same contracts and also
    // return them in the same order.
    for (const auto plan : {termsQuery::Plan::Gathered, termsQuery::Plan::Walked})
        QCOMPARE(selected(path, termsQuery::matchStatement(prefixes.size(), plan, false), prefixes),
                 expected);
    // The search itself, whichever plan it took, with the exact reference first.
    QStringList listed;
    // Asks for 51, the limit bound in selected(), so that both lists are cut at the same place.
    for (const ContratMatch& match : s.stores->contrats().findContrats(query, 51))
        listed << match.reference;
    // Compared for a single prefix only. An exact reference moves to the front, but here the one
    // query that is a whole reference has just one result, so the order by rank still holds.
    if (prefixes.size() == 1 && !expected.isEmpty())
        QCOMPARE(listed.mid(0, found), expected.mid(0, found));
}

QTEST_GUILESS_MAIN(TestContratSearch)
#include "tst_contrat_search.moc"
