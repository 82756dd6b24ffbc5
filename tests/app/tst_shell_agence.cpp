// The settings' "Partage d'agence" section, driven by the keyboard over memory stores: the
// connection test and the sending of the cases are fakes given to the window as the launcher
// gives the real ones.
#include "FakePasswordVault.h"
#include "NamedChild.h"
#include "ShellFixture.h"
#include "store/AgencySharingPreference.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

namespace {

// A test asked of the server, waiting for the answer the test gives.
struct AskedTest {
    store::AgencySharing sharing;
    QString password;
    ui::AgencyServices::Outcome done;
};

// Builds the whole scene in its constructor: an authority file, a started window with its fakes,
// and the dialog open on the agency section. The fakes capture this, so they write into the
// members below and the object must stay where it was built.
struct AgencySection {
    explicit AgencySection(bool dark = false) {
        // The file is local to the constructor, so what was written is flushed and the file closed
        // when the constructor ends; only its path is kept.
        QFile authority(dir.filePath(QStringLiteral("agence.pem")));
        authority.open(QIODevice::WriteOnly);
        authority.write("-----BEGIN CERTIFICATE-----\n");
        authorityPath = authority.fileName();
        // The theme is put in the store before start(), so that the window finds it there as it
        // starts.
        if (dark)
            shell.memory.put(store::keys::theme, QStringLiteral("dark"));
        window = &shell.start();
        window->setAgency(
            vault,
            [this](const store::AgencySharing& sharing, const QString& password,
                   ui::AgencyServices::Outcome done) {
                // The callback is kept and not called: the connection test stays pending until the
                // test calls done() on this entry, which makes the waiting state observable.
                asked.push_back({sharing, password, std::move(done)});
            },
            [this](const store::AgencySharing& sharing, const QString& password,
                   std::shared_ptr<QString> outcome) -> store::BackupWorker::Job {
                // Password and host are noted when the job is made, not when it runs. The returned
                // job holds its own share of outcome, so the string outlives this call.
                uploadPassword = password;
                uploadHost = sharing.host;
                return [this, outcome](store::KeyValueStore&,
                                       const store::BackupProgressFn& progress) {
                    // Reports {1, 1, 3, true}, {2, 2, 3, true} and {3, 3, 3, true}, even when the
                    // job then returns false.
                    for (qint64 done = 1; done <= 3; ++done)
                        progress({done, done, 3, true});
                    *outcome = uploadOutcome;
                    return uploadSucceeds;
                };
            });
        window->activateWindow();
        // A failing QVERIFY returns from the function it stands in. Inside a lambda that ends only
        // the lambda: the failure is recorded and the constructor still sets up the rest.
        [this] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        window->setOuvert(true);
        // Answers in place of a file dialog, which would wait for a user. It must be set before
        // fillByKeyboard() presses the button that asks for the file.
        dialog().setAuthorityChooser([this](QWidget*) { return authorityPath; });
        dialog().setSection(ui::RaveluneParametres::Section::Agence);
    }
    ui::RaveluneParametres& dialog() { return window->parametres(); }
    // Gives null when the dialog has no child of that type and name.
    template <typename T> T* find(const char* name) {
        return dialog().findChild<T*>(QString::fromLatin1(name));
    }
    // Read again at each use, so the keys follow the focus as Tab moves it. It is null when no
    // widget of the application has the focus, hence the wait for an active window in the
    // constructor.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) { QTest::keyClick(focused(), key); }
    // Sends the characters as the text of key events with Key_unknown, so dots and digits need no
    // key code of their own.
    static void type(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    void focus(const char* name) { find<QWidget>(name)->setFocus(Qt::TabFocusReason); }
    // A hidden toast reads as empty, so a text left in it from before cannot pass for a message on
    // screen.
    QString toast() {
        return (*testing::named<ui::ParametresToast>(dialog(), "parametresToast")).isVisible()
                   ? (*testing::named<ui::ParametresToast>(dialog(), "parametresToast")).text()
                   : QString();
    }
    // Empty when the label is missing as well as when it is hidden, so a test can compare the text
    // without checking the label first.
    QString outcome() {
        auto* label = find<QLabel>("agenceResultat");
        return label && label->isVisible() ? label->text() : QString();
    }
    // Fills every field by the keyboard, from the switch on.
    void fillByKeyboard(const QString& password) {
        // Space toggles the switch, so the section must still be off here: a second call on the
        // same section would turn it off again.
        focus("agenceActive");
        press(Qt::Key_Space);
        // The texts must stand in the Tab order of the fields, since nothing here names a field:
        // the first Tab leads from the switch to the server, the second to the port, the fifth to
        // the password.
        for (const QString& text :
             {QStringLiteral("pg.agence.example"), QStringLiteral("6432"),
              QStringLiteral("ravelune"), QStringLiteral("courtier"), password}) {
            press(Qt::Key_Tab);
            // Selects what the field already holds, so that the typed text replaces it instead of
            // being added to it.
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Tab); // the authority's path
        press(Qt::Key_Tab); // "Choisir…"
        // The chooser set by the constructor answers at once with authorityPath. The focus is left
        // on this button, from where the first test goes on with Tab.
        press(Qt::Key_Space);
    }

    QTemporaryDir dir;
    QString authorityPath;
    ShellFixture shell;
    testing::FakePasswordVault vault;
    app::MainWindow* window = nullptr;
    // In the order they were asked; its size tells how many tests really reached the service.
    std::vector<AskedTest> asked;
    QString uploadPassword;
    QString uploadHost;
    // Read with uploadSucceeds when the job runs, so a test sets both after construction but
    // before it presses the send button.
    QString uploadOutcome;
    bool uploadSucceeds = true;
};

} // namespace

// Each test builds its own AgencySection, so no setting, password or pending answer passes from
// one to the next.
class TestShellAgence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every control is reached by Tab in reading order, and the form is saved from the keyboard:
    // the setting in the preferences, the password in the keyring only.
    void filledAndSavedByKeyboard() {
        AgencySection s;
        QCOMPARE(s.dialog().section(), ui::RaveluneParametres::Section::Agence);
        s.fillByKeyboard(QStringLiteral("s3cret"));
        QCOMPARE(s.find<QLineEdit>("agenceAutorite")->text(), s.authorityPath);
        QCOMPARE(s.find<QLineEdit>("agenceMotDePasse")->echoMode(), QLineEdit::Password);
        QStringList order;
        // Starts from the "Choisir…" button, where fillByKeyboard() left the focus.
        for (int i = 0; i < 2; ++i) {
            AgencySection::press(Qt::Key_Tab);
            order << AgencySection::focused()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("agenceTester"),
                                     QStringLiteral("agenceEnregistrer")}));
        // Then the block of the workstation's cases, and its button.
        AgencySection::press(Qt::Key_Tab);
        QVERIFY(qobject_cast<ui::VelmarBloc*>(AgencySection::focused()->parentWidget()));
        AgencySection::press(Qt::Key_Tab);
        QCOMPARE(AgencySection::focused()->objectName(), QStringLiteral("agenceEnvoyer"));
        // Two steps back from the send button: first to the control in the block of the
        // workstation's cases, then to agenceEnregistrer, which Space presses.
        AgencySection::press(Qt::Key_Backtab);
        AgencySection::press(Qt::Key_Backtab);
        AgencySection::press(Qt::Key_Space);

        QCOMPARE(s.toast(), QStringLiteral("Partage d'agence enregistré : il s'appliquera au "
                                           "prochain démarrage de Ravelune."));
        const store::AgencySharing saved =
            store::readAgencySharing(s.shell.memory.stores().preferences());
        QVERIFY(saved.enabled);
        QCOMPARE(saved.host, QStringLiteral("pg.agence.example"));
        QCOMPARE(saved.port, 6432);
        QCOMPARE(saved.database, QStringLiteral("ravelune"));
        QCOMPARE(saved.user, QStringLiteral("courtier"));
        QCOMPARE(saved.authorityFile, s.authorityPath);
        // The account is worked out from the settings as read back, so this also checks that the
        // password was filed under the name those settings lead to.
        QCOMPARE(s.vault.secrets[saved.keyringAccount()], QStringLiteral("s3cret"));
        // Searches the stored preferences as raw text, so the password would be found under
        // whatever key it had been written.
        QVERIFY(!s.shell.memory.stored(store::keys::preferences)->contains(u"s3cret"));
        // After saving, the field is emptied and its placeholder alone tells that a password is
        // kept. testUsesTheKeptPassword relies on this.
        QVERIFY(s.find<QLineEdit>("agenceMotDePasse")->text().isEmpty());
        QVERIFY(s.find<QLineEdit>("agenceMotDePasse")->placeholderText().contains(u"gardé"));
    }

    // A field at fault is named and nothing is saved.
    void aFieldAtFaultIsNamed() {
        AgencySection s;
        // Only the switch is turned on. The server is left empty, and it is the field the message
        // has to name.
        s.focus("agenceActive");
        AgencySection::press(Qt::Key_Space);
        s.focus("agenceEnregistrer");
        AgencySection::press(Qt::Key_Space);
        QCOMPARE(s.toast(), QStringLiteral("Indiquez le serveur de l'agence."));
        QVERIFY(!store::readAgencySharing(s.shell.memory.stores().preferences()).enabled);
    }

    // The test runs through the service, whose answer comes later: meanwhile the section says
    // so and the button waits; then it shows the outcome in French.
    void testShowsItsOutcome_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("reached") << true << QStringLiteral("Connexion réussie");
        QTest::newRow("certificate refused")
            << false
            << QStringLiteral("Le certificat du serveur d'agence n'est pas reconnu par "
                              "l'autorité de l'agence : connexion refusée, rien n'a été envoyé.");
    }
    void testShowsItsOutcome() {
        QFETCH(bool, ok);
        QFETCH(QString, text);
        AgencySection s;
        s.fillByKeyboard(QStringLiteral("typed"));
        s.focus("agenceTester");
        AgencySection::press(Qt::Key_Space);
        QCOMPARE(s.asked.size(), std::size_t(1));
        QCOMPARE(s.asked[0].sharing.host, QStringLiteral("pg.agence.example"));
        QCOMPARE(s.asked[0].sharing.port, 6432);
        QCOMPARE(s.asked[0].password, QStringLiteral("typed"));
        // The fake has not answered yet, so this is the waiting state; the call to done() below
        // ends it.
        QCOMPARE(s.outcome(), QStringLiteral("Test de la connexion en cours…"));
        QVERIFY(!s.find<QPushButton>("agenceTester")->isEnabled());
        s.asked[0].done(ok, text);
        QCOMPARE(s.outcome(), text);
        QCOMPARE(s.find<QLabel>("agenceResultat")->property("error").toBool(), !ok);
        QVERIFY(s.find<QPushButton>("agenceTester")->isEnabled());
    }

    // An empty password field tests with the password the keyring keeps; a form at fault is not
    // tested at all.
    void testUsesTheKeptPassword() {
        AgencySection s;
        s.fillByKeyboard(QStringLiteral("kept"));
        s.focus("agenceEnregistrer");
        AgencySection::press(Qt::Key_Space);
        // Saving has emptied the password field, so "kept" can only reach the service by way of
        // the keyring.
        s.focus("agenceTester");
        AgencySection::press(Qt::Key_Space);
        QCOMPARE(s.asked.size(), std::size_t(1));
        QCOMPARE(s.asked[0].password, QStringLiteral("kept"));

        s.focus("agenceServeur");
        QTest::keyClick(AgencySection::focused(), Qt::Key_A, Qt::ControlModifier);
        AgencySection::press(Qt::Key_Delete);
        // The first test is answered only now because its button stays disabled until then, and
        // the second press needs it enabled.
        s.asked[0].done(true, QStringLiteral("Connexion réussie"));
        s.focus("agenceTester");
        AgencySection::press(Qt::Key_Space);
        // Still one: the press with an empty server gave a message in the section and never
        // reached the service.
        QCOMPARE(s.asked.size(), std::size_t(1));
        QCOMPARE(s.outcome(), QStringLiteral("Indiquez le serveur de l'agence."));
    }

    // Sending the cases runs as a job of the dialog, which says what it did or why nothing was
    // sent.
    void uploadTellsItsOutcome_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("text");
        QTest::newRow("sent") << true
                              << QStringLiteral("3 dossiers envoyés vers le serveur d'agence");
        QTest::newRow("refused")
            << false
            << QStringLiteral("Rien n'a été envoyé : Le serveur d'agence est injoignable.");
    }
    void uploadTellsItsOutcome() {
        QFETCH(bool, succeeds);
        QFETCH(QString, text);
        AgencySection s;
        s.uploadSucceeds = succeeds;
        // Set before the button is pressed, because the fake job copies it into the outcome as it
        // runs.
        s.uploadOutcome = text;
        s.fillByKeyboard(QStringLiteral("pw"));
        s.focus("agenceEnvoyer");
        AgencySection::press(Qt::Key_Space);
        // Nothing was saved before the press, so the password and the host come from the form as
        // it was typed.
        QCOMPARE(s.uploadPassword, QStringLiteral("pw"));
        QCOMPARE(s.uploadHost, QStringLiteral("pg.agence.example"));
        // Compared without waiting: the job has to be finished by the time the key press returns.
        QCOMPARE(s.toast(), text);
        QCOMPARE((*testing::named<ui::ParametresToast>(s.dialog(), "parametresToast"))
                     .property("error")
                     .toBool(),
                 !succeeds);
    }

    // Written to RAVELUNE_GRAB_DIR when it is set, to be looked at in both modes.
    void grabbed_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void grabbed() {
        QFETCH(bool, dark);
        AgencySection s(dark);
        s.fillByKeyboard(QStringLiteral("pw"));
        s.focus("agenceTester");
        AgencySection::press(Qt::Key_Space);
        // A refusal with a long text, so the picture shows the error look and how the message
        // wraps.
        s.asked[0].done(false, QStringLiteral("Le certificat du serveur d'agence n'est pas "
                                              "reconnu par l'autorité de l'agence : connexion "
                                              "refusée, rien n'a été envoyé."));
        s.focus("agenceServeur");
        // Lets the queued layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        const QImage frame = s.window->grab().toImage();
        QVERIFY(!frame.isNull());
        const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
        // Without the variable no file is written, and the test only checks that the window could
        // be grabbed.
        if (!dir.isEmpty())
            frame.save(QDir(dir).filePath(dark ? QStringLiteral("agence-dark.png")
                                               : QStringLiteral("agence-light.png")));
    }
};

QTEST_MAIN(TestShellAgence)
#include "tst_shell_agence.moc"
