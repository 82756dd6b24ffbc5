// The administrator's preparation of the agency's server: its command line, refused in French
// when it cannot be used, and the tables made once by their owner, then found up to date.
#include "AgencyFixture.h"
#include "agency/PgConnection.h"
#include "agency/PgSchema.h"
#include "agency/ServerPreparation.h"

#include <QTest>

using namespace ravelune;
using testing::AgencyFixture;

namespace {

// Checks a preparation in two stages: arguments are read into a structure, with an empty text for
// success or the problem in French, then the structure is run against a server. The reading rows
// need no server and run everywhere. The real run takes its owner settings from the fixture
// instead of a command line, and runs twice to tell a first preparation from a repeated one.
// Splitting on spaces means that no value in these lines can contain one.
QStringList line(const QString& text) {
    return text.split(u' ', Qt::SkipEmptyParts);
}

// Holds the required options only, without port or schema. Rows append to it, starting with a
// space so that the split keeps the added option apart, and so each appended row differs from an
// accepted line by one thing.
const QString kComplete = QStringLiteral("--serveur pg.agence --base ravelune --proprietaire "
                                         "maitre --autorite /etc/ca.pem --role-programme poste");

} // namespace

class TestServerPreparation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("problem");
        // An empty problem means that the line is accepted.
        QTest::newRow("complete") << kComplete << QString();
        QTest::newRow("with port and schema")
            << kComplete + u" --port 6432 --schema agence_nord"_qs << QString();
        QTest::newRow("no authority")
            << u"--serveur h --base b --proprietaire m --role-programme p"_qs
            << u"option obligatoire absente : --autorite"_qs;
        QTest::newRow("unknown option")
            << kComplete + u" --mot-de-passe x"_qs << u"option inconnue : --mot-de-passe"_qs;
        // The option comes last, so nothing follows it to be its value.
        QTest::newRow("value missing")
            << kComplete + u" --port"_qs << u"valeur manquante après --port"_qs;
        QTest::newRow("port out of range")
            << kComplete + u" --port 70000"_qs << u"le port est un nombre entre 1 et 65535"_qs;
        // Written out in full because kComplete already names a role. Without a space, x;drop
        // stays one argument, and its semicolon is what gets refused.
        QTest::newRow("role that is no plain name")
            << u"--serveur h --base b --proprietaire m --autorite a --role-programme x;drop"_qs
            << u"nom de rôle refusé : lettres minuscules, chiffres et _"_qs;
        // The capital P alone is enough for the refusal.
        QTest::newRow("schema that is no plain name")
            << kComplete + u" --schema Public"_qs
            << u"nom de schéma refusé : lettres minuscules, chiffres et _"_qs;
    }
    void commandLine() {
        QFETCH(QString, arguments);
        QFETCH(QString, problem);
        agency::ServerPreparation preparation;
        QCOMPARE(agency::readPreparation(line(arguments), preparation), problem);
    }

    void preparesOnceThenFindsItUpToDate() {
        // Skipped here and not in an init(), so that the command line and unreachable server tests
        // still run without the test server.
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
        // migrate() is not called, unlike in the other tests: the first preparation has to find
        // version 0.
        AgencyFixture agency;
        agency::ServerPreparation preparation;
        preparation.owner = agency.ownerSettings();
        // This must be the role that programSettings() connects with, since the layout is read
        // back under it below.
        preparation.programRole = testing::environment("RAVELUNE_PG_USER");

        const agency::PreparationOutcome first = agency::prepareServer(preparation);
        QVERIFY2(first.ok, qPrintable(first.text));
        QVERIFY(first.text.contains(u"mises à jour de la version 0"_qs));
        const agency::PreparationOutcome again = agency::prepareServer(preparation);
        QVERIFY2(again.ok, qPrintable(again.text));
        QVERIFY(again.text.contains(u"déjà à jour"_qs));

        // The workstations' role finds the tables at the layout it reads.
        agency::PgConnection program(agency.programSettings());
        QCOMPARE(agency::pgSchema::layoutVersion(program), agency::pgSchema::kLayoutVersion);
    }

    void unreachableServerIsToldInFrench() {
        agency::ServerPreparation preparation;
        QCOMPARE(agency::readPreparation(
                     line(u"--serveur 127.0.0.1 --port 9 --base b --proprietaire m --autorite "
                          "/nonexistent/ca.pem --role-programme p"_qs),
                     preparation),
                 QString());
        // Set after the reading, which fills the same structure; it bounds how long the test can
        // wait for a connection.
        preparation.owner.connectTimeoutMs = 500;
        const agency::PreparationOutcome outcome = agency::prepareServer(preparation);
        // Failure comes back as an outcome, not as an exception. Only the presence of a text is
        // checked, since the missing authority file and the port can each be the cause.
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerPreparation)
#include "tst_server_preparation.moc"
