/*
 * Feeds the files of the fuzz corpus to LLVMFuzzerTestOneInput, one test row a file. During the
 * call collect() is installed as the property reporter and adds what is reported to a shared list,
 * which must be empty afterwards.
 */
#include "FuzzProperty.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// The reporter is a plain function with no room for context, so the list it fills has to be
// reachable without an argument.
QStringList& broken() {
    static QStringList list;
    return list;
}
void collect(const char* property, const char* file, int line) {
    broken().append(QStringLiteral("%1:%2: %3")
                        .arg(QString::fromUtf8(file))
                        .arg(line)
                        .arg(QString::fromUtf8(property)));
}
} // namespace

// Every committed input of the statement reader's fuzz target goes through its entry point
// again; a broken property fails the input's row and names the property.
class TestReleveFuzzCorpus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replay_data();
    void replay();
};

void TestReleveFuzzCorpus::replay_data() {
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(RAVELUNE_FUZZ_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong path or an empty directory would otherwise give no rows and replay nothing.
    QVERIFY2(!files.isEmpty(), qPrintable(corpus.path()));
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestReleveFuzzCorpus::replay() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The list is static and outlives a row, so an earlier row's failures would count again here.
    broken().clear();
    ravelune::fuzz::propertyReporter() = collect;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    // Taken out before the check, because QVERIFY2 returns from the function when it fails.
    ravelune::fuzz::propertyReporter() = nullptr;
    QVERIFY2(broken().isEmpty(), qPrintable(path + QLatin1Char(' ') + broken().join(u", ")));
}

QTEST_GUILESS_MAIN(TestReleveFuzzCorpus)
#include "tst_releve_fuzz_corpus.moc"
