/*
 * Checks how the editor of the agency connection validates, saves and reloads its settings. Each
 * test starts from a valid form over memory stores and a fake keyring, spoils one thing (a field,
 * the keyring or the store), then looks at the message given back and at what reached each side.
 * The settings go to the preferences and the password to the keyring, so the tests read both after
 * a save to see that neither holds what it should not.
 */
#include "FakePasswordVault.h"
#include "MemoryStores.h"
#include "session/AgencySharingEditor.h"
#include "store/PasswordVault.h"
#include "store/StoreKeys.h"

#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// Each test, and each data row, builds its own fixture, so nothing saved by one is seen by
// another.
struct AgencyFixture {
    AgencyFixture() {
        QFile authority(dir.filePath(QStringLiteral("ca.pem")));
        authority.open(QIODevice::WriteOnly);
        // The header line alone is enough for the "all good" row to pass. The file is closed, and
        // so flushed, when the constructor ends, before a check can read it.
        authority.write("-----BEGIN CERTIFICATE-----\n");
    }
    AgencySharingEditor::Form form() const {
        AgencySharingEditor::Form form;
        form.enabled = true;
        // The spaces are deliberate: the host must come back trimmed from load and appear trimmed
        // in the keyring entry's name.
        form.host = QStringLiteral(" pg.agence.example ");
        form.port = QStringLiteral("5432");
        form.database = QStringLiteral("ravelune");
        form.user = QStringLiteral("courtier");
        form.authorityFile = dir.filePath(QStringLiteral("ca.pem"));
        form.password = QStringLiteral("s3cret");
        return form;
    }
    // Gives the text save answers with, empty on success. The starting value tells a callback that
    // never ran from a success. The answer is read as soon as save returns, so it must have come
    // by then.
    QString saved(const AgencySharingEditor::Form& form) {
        QString problem = QStringLiteral("not answered");
        editor.save(form, [&problem](const QString& text) { problem = text; });
        return problem;
    }
    QTemporaryDir dir;
    testing::MemoryStores stores;
    testing::FakePasswordVault vault;
    // Declared last because its initializer uses stores and vault, and members are constructed in
    // the order of their declaration.
    AgencySharingEditor editor{stores.stores().preferences(), vault};
};

} // namespace

class TestAgencySharingEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row replaces one field of a valid form, so the message can only come from that field.
    // The ports 0 and 65536 lie just outside the accepted range, and a host made of spaces counts
    // as missing.
    void checkNamesTheFirstFieldAtFault_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("host") << "host"
                              << "  "
                              << "Indiquez le serveur de l'agence.";
        QTest::newRow("port zero") << "port"
                                   << "0"
                                   << "Le port est un nombre entre 1 et 65535.";
        QTest::newRow("port too big") << "port"
                                      << "65536"
                                      << "Le port est un nombre entre 1 et 65535.";
        QTest::newRow("port not a number") << "port"
                                           << "54a"
                                           << "Le port est un nombre entre 1 et 65535.";
        QTest::newRow("database") << "database"
                                  << ""
                                  << "Indiquez la base de données.";
        QTest::newRow("user") << "user"
                              << ""
                              << "Indiquez l'utilisateur.";
        QTest::newRow("authority missing") << "authorityFile"
                                           << ""
                                           << "Choisissez le certificat de l'autorité de l'agence.";
        QTest::newRow("authority not there")
            << "authorityFile"
            << "/nonexistent/ca.pem"
            << "Le certificat de l'autorité est introuvable ou illisible.";
        // An empty field name matches no branch of the test, so the valid form is checked
        // unchanged.
        QTest::newRow("all good") << ""
                                  << ""
                                  << "";
    }
    void checkNamesTheFirstFieldAtFault() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        AgencyFixture fixture;
        AgencySharingEditor::Form form = fixture.form();
        if (field == u"host")
            form.host = value;
        else if (field == u"port")
            form.port = value;
        else if (field == u"database")
            form.database = value;
        else if (field == u"user")
            form.user = value;
        else if (field == u"authorityFile")
            form.authorityFile = value;
        QCOMPARE(AgencySharingEditor::check(form), problem);
        // Switched off, nothing is asked of the fields.
        form.enabled = false;
        // The form still holds the row's bad value here; only the switch differs from the check
        // above.
        QCOMPARE(AgencySharingEditor::check(form), QString());
    }

    // The connection is a preference of the workstation, the password a keyring entry; the
    // preferences never hold it.
    void savesSettingsAndGivesThePasswordToTheKeyring() {
        AgencyFixture fixture;
        QCOMPARE(fixture.saved(fixture.form()), QString());
        const AgencySharingEditor::Form loaded = fixture.editor.load();
        QCOMPARE(loaded.host, QStringLiteral("pg.agence.example"));
        QVERIFY(loaded.enabled);
        // The form loaded never shows the password, even though the keyring holds one; it is asked
        // for separately through password().
        QVERIFY(loaded.password.isEmpty());
        // The entry is named user@host:port/database, so a change to any of the four gives another
        // name.
        QCOMPARE(
            fixture.vault.secrets.at(QStringLiteral("courtier@pg.agence.example:5432/ravelune")),
            QStringLiteral("s3cret"));
        // Searches the raw stored text, so the password would be found under whatever name it had
        // been written.
        QVERIFY(!fixture.stores.stored(keys::preferences)->contains(QStringLiteral("s3cret")));

        // Saving again without a password keeps the one given.
        AgencySharingEditor::Form again = fixture.form();
        // An empty password means unchanged, not erased. As load leaves that field empty, saving a
        // reloaded form would otherwise lose the password.
        again.password.clear();
        QCOMPARE(fixture.saved(again), QString());
        QString password;
        fixture.editor.password(
            [&password](const QString& text, const QString&) { password = text; });
        QCOMPARE(password, QStringLiteral("s3cret"));
    }

    // A keyring that refuses: the settings are saved, the broker is told, and the password
    // serves for this run without being written anywhere.
    void refusedKeyringKeepsThePasswordForTheRunOnly() {
        AgencyFixture fixture;
        fixture.vault.refusing = true;
        // The message is a warning here, not a sign that nothing was saved: the settings below are
        // enabled all the same.
        QCOMPARE(fixture.saved(fixture.form()),
                 QStringLiteral("Le trousseau du système est indisponible."));
        QVERIFY(fixture.editor.load().enabled);
        QVERIFY(fixture.vault.secrets.empty());
        QString password;
        fixture.editor.password(
            [&password](const QString& text, const QString&) { password = text; });
        // The keyring is empty, so this answer can only come from what the editor itself kept in
        // memory.
        QCOMPARE(password, QStringLiteral("s3cret"));
    }

    void refusedStoreSavesNothing() {
        AgencyFixture fixture;
        fixture.stores.setRefusing(true);
        QCOMPARE(
            fixture.saved(fixture.form()),
            QStringLiteral("Les réglages du partage n'ont pas pu être enregistrés sur ce poste."));
        // A password must not stay in the keyring for settings that were not saved.
        QVERIFY(fixture.vault.secrets.empty());
    }

    void invalidFormIsNotSaved() {
        AgencyFixture fixture;
        AgencySharingEditor::Form form = fixture.form();
        form.port = QStringLiteral("x");
        QCOMPARE(fixture.saved(form), QStringLiteral("Le port est un nombre entre 1 et 65535."));
        // The store starts empty, so the absence of the key shows that the form was refused before
        // the preferences were written.
        QVERIFY(!fixture.stores.stored(keys::preferences));
    }
};

QTEST_GUILESS_MAIN(TestAgencySharingEditor)
#include "tst_agency_sharing_editor.moc"
