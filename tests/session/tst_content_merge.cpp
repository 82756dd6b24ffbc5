/*
 * Checks a three-way merge of JSON contents, in which a common base, this workstation's version
 * and the other's give one merged content plus a list of fields changed two ways. A table-driven
 * test feeds it small trios and compares the merged text and the conflict paths. A second test
 * merges one trio twice: first without choices, to learn the conflict paths, then with a side
 * chosen for each of those paths. The second call takes all three versions again, because a merge
 * is computed afresh from its inputs and does not resume from the first result.
 */
#include "session/ContentMerge.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// Only wraps the literal in bytes. The JSON is parsed later, in mergesFieldByField, so the table
// columns can hold a plain Qt type.
QByteArray parsed(const char* text) {
    return QByteArray(text);
}

// The tests compare these dumps instead of the JSON values, so a failing QCOMPARE prints both
// texts.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}

// Keeps the order in which the merge lists its conflicts, so the expected lists depend on order as
// well as on content.
QStringList conflictPaths(const ContentMerge& merge) {
    QStringList paths;
    for (const FieldConflict& conflict : merge.conflicts)
        paths << conflict.path;
    return paths;
}

} // namespace

class TestContentMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: the common version, this workstation's and the other's, then the merged
    // content and the fields left for the broker to settle.
    void mergesFieldByField_data() {
        // Names and types must match the QFETCH lines of mergesFieldByField, which looks the
        // columns up by name at run time.
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("mine");
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QByteArray>("merged");
        QTest::addColumn<QStringList>("conflicts");

        // Each side differs from the base in one field, so "a b" comes from mine and "0.85" from
        // theirs.
        QTest::newRow("comment here, coefficient there")
            << parsed(R"({"commentaire":"a","corrections":{"crm_declare":"0.90"}})")
            << parsed(R"({"commentaire":"a b","corrections":{"crm_declare":"0.90"}})")
            << parsed(R"({"commentaire":"a","corrections":{"crm_declare":"0.85"}})")
            << parsed(R"({"commentaire":"a b","corrections":{"crm_declare":"0.85"}})")
            << QStringList{};
        // Both changes lie inside "corrections", which must therefore be merged key by key and not
        // taken whole from one side.
        QTest::newRow("two form fields of one record")
            << parsed(R"({"corrections":{"date_permis":"","nom_souscripteur":""}})")
            << parsed(R"({"corrections":{"date_permis":"01/02/2003","nom_souscripteur":""}})")
            << parsed(R"({"corrections":{"date_permis":"","nom_souscripteur":"DUPONT Jean"}})")
            << parsed(
                   R"({"corrections":{"date_permis":"01/02/2003","nom_souscripteur":"DUPONT Jean"}})")
            << QStringList{};
        QTest::newRow("the same change on both sides is no conflict")
            << parsed(R"({"commentaire":"a"})") << parsed(R"({"commentaire":"b"})")
            << parsed(R"({"commentaire":"b"})") << parsed(R"({"commentaire":"b"})")
            << QStringList{};
        // From "0.90" one side went to "0.85" and the other to "0.80". The merged content is still
        // complete, holding "0.85", while the path tells that a choice is pending.
        QTest::newRow("one field two ways keeps this side's until settled")
            << parsed(R"({"corrections":{"crm_declare":"0.90"}})")
            << parsed(R"({"corrections":{"crm_declare":"0.85"}})")
            << parsed(R"({"corrections":{"crm_declare":"0.80"}})")
            << parsed(R"({"corrections":{"crm_declare":"0.85"}})")
            << QStringList{QStringLiteral("corrections/crm_declare")};
        // Row 0 changed here and row 2 there. Matching by index keeps both edits and leaves the
        // list at three rows.
        QTest::newRow("period rows by position")
            << parsed(R"({"periodes":[{"debut":""},{"debut":""},{"debut":""}]})")
            << parsed(R"({"periodes":[{"debut":"01/01/2020"},{"debut":""},{"debut":""}]})")
            << parsed(R"({"periodes":[{"debut":""},{"debut":""},{"debut":"01/01/2018"}]})")
            << parsed(
                   R"({"periodes":[{"debut":"01/01/2020"},{"debut":""},{"debut":"01/01/2018"}]})")
            << QStringList{};
        // The path stops at "periodes/0" and does not name "fin": a row in conflict is settled as
        // a whole.
        QTest::newRow("one period row two ways") << parsed(R"({"periodes":[{"fin":""}]})")
                                                 << parsed(R"({"periodes":[{"fin":"01/01/2021"}]})")
                                                 << parsed(R"({"periodes":[{"fin":"31/12/2020"}]})")
                                                 << parsed(R"({"periodes":[{"fin":"01/01/2021"}]})")
                                                 << QStringList{QStringLiteral("periodes/0")};
        // Both sides hold a different claim at index 1, which would be a clash if claims were
        // matched like period rows. Here both count as additions: this side's comes first, then
        // the other's, giving three claims.
        QTest::newRow("a claim added on each side keeps both")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"date":"01/01/2020"}]}})")
            << parsed(
                   R"({"corrections":{"sinistres_saisis":[{"date":"01/01/2020"},{"date":"02/02/2021"}]}})")
            << parsed(
                   R"({"corrections":{"sinistres_saisis":[{"date":"01/01/2020"},{"date":"03/03/2022"}]}})")
            << parsed(
                   R"({"corrections":{"sinistres_saisis":[{"date":"01/01/2020"},{"date":"02/02/2021"},{"date":"03/03/2022"}]}})")
            << QStringList{};
        QTest::newRow("the same claim added on both sides is kept once")
            << parsed(R"({"corrections":{"sinistres_saisis":[]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"date":"02/02/2021"}]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"date":"02/02/2021"}]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"date":"02/02/2021"}]}})")
            << QStringList{};
        // An edit against a removal is a conflict on the claim's index, and the edited claim stays
        // in the list until the choice is made.
        QTest::newRow("a claim removed there and edited here")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"resp":"0%"}]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"resp":"50%"}]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[]}})")
            << parsed(R"({"corrections":{"sinistres_saisis":[{"resp":"50%"}]}})")
            << QStringList{QStringLiteral("corrections/sinistres_saisis/0")};
        // The base has neither key, so a key found on one side only counts as added there.
        QTest::newRow("a member only the other side created")
            << parsed(R"({})") << parsed(R"({"commentaire":"ici"})")
            << parsed(R"({"corrections":{"crm_declare":"1.25"}})")
            << parsed(R"({"commentaire":"ici","corrections":{"crm_declare":"1.25"}})")
            << QStringList{};
        // The text is valid JSON, a string, so parsing succeeds. Read as {}, this side appears to
        // have removed "commentaire"; the other side left it at "a", so the removal stands without
        // conflict.
        QTest::newRow("a damaged side is merged as an empty content")
            << parsed(R"({"commentaire":"a"})") << parsed(R"("not an object")")
            << parsed(R"({"commentaire":"a"})") << parsed(R"({})") << QStringList{};
    }
    void mergesFieldByField() {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, mine);
        QFETCH(QByteArray, theirs);
        QFETCH(QByteArray, merged);
        QFETCH(QStringList, conflicts);

        const ContentMerge merge =
            mergeContent(Json::parse(base.toStdString()), Json::parse(mine.toStdString()),
                         Json::parse(theirs.toStdString()));
        // The expected text is parsed and dumped again, so spacing in the table's literals does
        // not matter.
        QCOMPARE(dumped(merge.merged), dumped(Json::parse(merged.toStdString())));
        QCOMPARE(conflictPaths(merge), conflicts);
    }

    // The broker's choice goes back into the same merge: the chosen side's value lands, the
    // conflict is no longer listed, and the fields merged around it are unchanged.
    void choicesSettleConflicts() {
        // Two fields clash: "commentaire", changed on both sides, and claim 0, edited here and
        // removed there. The coefficient changed only here and claim 1 was only removed there, so
        // these two must merge without a choice.
        const Json base = Json::parse(R"({"commentaire":"a","corrections":{"crm_declare":"0.90",
            "sinistres_saisis":[{"resp":"0%"},{"resp":"0%"}]}})");
        const Json mine = Json::parse(R"({"commentaire":"mine","corrections":{"crm_declare":"0.85",
            "sinistres_saisis":[{"resp":"50%"},{"resp":"0%"}]}})");
        const Json theirs =
            Json::parse(R"({"commentaire":"theirs","corrections":{"crm_declare":"0.90",
            "sinistres_saisis":[]}})");

        const ContentMerge first = mergeContent(base, mine, theirs);
        QCOMPARE(conflictPaths(first),
                 (QStringList{QStringLiteral("commentaire"),
                              QStringLiteral("corrections/sinistres_saisis/0")}));
        // A reference into first.conflicts, valid while first lives. The check above guarantees
        // that the list is not empty and starts with "commentaire".
        const FieldConflict& comment = first.conflicts.front();
        QCOMPARE(dumped(comment.base), QStringLiteral("\"a\""));
        QCOMPARE(dumped(comment.mine), QStringLiteral("\"mine\""));
        QCOMPARE(dumped(comment.theirs), QStringLiteral("\"theirs\""));

        // The choices reuse the exact paths listed by the first merge, each paired with the side
        // to take.
        const ContentMerge settled =
            mergeContent(base, mine, theirs,
                         {{QStringLiteral("commentaire"), MergeSide::Theirs},
                          {QStringLiteral("corrections/sinistres_saisis/0"), MergeSide::Theirs}});
        QVERIFY(settled.conflicts.empty());
        QCOMPARE(dumped(settled.merged["commentaire"]), QStringLiteral("\"theirs\""));
        // Choosing the other side for two paths must not bring in its "0.90" here: this field was
        // never in conflict, so this side's change stays.
        QCOMPARE(dumped(settled.merged["corrections"]["crm_declare"]), QStringLiteral("\"0.85\""));
        // Their removal of both claims is taken for the first (chosen) and the second
        // (unchanged here), so the list is empty.
        QCOMPARE(dumped(settled.merged["corrections"]["sinistres_saisis"]), QStringLiteral("[]"));
    }
};

// No window is needed, so the application object is a QCoreApplication. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestContentMerge)
#include "tst_content_merge.moc"
