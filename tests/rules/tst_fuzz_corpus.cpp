#include "BrokenProperties.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every committed fuzz input goes through the fuzz entry point again: each one once found or
// guarded a fault. A broken property fails the input's row and names the property.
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
    ravelune::testing::BrokenProperties proprietes;
    const QStringList cassees = proprietes.feed(fichier.readAll());
    QVERIFY2(cassees.isEmpty(),
             qPrintable(ravelune::testing::brokenPropertiesMessage(chemin, cassees)));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
