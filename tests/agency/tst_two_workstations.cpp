// Two workstations, each a process of its own, edit one case through the agency's server:
// changes to different fields are merged, the same field is left to the broker, and killing
// either process at any moment loses no edit it had made durable.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "agency/PgKeyValueStore.h"
#include "rules/Json.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using testing::AgencyFixture;

namespace {

const QString kRef = QStringLiteral("AB1");
constexpr int kAnswerMs = 20'000;

// One workstation's process and its answers.
class Workstation {
public:
    Workstation(const QString& file, const QString& name, const std::string& schema)
        : m_file(file), m_name(name), m_schema(QString::fromStdString(schema)) {
        start();
    }
    ~Workstation() { stop(); }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    void start() {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(AGENCY_WORKSTATION_CHILD), {m_file, m_name, m_schema, kRef});
        m_process.waitForStarted();
    }
    void kill() {
        m_process.kill();
        m_process.waitForFinished();
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("quit"));
        if (!m_process.waitForFinished(kAnswerMs))
            kill();
    }
    void send(const QString& command) {
        m_process.write((command + u'\n').toUtf8());
        m_process.waitForBytesWritten();
    }
    // The next line the process writes; empty when it ends first.
    QString line() {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > kAnswerMs)
                return {};
            m_process.waitForReadyRead(100);
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // A command and its status line, split: state, version, notice, conflicts.
    QStringList ask(const QString& command) {
        send(command);
        return line().split(u' ').mid(1);
    }
    QProcess& process() { return m_process; }

private:
    QString m_file;
    QString m_name;
    QString m_schema;
    QProcess m_process;
};

struct Agency {
    Agency() {
        fixture.migrate();
        server = fixture.programStore("parent");
        migration = std::make_unique<store::LegacyKeyMigration>(*server);
        contrats = std::make_unique<store::ContratStore>(*server, *migration, clock);
    }
    Json stored() { return contrats->getContrat(u"local"_qs, kRef).value_or(Json()); }
    std::vector<Json> kept() { return contrats->previousContrats(u"local"_qs, kRef); }

    AgencyFixture fixture;
    std::unique_ptr<agency::PgKeyValueStore> server;
    std::unique_ptr<store::LegacyKeyMigration> migration;
    testing::ManualClock clock;
    std::unique_ptr<store::ContratStore> contrats;
    QTemporaryDir files;
};

Json startingWorkspace() {
    Json row = {{"type", "auto"}, {"debut", ""}, {"fin", ""}, {"indicatif", ""}};
    return Json{{"dateEffet", nullptr},
                {"motoMode", false},
                {"commentaire", "départ"},
                {"periodes", Json::array({row, row})},
                {"corrections", Json::object()}};
}

} // namespace

class TestTwoWorkstations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void differentFieldsMerge() {
        Agency agency;
        agency.contrats->saveContrat(u"local"_qs, kRef, startingWorkspace(), std::nullopt);
        Workstation a(agency.files.filePath(u"a.sqlite3"_qs), u"poste-a"_qs,
                      agency.fixture.schema());
        Workstation b(agency.files.filePath(u"b.sqlite3"_qs), u"poste-b"_qs,
                      agency.fixture.schema());
        QCOMPARE(a.ask(u"open"_qs).mid(0, 2), QStringList({u"saved"_qs, u"0"_qs}));
        QCOMPARE(b.ask(u"open"_qs).mid(0, 2), QStringList({u"saved"_qs, u"0"_qs}));

        // A types a period it has not saved yet; B saves a comment.
        QCOMPARE(a.ask(u"type periodes/0/debut 01/01/2019"_qs).front(), u"dirty"_qs);
        QCOMPARE(b.ask(u"set commentaire revu par B"_qs).mid(0, 2),
                 QStringList({u"saved"_qs, u"1"_qs}));
        // A learns it, merges and saves (its own version, then the merge).
        const QStringList merged = a.ask(u"wait 3"_qs);
        QCOMPARE(merged, QStringList({u"saved"_qs, u"3"_qs, u"0"_qs, u"-"_qs}));
        QCOMPARE(b.ask(u"wait 3"_qs).mid(0, 2), QStringList({u"saved"_qs, u"3"_qs}));
        b.send(u"get periodes/0/debut"_qs);
        QCOMPARE(b.line(), u"\"01/01/2019\""_qs);
        a.send(u"get commentaire"_qs);
        QCOMPARE(a.line(), u"\"revu par B\""_qs);

