/*
 * Checks the French sentence vaultErrorText gives for a QKeychain error code and the keyring's own
 * detail. Each data row holds a code, a detail and the exact sentence expected, and the test
 * function runs once per row. The codes are passed as plain numbers, so no keychain job is started
 * here.
 */
#include "keyring/SystemPasswordVault.h"

#include <QTest>
#include <qt6keychain/keychain.h>

using namespace ravelune::keyring;

class TestPasswordVault : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every way the keyring can fail is told in French; the keyring's own (English) detail is
    // only shown for a failure it does not name.
    void failuresAreToldInFrench_data() {
        // Each row must stream its values in this order and with exactly these types, hence the
        // int() around the enum values.
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        QTest::newRow("no keyring")
            << int(QKeychain::NoBackendAvailable) << QStringLiteral("No keychain service")
            << QStringLiteral("Le trousseau du système est indisponible : le mot de passe est "
                              "gardé pour cette session seulement.");
        QTest::newRow("refused by the user")
            << int(QKeychain::AccessDeniedByUser) << QStringLiteral("denied")
            << QStringLiteral("Le trousseau du système a refusé l'accès au mot de passe.");
        QTest::newRow("not stored yet")
            << int(QKeychain::EntryNotFound) << QString()
            << QStringLiteral(
                   "Aucun mot de passe n'est enregistré dans le trousseau pour ce compte.");
        // The spaces around the detail must be trimmed. With an empty detail, as in the next row,
        // the colon gives way to a full stop.
        QTest::newRow("other, with its detail")
            << int(QKeychain::OtherError) << QStringLiteral("  D-Bus timeout ")
            << QStringLiteral("Le trousseau du système a signalé une erreur : D-Bus timeout");
        QTest::newRow("other, without detail")
            << int(QKeychain::OtherError) << QString()
            << QStringLiteral("Le trousseau du système a signalé une erreur.");
        // Success gives an empty text, not a sentence.
        QTest::newRow("no error") << int(QKeychain::NoError) << QString() << QString();
    }
    void failuresAreToldInFrench() {
        QFETCH(int, error);
        QFETCH(QString, detail);
        QFETCH(QString, text);
        QCOMPARE(vaultErrorText(error, detail), text);
    }
};

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPasswordVault)
#include "tst_password_vault.moc"
