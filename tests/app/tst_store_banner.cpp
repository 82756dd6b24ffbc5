// The banner that tells why nothing can be saved, or that a damaged file was set aside.
#include "ShellFixture.h"
#include "app/ShellTabBar.h"
#include "app/StoreBanner.h"
#include "store/StoreError.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

using namespace ravelune;
using Problem = store::StoreHealth::Problem;

// Lets the enum be used as a column type in the test tables. The macro has to stand outside any
// namespace, which is why the name is written in full.
Q_DECLARE_METATYPE(ravelune::store::StoreHealth::Problem)

class TestStoreBanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `says` holds only a fragment that the banner's text has to contain, so the wording around it
    // can change without touching the table.
    void texts_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("setAside");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("closable");
        QTest::newRow("read-only")
            << Problem::ReadOnly << QString()
            << QStringLiteral("Rien ne peut être enregistré : le fichier des dossiers est en "
                              "lecture seule.")
            << false;
        QTest::newRow("full disk")
            << Problem::DiskFull << QString() << QStringLiteral(": le disque est plein.") << false;
        QTest::newRow("locked") << Problem::Locked << QString()
                                << QStringLiteral("verrouillé par un autre programme") << false;
        QTest::newRow("unavailable") << Problem::Unavailable << QString()
                                     << QStringLiteral("n'a pas pu être ouvert") << false;
        QTest::newRow("newer program") << Problem::NewerProgram << QString()
                                       << QStringLiteral("version plus récente") << false;
        // The path has a folder, the expected text only the file name. As the fragment opens with
        // the quotation mark right before the name, a text showing the whole path would fail.
        QTest::newRow("set aside")
            << Problem::None << QStringLiteral("/data/ravelune.sqlite3.illisible-20261215-0930")
            << QStringLiteral("« ravelune.sqlite3.illisible-20261215-0930 », rien n'a été "
                              "supprimé")
            << true;
        // Saving impossible says so first; the set-aside notice waits for it to end.
        QTest::newRow("problem and set aside")
            << Problem::DiskFull << QStringLiteral("/x/f.illisible") << QStringLiteral("plein")
            << false;
    }
    void texts() {
        QFETCH(Problem, problem);
        QFETCH(QString, setAside);
        QFETCH(QString, says);
        QFETCH(bool, closable);
        // The journal and the damage flag keep their default values here; notices() covers them.
        const app::StoreBannerText shown = app::storeBannerText(problem, setAside);
        QVERIFY2(shown.text.contains(says), qPrintable(shown.text));
        QCOMPARE(shown.closable, closable);
        // The flag tells a real problem from a mere notice: a row with Problem::None has to leave
        // it false even though there is a text to show.
        QCOMPARE(shown.problem, problem != Problem::None);
        // The sentence that entries stay in the window belongs to the texts for failed writes. It
        // is not asked of a plain notice, nor of a file from a newer program.
        if (problem != Problem::None && problem != Problem::NewerProgram)
            QVERIFY(shown.text.contains(QStringLiteral("Vos saisies restent dans la fenêtre")));
    }

    // A foreign journal set aside and a damaged file are notices the user may close; saving
    // impossible still says so first.
    void notices_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("closable");
        QTest::newRow("journal set aside")
            << Problem::None << QStringLiteral("/data/ravelune.sqlite3-wal.ecarte-20270104-0930")
            << false
            << QStringLiteral("ne lui appartenait pas (copié d'ailleurs ou plus ancien) : il n'a "
                              "pas été appliqué et a été mis de côté sous le nom « "
                              "ravelune.sqlite3-wal.ecarte-20270104-0930 », rien n'a été "
                              "supprimé.")
            << true;
        QTest::newRow("damaged") << Problem::None << QString() << true
                                 << QStringLiteral("Le fichier des dossiers est endommagé : "
                                                   "exportez une sauvegarde dès que possible.")
                                 << true;
        // Two causes at once: the lock has to win over the damage, in the text and by making the
        // banner impossible to close.
        QTest::newRow("damaged and locked")
            << Problem::Locked << QString() << true << QStringLiteral("verrouillé") << false;
    }
    void notices() {
        QFETCH(Problem, problem);
        QFETCH(QString, journal);
        QFETCH(bool, damaged);
        QFETCH(QString, says);
        QFETCH(bool, closable);
        // The set-aside path is left empty, so that the text can only come from the journal, the
        // damage or the problem.
        const app::StoreBannerText shown = app::storeBannerText(problem, {}, journal, damaged);
        QVERIFY2(shown.text.contains(says), qPrintable(shown.text));
        QCOMPARE(shown.closable, closable);
    }

    // An empty text is how storeBannerText says that there is nothing to show.
    void noneWhenAllIsWell() { QVERIFY(app::storeBannerText(Problem::None, {}).text.isEmpty()); }

    // In the window: shown while writes fail, gone at the next write that reaches the file; the
    // set-aside notice goes when closed.
    void followsTheStoreInTheWindow() {
        testing::ShellFixture shell;
        app::MainWindow& window = shell.start();
        app::StoreBanner& banner = testing::storeBannerOf(window);
        // The same health object that the window's banner follows. Most checks below come right
        // after a report with no event handled in between, so the banner has to react within the
        // call itself.
        store::StoreHealth& health = shell.memory.stores().health();
        QVERIFY(!banner.isVisible());

        // The SQLite code chooses the sentence the user reads, while the raw message is kept for
        // the tooltip.
        health.reportFailure(store::StoreError("database or disk is full", SQLITE_FULL));
        QVERIFY(banner.isVisible());
        QVERIFY(banner.text().contains(QStringLiteral("le disque est plein")));
        QVERIFY(banner.findChild<QLabel*>()->toolTip().contains(
            QStringLiteral("database or disk is full")));
        // One success is enough to take the banner away; no click is needed, and the user has no
        // way to close this kind.
        health.reportSuccess();
        QVERIFY(!banner.isVisible());

        health.setSetAsidePath(QStringLiteral("/tmp/ravelune.sqlite3.illisible-1"));
        QVERIFY(banner.isVisible());
        // The pointer is used again for the second click further down, so the banner has to keep
        // this button from one notice to the next.
        auto* close = banner.findChild<QPushButton*>();
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!banner.isVisible());
        // A new notice shows again.
        health.reportDamage(QStringLiteral("Page 162: btreeInitPage() returns error code 11"));
        // The earlier notice was closed by the user, and that must not silence a different one
        // that comes later.
        QVERIFY(banner.text().contains(QStringLiteral("endommagé : exportez une sauvegarde")));
        // A notice added to a shown one: the banner grows to its new lines at once.
        health.setSetAsideJournalPath(QStringLiteral("/d/ravelune.sqlite3-wal.ecarte-1"));
        // The label gets its new height from a layout request, which is still waiting in the queue
        // until events are handled.
        QCoreApplication::processEvents();
        auto* label = banner.findChild<QLabel*>();
        // The text wraps, so its height depends on the width: the label has to be at least as high
        // as its text needs at the present width, or the last lines would be cut off.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QTest::mouseClick(close, Qt::LeftButton);
        // Two notices were on screen, the damage and the journal, and a single click has to
        // dismiss both.
        QVERIFY(!banner.isVisible());
        // The content below takes the room back.
        QTRY_VERIFY(window.content().geometry().top() <=
                    testing::tabBarOf(window).geometry().bottom() + 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestStoreBanner)
#include "tst_store_banner.moc"
