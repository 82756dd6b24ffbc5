/*
 * Drives the settings dialog inside a real main window with mouse clicks and key presses, then
 * checks what the dialog shows, what the store holds as text and what the window reads back. The
 * tests built on Settings each get a fresh shell over an in-memory store, with the file choosers
 * replaced by two paths that the test fills in before it clicks. A restore or a reset also passes
 * through ConfirmStore, which the test answers with repondre. Toast timers move only when the test
 * advances them. The test of a restore over a database file builds its own SQLite stores and runs
 * the event loop instead.
 */
#include "ShellFixture.h"
#include "session/WorkspaceEditor.h"
#include "session/WorkspaceManager.h"
#include "store/BackupFile.h"
#include "store/ConfigStore.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"
#include "ui/common/ConfirmStore.h"
#include "ui/settings/BackupTexts.h"
#include "ui/settings/ParametresLayout.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace ravelune;
using testing::ShellFixture;

namespace {

// The message strip of the settings dialog, by its name.
ui::ParametresToast& toastOf(const ui::RaveluneParametres& dialog) {
    return *testing::named<ui::ParametresToast>(dialog, "parametresToast");
}

// The window started, the settings open, files chosen by the test.
struct Settings {
    // The function given runs before start(), so that what it puts in the store is already there
    // when the window starts. An empty std::function tests false, so the default skips it.
    explicit Settings(const std::function<void(ShellFixture&)>& before = {}) {
        if (before)
            before(shell);
        window = &shell.start();
        window->setOuvert(true);
        // The choosers capture this and read saveTo and openFrom when they are called, so a test
        // may set the paths after construction, up to the click. For the same reason a Settings
        // must stay where it was built: a copy would keep choosers that look at the first one.
        dialog().setFiles({[this](QWidget*, const QString& name) {
                               suggested = name;
                               return saveTo;
                           },
                           [this](QWidget*) { return openFrom; }});
    }
    ui::RaveluneParametres& dialog() { return window->parametres(); }
    // Gives the first child with that name and type, or null when there is none. Names repeated on
    // every product row need findChildren instead.
    template <typename T> T* find(const char* name) {
        return dialog().findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    // Selecting everything first makes the first key replace the old value; without it, "48" would
    // be added to what the field already holds.
    void type(const char* field, const QString& text) {
        QLineEdit* edit = find<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // A hidden strip reads as an empty string, so comparing with QString() checks that no message
    // is on screen.
    QString toast() { return toastOf(dialog()).isVisible() ? toastOf(dialog()).text() : QString(); }
    // Parses the raw text held under the key, so a test sees what was written rather than what
    // ConfigStore makes of it. The key must already hold valid JSON, since both results are
    // dereferenced directly.
    Json stored(const char* key) { return *parseJson(shell.memory.stored(key)->toStdString()); }

    // Declared first and so destroyed last: window points at what shell.start() returned.
    ShellFixture shell;
    app::MainWindow* window = nullptr;
    QString suggested;
    QString saveTo;
    QString openFrom;
};

// Typed key by key, accented letters included.
void typeText(QWidget* widget, const QString& text) {
    // The character travels as the text of the key event, with Qt::Key_unknown as its code, so no
    // key code has to exist for it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList texts(const QList<QLineEdit*>& fields) {
    QStringList list;
    for (const QLineEdit* field : fields)
        list << field->text();
    return list;
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. The class has no fields: each run builds its own objects, so nothing passes from
// one row to the next.
class TestShellParametres : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A backup of a damaged store says how many records it could not copy.
    void exportedTexts_data() {
        // The three rows cover the three wordings: no count at 0, the singular at 1, the plural at
        // 3.
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<QString>("text");
        QTest::newRow("all copied") << 0 << QStringLiteral("Sauvegarde exportée");
        QTest::newRow("one unreadable")
            << 1
            << QStringLiteral(
                   "Sauvegarde exportée : 1 enregistrement illisible n'a pas pu être copié");
        QTest::newRow("several unreadable")
            << 3
            << QStringLiteral(
                   "Sauvegarde exportée : 3 enregistrements illisibles n'ont pas pu être copiés");
    }
    void exportedTexts() {
        QFETCH(int, unreadable);
        QFETCH(QString, text);
        QCOMPARE(ui::exportedText(std::size_t(unreadable)), text);
    }

    void cardSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("card");
        // The card is centred: (1500 - 1120) / 2 = 190 and (940 - 820) / 2 = 60.
        QTest::newRow("large window: the caps") << QSize(1500, 940) << QRect(190, 60, 1120, 820);
        // 1008 is 96 % of 1050 and 658 is 94 % of 700, which leaves 21 on each side. The same
        // shares of 1500 x 940 would exceed 1120 x 820, hence the caps in the row above.
        QTest::newRow("small window: the shares") << QSize(1050, 700) << QRect(21, 21, 1008, 658);
    }
    void cardSize() {
        QFETCH(QSize, window);
        QFETCH(QRect, card);
        QCOMPARE(ui::parametresCardRect(window), card);
    }

    void sectionAndBlocks() {
        Settings s;
        QCOMPARE(s.find<QWidget>("dialogCard")->geometry(), QRect(190, 60, 1120, 820));
        const auto blocs = s.dialog().findChildren<ui::VelmarBloc*>();
        QCOMPARE(blocs.size(), 3);
        QVERIFY(blocs[0]->isOpen());
        QVERIFY(!blocs[1]->isOpen());
        QTest::mouseClick(blocs[1]->header(), Qt::LeftButton);
        QVERIFY(blocs[1]->isOpen());

        s.click("navDonnees");
        QCOMPARE(s.find<QPushButton>("navDonnees")->property("role").toString(),
                 QStringLiteral("primary"));
        // The click on the layer itself closes; the section stays chosen for the next opening.
        QTest::mouseClick(&s.dialog(), Qt::LeftButton, {}, QPoint(20, 20));
        // The card's corner is at (190, 60), so a press at (20, 20) falls outside it.
        QVERIFY(!s.window->ouvert());
        s.window->setOuvert(true);
        QCOMPARE(s.dialog().section(), ui::RaveluneParametres::Section::Donnees);
        s.click("navRegles");
        // The second block was opened before the dialog closed; the new opening has folded it
        // again. The list is fetched anew, so the check does not rely on the earlier widgets.
        QVERIFY(!s.dialog().findChildren<ui::VelmarBloc*>()[1]->isOpen());
    }

    // A save or a reset shows the stored values again without folding up what the broker
    // opened, nor opening what they closed.
    void blocksStayAsLeftAfterASave_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("rules saved") << false;
        QTest::newRow("settings reset") << true;
    }
    void blocksStayAsLeftAfterASave() {
        QFETCH(bool, reset);
        Settings s;
        // The section is changed before any block is touched, so the states recorded below belong
        // to the section in which the button is clicked.
        if (reset)
            s.click("navDonnees");
        const auto openStates = [&s] {
            QList<bool> states;
            for (const ui::VelmarBloc* bloc : s.dialog().findChildren<ui::VelmarBloc*>())
                states << bloc->isOpen();
            return states;
        };
        const auto blocs = s.dialog().findChildren<ui::VelmarBloc*>();
        // Both clicks reverse the default, from open and closed to closed and open. A return to
        // the defaults after the save would therefore show in both positions.
        QTest::mouseClick(blocs[0]->header(), Qt::LeftButton);
        QTest::mouseClick(blocs[1]->header(), Qt::LeftButton);
        const QList<bool> left = openStates();
        QCOMPARE(left.mid(0, 2), (QList<bool>{false, true}));
        if (reset) {
            s.click("retablirParametres");
            s.window->confirmStore().repondre(true);
            QCOMPARE(s.toast(), QStringLiteral("Paramètres rétablis"));
        } else {
            s.click("enregistrerRegles");
            QCOMPARE(s.toast(), QStringLiteral("Règles enregistrées"));
        }
        // Compares the whole list, including any block after the two that were clicked.
        QCOMPARE(openStates(), left);
        // A new opening starts from the defaults again.
        s.window->setOuvert(false);
        s.window->setOuvert(true);
        QCOMPARE(openStates().mid(0, 2), (QList<bool>{true, false}));
    }