        const Json stored = agency.stored();
        QCOMPARE(stored["version"].get<int>(), 3);
        QVERIFY(stored["data"]["commentaire"] == "revu par B");
        QVERIFY(stored["data"]["periodes"][0]["debut"] == "01/01/2019");
        // Both sides stay among the kept versions.
        int keptB = 0, keptA = 0;
        for (const Json& kept : agency.kept()) {
            keptB += kept.value("kept_because", "") == "other_window" &&
                     kept["data"]["commentaire"] == "revu par B";
            keptA += kept.value("kept_because", "") == "merge" &&
                     kept["data"]["periodes"][0]["debut"] == "01/01/2019" &&
                     kept["data"]["commentaire"] == "départ";
        }
        QCOMPARE(keptB, 1);
        QCOMPARE(keptA, 1);
    }

    void theSameFieldAsks() {
        Agency agency;
        agency.contrats->saveContrat(u"local"_qs, kRef, startingWorkspace(), std::nullopt);
        Workstation a(agency.files.filePath(u"a.sqlite3"_qs), u"poste-a"_qs,
                      agency.fixture.schema());
        Workstation b(agency.files.filePath(u"b.sqlite3"_qs), u"poste-b"_qs,
                      agency.fixture.schema());
        a.ask(u"open"_qs);
        b.ask(u"open"_qs);
        a.ask(u"type commentaire écrit sur A"_qs);
        QCOMPARE(b.ask(u"set commentaire écrit sur B"_qs).mid(0, 2),
                 QStringList({u"saved"_qs, u"1"_qs}));
        // A's values stay; nothing is written until the broker chooses.
        const QStringList waiting = a.ask(u"wait 1"_qs);
        QCOMPARE(waiting, QStringList({u"dirty"_qs, u"0"_qs, u"4"_qs, u"commentaire"_qs}));
        a.send(u"get commentaire"_qs);
        QCOMPARE(a.line(), u"\"écrit sur A\""_qs);
        QCOMPARE(agency.stored()["version"].get<int>(), 1);

        QCOMPARE(a.ask(u"choose commentaire theirs"_qs),
                 QStringList({u"saved"_qs, u"3"_qs, u"0"_qs, u"-"_qs}));
        QVERIFY(agency.stored()["data"]["commentaire"] == "écrit sur B");
        int keptA = 0;
        for (const Json& kept : agency.kept())
            keptA += kept["data"]["commentaire"] == "écrit sur A";
        QCOMPARE(keptA, 1);
    }

    // Each workstation saves a value of its own at every edit while the other saves its own;
    // one of the two is killed at a random moment, then started again from its list of open
    // cases, several times. Every edit a process had reported durable is in the case at the
    // end, and the last of each is the stored value.
    void killEitherAtRandomLosesNoEdit() {
        Agency agency;
        agency.contrats->saveContrat(u"local"_qs, kRef, startingWorkspace(), std::nullopt);
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        Workstation a(agency.files.filePath(u"a.sqlite3"_qs), u"poste-a"_qs,
                      agency.fixture.schema());
        Workstation b(agency.files.filePath(u"b.sqlite3"_qs), u"poste-b"_qs,
                      agency.fixture.schema());
        Workstation* posts[2] = {&a, &b};
        const char* keys[2] = {"a", "b"};
        int durable[2] = {0, 0};
        int restarts = 0;
        constexpr int kEditsPerRound = 60;
        constexpr int kRounds = 6;
        for (Workstation* post : posts)
            post->ask(u"open"_qs);
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < 2; ++i)
                posts[i]->send(u"edits %1 %2 %3"_qs.arg(QLatin1String(keys[i]))
                                   .arg(durable[i] + 1)
                                   .arg(durable[i] + kEditsPerRound));
            // One of them dies after a random number of its durable edits.
            const int victim = static_cast<int>(random.bounded(2));
            const int killAfter = static_cast<int>(random.bounded(kEditsPerRound));
            bool done[2] = {false, false};
            int seenVictim = 0;
            while (!done[0] || !done[1]) {
                for (int i = 0; i < 2; ++i) {
                    if (done[i])
                        continue;
                    if (!posts[i]->process().canReadLine() &&
                        !posts[i]->process().waitForReadyRead(5))
                        continue;
                    const QString line = posts[i]->line();
                    QVERIFY2(!line.startsWith(u"STUCK"_qs), qPrintable(line));
                    if (line == u"DONE"_qs || line.isEmpty()) {
                        done[i] = true;
                        continue;
                    }
                    QVERIFY2(line.startsWith(u"E "_qs), qPrintable(line));
                    durable[i] = line.mid(2).toInt();
                    if (i == victim && ++seenVictim == killAfter) {
                        posts[i]->kill();
                        // Whatever it wrote before dying was read: nothing more will come.
                        while (posts[i]->process().canReadLine()) {
                            const QString last = posts[i]->line();
                            if (last.startsWith(u"E "_qs))
                                durable[i] = last.mid(2).toInt();
                        }
                        done[i] = true;
                    }
                }
            }
            for (int i = 0; i < 2; ++i) {
                if (posts[i]->process().state() != QProcess::NotRunning)
                    continue;
                posts[i]->start();
                posts[i]->ask(u"open"_qs);
                // Its unsaved edit, saved from the list of open cases, merges with the other's
                // edits made meanwhile: none of them goes, and none of its own.
                const Json corrections = agency.stored()["data"]["corrections"];
                QCOMPARE(corrections.value(keys[1 - i], 0), durable[1 - i]);
                QVERIFY(corrections.value(keys[i], 0) >= durable[i]);
                ++restarts;
            }
        }
        // Both end cleanly, the last edits of each told to the other.
        for (int i = 0; i < 2; ++i) {
            posts[i]->send(u"edits %1 %2 %2"_qs.arg(QLatin1String(keys[i])).arg(durable[i] + 1));
            QString line;
            while ((line = posts[i]->line()).startsWith(u"E "_qs))
                durable[i] = line.mid(2).toInt();
            QCOMPARE(line, u"DONE"_qs);
        }
        const Json stored = agency.stored();
        qInfo("durable edits: %d and %d, %d kills, stored version %d", durable[0], durable[1],
              restarts, stored["version"].get<int>());
        QCOMPARE(stored["data"]["corrections"].value("a", -1), durable[0]);
        QCOMPARE(stored["data"]["corrections"].value("b", -1), durable[1]);
    }
};

QTEST_GUILESS_MAIN(TestTwoWorkstations)
#include "tst_two_workstations.moc"
