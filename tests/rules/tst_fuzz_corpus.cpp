#include <QDir>
#include <QFile>
#include <QTest>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

// Every committed fuzz input goes through the fuzz entry point again: each one once found or
// guarded a fault, and its checks abort on any broken property.
class TestFuzzCorpus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rejouer_data();
    void rejouer();
};

void TestFuzzCorpus::rejouer_data() {
    QTest::addColumn<QString>("chemin");
    const QDir corpus(QStringLiteral(RAVELUNE_FUZZ_CORPUS));
    const QStringList fichiers = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!fichiers.isEmpty(), qPrintable(corpus.path()));
    for (const QString& nom : fichiers)
        QTest::newRow(qPrintable(nom)) << corpus.filePath(nom);
}

void TestFuzzCorpus::rejouer() {
    QFETCH(QString, chemin);
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.constData()),
                                    static_cast<std::size_t>(octets.size())),
             0);
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
