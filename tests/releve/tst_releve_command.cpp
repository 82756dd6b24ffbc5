/*
 * Runs the statement command inside the test process and checks the status it returns and the JSON
 * it writes. run() hands it two temporary streams, reads the output back and parses one object per
 * line; the error stream is closed without being read. The cases cover the plain form, the form
 * with --details, a file that is refused and an empty argument list.
 */
#include "ReleveCommand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using ravelune::releve::runReleveCommand;

namespace {

// The macro has to expand to a string literal, as it is joined at compile time to the path after
// it.
const QString kExample = QStringLiteral(RAVELUNE_RELEVE_EXAMPLES "/public/p01.pdf");

// QJsonObject::keys() returns names in sorted order, so the names given here must be sorted too or
// the comparison fails.
QStringList keys(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n));
    return out;
}

struct Run {
    int status = 0;
    QList<QJsonObject> lines;
};

Run run(const QStringList& arguments) {
    Run out;
    std::FILE* stream = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    out.status = runReleveCommand(arguments, nullptr, stream, errors);
    // The command leaves the stream at its end; without going back to the start the loop below
    // would read nothing.
    std::rewind(stream);
    QByteArray text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream))
        text.append(buffer, static_cast<qsizetype>(n));
    std::fclose(stream);
    std::fclose(errors);
    // A newline after the last object leaves an empty piece, which would count as one more line.
    // Text that is not JSON becomes an empty object, so the key checks catch it.
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            out.lines.append(QJsonDocument::fromJson(line).object());
    return out;
}

} // namespace

// The command's output: one line per file in the form the case's import reads.
class TestReleveCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainLineHoldsTheValuesOnly();
    void detailsAddSourcesPagesAndCrops();
    void unreadFileMakesTheStatusOne();
    void noFileIsAUsageError();
};

void TestReleveCommand::plainLineHoldsTheValuesOnly() {
    const Run r = run({kExample});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.lines.size(), 1);
    const QJsonObject line = r.lines.front();
    // The exact list makes this fail if sources, pages or crops slip into the plain form.
    QCOMPARE(line.keys(), (keys({"corrections", "file", "ok", "periodes", "sinistres_saisis"})));
    QCOMPARE(line.value(u"file").toString(), kExample);
    QVERIFY(line.value(u"ok").toBool());
    const QJsonObject corrections = line.value(u"corrections").toObject();
    QCOMPARE(corrections.size(), 9);
    QCOMPARE(corrections.value(u"crm_declare").toString(), QStringLiteral("0.50"));
    QCOMPARE(corrections.value(u"date_releve").toString(), QStringLiteral("20/06/2024"));
    const QJsonObject periode = line.value(u"periodes").toArray().first().toObject();
    QCOMPARE(periode.keys(), (keys({"debut", "echeance", "fin", "immat", "indicatif", "type"})));
    QCOMPARE(periode.value(u"echeance").toString(), QStringLiteral("01/06"));
    const QJsonObject sinistre = line.value(u"sinistres_saisis").toArray().first().toObject();
    QCOMPARE(sinistre.keys(), (keys({"date", "resp", "type"})));
}

void TestReleveCommand::detailsAddSourcesPagesAndCrops() {
    const Run r = run({QStringLiteral("--details"), kExample});
    QCOMPARE(r.status, 0);
    const QJsonObject line = r.lines.front();
    // The sources are a flat object: the whole dotted path is one key, not a way through nested
    // objects.
    const QJsonObject source =
        line.value(u"sources").toObject().value(u"corrections.crm_declare").toObject();
    QCOMPARE(source.value(u"page").toInt(), 1);
    // The source keeps the text as printed, with its comma, where the plain value is 0.50.
    QCOMPARE(source.value(u"text").toString(), QStringLiteral("0,50"));
    QCOMPARE(source.value(u"box").toArray().size(), 4);
    QVERIFY(source.value(u"confidence").toDouble() >= 0.6);
    const QJsonObject page = line.value(u"pages").toArray().first().toObject();
    QCOMPARE(qRound(page.value(u"width").toDouble()), 595);
    const QByteArray png = QByteArray::fromBase64(
        line.value(u"crops").toObject().value(u"corrections.crm_declare").toString().toLatin1());
    // The hex escape ends at P, which is no hex digit, so this compares the first four bytes of
    // the PNG signature.
    QVERIFY(png.startsWith("\x89PNG"));
}

void TestReleveCommand::unreadFileMakesTheStatusOne() {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("lettre.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Madame, Monsieur,");
    // Closing flushes the text to disk before the command opens the same path.
    file.close();
    const Run r = run({kExample, text});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.lines.size(), 2);
    const QJsonObject refused = r.lines.at(1);
    QCOMPARE(refused.keys(), (keys({"error", "file", "ok"})));
    QVERIFY(!refused.value(u"ok").toBool());
    QCOMPARE(refused.value(u"error").toString(),
             QStringLiteral("format non reconnu : un PDF ou une image est attendu"));
}

void TestReleveCommand::noFileIsAUsageError() {
    const Run r = run({});
    // Status 2 tells wrong usage from a file that could not be read, which gives 1.
    QCOMPARE(r.status, 2);
    QVERIFY(r.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestReleveCommand)
#include "tst_releve_command.moc"