    void reglesSaved_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // 0 and 121 both end as 36: a refused number is not brought to the nearest bound, which
        // would give two different results.
        QTest::newRow("0") << QStringLiteral("0") << 36;
        QTest::newRow("121") << QStringLiteral("121") << 36;
        QTest::newRow("48") << QStringLiteral("48") << 48;
    }
    void reglesSaved() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        Settings s;
        s.type("champRiAuto", typed);
        s.click("enregistrerRegles");
        QCOMPARE(s.stored(store::keys::config)["ravelune"]["ri_mois"]["auto"].get<int>(), stored);
        // The field is refilled from what was stored: after typing 121 it shows 36.
        QCOMPARE(s.find<QLineEdit>("champRiAuto")->text(), QString::number(stored));
        QCOMPARE(s.toast(), QStringLiteral("Règles enregistrées"));
        QCOMPARE(s.shell.memory.stores().config().cfgRiMois().autoMois, stored);
    }

    void reglesReachOpenWorkspaces() {
        Settings s;
        // The effect date is committed first, so that the title already carries a duration before
        // the rule changes.
        store::WorkspaceEditor(s.window->manager())
            .commitDateEffet(*s.window->manager().activeWs(), QStringLiteral("01/06/2025"));
        auto title = [&s] {
            return s.window->findChild<QLabel*>(QStringLiteral("titreFrise"))->text();
        };
        // The leading space matters: without it, "136 mois" would pass as well.
        QVERIFY(title().endsWith(QStringLiteral(" 36 mois")));
        s.type("champRiAuto", QStringLiteral("48"));
        s.click("enregistrerRegles");
        // Nothing is committed or reopened after the save, so the new duration must reach the
        // workspace already open through the save itself.
        QVERIFY(title().endsWith(QStringLiteral(" 48 mois")));
    }

    void toastDelay() {
        Settings s;
        s.click("enregistrerRegles");
        // The second save restarts the delay. With saves at 0 and 2000 ms, the toast is still
        // there at 4000 and gone at 4400, so it lasts more than 2000 ms and at most 2400. Counted
        // from the first save, it would have gone by 2400.
        s.shell.memory.timers().advance(2000);
        s.click("enregistrerRegles");
        s.shell.memory.timers().advance(2000);
        QCOMPARE(s.toast(), QStringLiteral("Règles enregistrées"));
        s.shell.memory.timers().advance(400);
        QCOMPARE(s.toast(), QString());
    }

    void refusedSaveShowsNoToast() {
        Settings s;
        s.type("champRiAuto", QStringLiteral("60"));
        // Set after the window has started and just before the click, so the save is the write
        // that meets the refusal.
        s.shell.memory.setRefusing(true);
        s.click("enregistrerRegles");
        QCOMPARE(s.toast(), QString());
        // The value typed is in force in memory even though the store refused it; only the success
        // message is withheld.
        QCOMPARE(s.shell.memory.stores().config().cfgRiMois().autoMois, 60);
    }

    void produitsSaved() {
        Settings s;
        s.click("navProduits");
        QVERIFY(s.find<QLabel>("produitsVide")->isVisible());
        // Two rows are added but only the first is filled, so that the save also shows what
        // becomes of a row without a label.
        s.click("ajouterProduit");
        s.click("ajouterProduit");
        QVERIFY(!s.find<QLabel>("produitsVide")->isVisible());
        auto labels = s.dialog().findChildren<QLineEdit*>(QStringLiteral("produitLibelle"));
        QCOMPARE(labels.size(), 2);
        typeText(labels[0], QStringLiteral("Habitation Sérénité"));
        QLineEdit* prefixes =
            s.dialog().findChildren<QLineEdit*>(QStringLiteral("produitPrefixes"))[0];
        QTest::keyClicks(prefixes, QStringLiteral("mrh, mrhmac"));
        // The field turns the letters into capitals while they are typed, before any save.
        QCOMPARE(prefixes->text(), QStringLiteral("MRH, MRHMAC"));
        s.click("enregistrerProduits");
        QCOMPARE(s.toast(), QStringLiteral("Référentiel enregistré"));
        // The code is derived from the label: accents dropped, letters capitalised, the space
        // turned into an underscore. The prefixes are split at the comma and trimmed, and the
        // untouched fields keep "" and "AUTO".
        QCOMPARE(dumpCompact(s.stored(store::keys::config)["ravelune"]["produits"]),
                 std::string(R"([{"code":"HABITATION_SERENITE","label":"Habitation Sérénité",)"
                             R"("compagnie":"","bien":"AUTO","prefixes":["MRH","MRHMAC"]}])"));
        // Refilled: the row left without label is gone; "×" takes a row away.
        QCOMPARE(texts(s.dialog().findChildren<QLineEdit*>(QStringLiteral("produitLibelle"))),
                 QStringList{QStringLiteral("Habitation Sérénité")});
        QTest::mouseClick(s.find<QAbstractButton>("produitSupprimer"), Qt::LeftButton);
        // Delivers what the click posted, so that the removed row is gone before the fields are
        // counted.
        QCoreApplication::sendPostedEvents();
        QVERIFY(s.dialog().findChildren<QLineEdit*>(QStringLiteral("produitLibelle")).isEmpty());
        QVERIFY(s.find<QLabel>("produitsVide")->isVisible());
    }

    void exportThenRestore() {
        QTemporaryDir dir;
        Settings s;
        s.shell.memory.put(store::keys::contrats, QStringLiteral(R"({"AB1":{"ref":"AB1"}})"));
        s.click("navDonnees");
        s.saveTo = dir.filePath(QStringLiteral("copie.json"));
        s.click("exporterSauvegarde");
        // The date is a constant here, so the suggested name must not follow the day on which the
        // test runs.
        QCOMPARE(s.suggested, QStringLiteral("ravelune-sauvegarde-2025-12-06.json"));
        QCOMPARE(s.toast(), QStringLiteral("Sauvegarde exportée"));
        QVERIFY(QFile::exists(s.saveTo));

        // The store now differs from the backup, so finding AB1 again at the end proves that the
        // records came from the file.
        s.shell.memory.put(store::keys::contrats, QStringLiteral(R"({"AB2":{"ref":"AB2"}})"));
        QSignalSpy restarted(s.window, &app::MainWindow::restartRequested);
        s.openFrom = s.saveTo;
        s.click("restaurerSauvegarde");
        ui::ConfirmStore& confirm = s.window->confirmStore();
        QVERIFY(confirm.ouvert());
        QCOMPARE(confirm.opts().titre, QStringLiteral("Restaurer la sauvegarde"));
        confirm.repondre(true);
        // No event loop runs between the answer and this check: over the memory store the restore
        // ends inside repondre.
        QCOMPARE(restarted.size(), 1);
        QCOMPARE(*s.shell.memory.stored(store::keys::contrats),
                 QStringLiteral(R"({"AB1":{"ref":"AB1"}})"));
    }

    // Over the database file the restore runs beside the window: the window goes on running its
    // events, the settings' actions are disabled, and neither the settings nor the window close
    // before the end; then the window's own connection reads the restored store.
    void restoreLeavesTheWindowResponsive() {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("sauvegarde.json"));
        {
            store::MemoryKeyValueStore source;
            int i = 0;
            source.setObject(store::keys::contrats, [&i](std::string& name, std::string& value) {
                name = "AB" + std::to_string(i);
                value = R"({"ref":")" + name + R"("})";
                // The function is called 4001 times: the call that fills AB3999 raises i to 4000
                // and returns true, the next returns false and its pair is not kept. That leaves
                // AB0 to AB3999, the 4000 records counted at the end.
                return ++i <= 4000;
            });
            QVERIFY(store::exportBackup(source, backup));
        }
        auto clock = std::make_unique<testing::ManualClock>();
        // Built before the clock is moved into the stores: afterwards the pointer is null. The
        // move hands over ownership without moving the clock itself, so the reference taken here
        // still holds.
        testing::ManualTimerScheduler timers(*clock);
        store::LocalStores stores(
            store::LocalStores::openSqlite(dir.filePath(QStringLiteral("a.sqlite3"))),
            std::move(clock));
        app::MainWindow window(stores, &timers);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setOuvert(true);
        ui::RaveluneParametres& dialog = window.parametres();
        dialog.setFiles({{}, [&backup](QWidget*) { return backup; }});
        dialog.setSection(ui::RaveluneParametres::Section::Donnees);
        QSignalSpy asked(&window.confirmStore(), &ui::ConfirmStore::changed);
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("restaurerSauvegarde")),
                          Qt::LeftButton);
        // wait() counts only signals that arrive once it is running, so the question has to come
        // from the event loop, not from within the click.
        QVERIFY(asked.wait(30000));
        QVERIFY(window.confirmStore().ouvert());
        window.confirmStore().repondre(true);

        // The signal that ends the restore is awaited only further down, so all these checks meet
        // a dialog that is still at work.
        QVERIFY(dialog.busy());
        for (const char* name :
             {"restaurerSauvegarde", "exporterSauvegarde", "navRegles", "settingsClose"})
            QVERIFY(!dialog.findChild<QWidget*>(QLatin1String(name))->isEnabled());
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(window.ouvert());
        // close() returns false when the window refuses the close event.
        QVERIFY(!window.close());
        QCOMPARE(toastOf(dialog).text(),
                 QStringLiteral("Restauration en cours : patientez jusqu'à la fin."));

        int turns = 0;
        int turnsAtEnd = -1;
        QTimer turn;
        // An interval of 0 fires at each turn of the event loop, so turns counts how often the
        // loop came round. This is a real QTimer because the manual scheduler moves only when
        // advanced.
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&turns] { ++turns; });
        connect(&window, &app::MainWindow::restartRequested, this, [&] { turnsAtEnd = turns; });
        QSignalSpy restarted(&window, &app::MainWindow::restartRequested);
        turn.start();
        QVERIFY(restarted.wait(30000));
        // A restore that held the loop until its end would leave the count at 0.
        QVERIFY2(turnsAtEnd > 0, "the window ran no event during the restore");
        QVERIFY(!dialog.busy());
        QCOMPARE(stores.kv().memberCount(store::keys::contrats), std::size_t(4000));
        // The same call that was refused during the restore is now accepted.
        QVERIFY(window.close());
    }

    void invalidFileRefusedBeforeAnyQuestion_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("version 2") << QByteArray(R"({"format":"ravelune-portable","version":2})");
        // Once restored, the interface died at every start copying it.
        constexpr int kLevels = 100'000;
        // The brackets balance and the format and version are the accepted ones, so the nesting
        // alone is left as the reason for refusal.
        QTest::newRow("list of open cases nested 100,000 levels")
            << QByteArray(R"({"format":"ravelune-portable","version":1,"velmar_ws_local":)") +
                   QByteArray(kLevels, '[') + QByteArray(kLevels, ']') + '}';
    }
    void invalidFileRefusedBeforeAnyQuestion() {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        Settings s;
        s.click("navDonnees");
        s.openFrom = dir.filePath(QStringLiteral("sauvegarde.json"));
        QFile file(s.openFrom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out what QFile still buffers, so the dialog reads the whole text.
        file.close();
        s.click("restaurerSauvegarde");
        QVERIFY(!s.window->confirmStore().ouvert());
        QCOMPARE(s.toast(), QStringLiteral("Fichier de sauvegarde invalide"));
        QVERIFY(toastOf(s.dialog()).isError());
    }

    void retablirKeepsWorkspaces() {
        Settings s;
        s.shell.memory.put(store::keys::contrats, QStringLiteral(R"({"AB1":{"ref":"AB1"}})"));
        // A value other than the default is saved first, so that the config is not already empty
        // when the reset comes.
        s.type("champRiAuto", QStringLiteral("48"));
        s.click("enregistrerRegles");
        // Taken after the save and just before the reset, so that a difference later can only come
        // from the reset.
        const QString list = *s.shell.memory.stored(store::keys::workspaces);
        s.click("navDonnees");
        s.click("retablirParametres");
        QCOMPARE(s.window->confirmStore().opts().confirmer, QStringLiteral("Rétablir"));
        s.window->confirmStore().repondre(true);
        QCOMPARE(*s.shell.memory.stored(store::keys::config), QStringLiteral("{}"));
        QCOMPARE(*s.shell.memory.stored(store::keys::contrats),
                 QStringLiteral(R"({"AB1":{"ref":"AB1"}})"));
        QCOMPARE(*s.shell.memory.stored(store::keys::workspaces), list);
        QCOMPARE(s.toast(), QStringLiteral("Paramètres rétablis"));
    }
};

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in a source file, not in a header.
QTEST_MAIN(TestShellParametres)
#include "tst_shell_parametres.moc"
