// The versions a case keeps through the real manager: one per editing pause, the state a case
// was left in, the state before a restore or a clear.
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "store/ContratStore.h"
#include "store/VersionKeeping.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

constexpr qint64 kKeystrokeMs = 250;
const char kName[] = "Martin-Lefèvre Solange"; // 22 keys

// Types the text in "Nom" key by key, as the form writes each key.
void typeName(WorkspaceFixture& f, WorkspaceRecord* ws, const QString& text, int from = 0) {
    for (int i = from; i < text.size(); ++i) {
        f.timers().advance(kKeystrokeMs);
        ws->data[workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur] =
            text.left(i + 1).toStdString();
        f.manager().markDirty(ws, WorkspaceSection::Corrections);
    }
}

QString keptName(const Json& record) {
    const Json name = record.value("data", Json::object())
                          .value(workspaceKeys::corrections, Json::object())
                          .value(rules::correctionKeys::nomSouscripteur, Json());
    return name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
}

QStringList keptNames(WorkspaceFixture& f, const WorkspaceRecord* ws) {
    QStringList names;
    for (const Json& record : f.manager().keptVersions(ws))
        names << keptName(record);
    return names;
}

} // namespace

class TestWorkspaceVersions : public QObject {
    Q_OBJECT

    // A stored case opened in a tab, last saved long ago.
    static WorkspaceRecord* openedWorkspace(WorkspaceFixture& f) {
        f.saveContrat(QStringLiteral("AB1"), Json{{workspaceKeys::commentaire, "départ"}});
        f.clock().advance(versionKeeping::kDayMs);
        WorkspaceRecord* ws = f.manager().wsAdd();
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
        return ws;
    }

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }

    // A name typed in one go is one kept version (the state before it), however many saves it
    // took; the next key after a pause of five minutes keeps the typed name in turn.
    void onePausedEditIsOneVersion_data() {
        QTest::addColumn<qint64>("pauseMs");
        QTest::addColumn<QStringList>("kept");
        const QString name = QString::fromUtf8(kName);
        QTest::newRow("short of a pause") << versionKeeping::kPauseMs - 1 << QStringList{QString()};
        QTest::newRow("a pause") << versionKeeping::kPauseMs << QStringList{name, QString()};
    }
    void onePausedEditIsOneVersion() {
        QFETCH(qint64, pauseMs);
        QFETCH(QStringList, kept);
        WorkspaceFixture f;
        WorkspaceRecord* ws = openedWorkspace(f);
        const QString name = QString::fromUtf8(kName);
        typeName(f, ws, name);
        QCOMPARE(f.contrat(QStringLiteral("AB1"))["version"].get<int>(), int(name.size()));
        QCOMPARE(keptNames(f, ws), QStringList{QString()});
        QCOMPARE_JSON(f.manager().keptVersions(ws).front()["data"][workspaceKeys::commentaire],
                      "départ");

        f.timers().advance(pauseMs - kKeystrokeMs);
        typeName(f, ws, name + u'.', int(name.size()));
        QCOMPARE(keptNames(f, ws), kept);
    }

    // Left for another case and come back to, the case keeps the state it was left in at the
    // first edit, pause or not.
    void theStateLeftIsKept() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = openedWorkspace(f);
        typeName(f, ws, QStringLiteral("Dupont"));
        const QString wsId = ws->id;
        f.manager().wsAdd();
        f.manager().activate(wsId);
        typeName(f, ws, QStringLiteral("Dupont J"), 6);
        QCOMPARE(keptNames(f, ws), (QStringList{u"Dupont"_qs, QString()}));
        QCOMPARE_JSON(f.manager().keptVersions(ws).front()["kept_because"], "return");
    }

    // Closed and opened again, or cleared and its reference typed again: the first edit keeps
    // the state before.
    void theStateBeforeACloseOrAClearIsKept_data() {
        QTest::addColumn<bool>("clear");
        QTest::newRow("closed") << false;
        QTest::newRow("cleared") << true;
    }
    void theStateBeforeACloseOrAClearIsKept() {
        QFETCH(bool, clear);
        WorkspaceFixture f;
        WorkspaceRecord* ws = openedWorkspace(f);
        typeName(f, ws, QStringLiteral("Dupont"));
        if (clear) {
            f.manager().doClear(ws);
        } else {
            QVERIFY(f.manager().closeAfterSave(ws->id));
            ws = f.manager().activeWs();
        }
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
        QCOMPARE(keptName(f.contrat(QStringLiteral("AB1"))), u"Dupont"_qs);
        ws->data[workspaceKeys::corrections] = Json::object();
        f.manager().markDirty(ws, WorkspaceSection::Corrections);
        QCOMPARE(keptNames(f, ws), (QStringList{u"Dupont"_qs, QString()}));
    }

    // A restore keeps the state it replaces, even in the middle of typing; restoring that one
    // again brings the typing back.
    void aRestoreKeepsTheStateBefore() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = openedWorkspace(f);
        typeName(f, ws, QStringLiteral("Dupont"));
        f.manager().restoreVersion(ws, f.manager().keptVersions(ws).front());
        QCOMPARE(keptName(f.contrat(QStringLiteral("AB1"))), QString());
        QCOMPARE(keptNames(f, ws), (QStringList{u"Dupont"_qs, QString()}));
        QCOMPARE_JSON(f.manager().keptVersions(ws).front()["kept_because"], "restore");
        f.manager().restoreVersion(ws, f.manager().keptVersions(ws).front());
        QCOMPARE(keptName(f.contrat(QStringLiteral("AB1"))), u"Dupont"_qs);
    }

    // Kept versions thin out with age, not by a count: after a year of daily pauses, one a day
    // for the last month and one a month before.
    void versionsThinOutByAge() {
        WorkspaceFixture f;
        WorkspaceRecord* ws = openedWorkspace(f);
        for (int day = 0; day < 400; ++day) {
            f.timers().advance(versionKeeping::kDayMs);
            typeName(f, ws, QStringLiteral("Jour %1").arg(day));
        }
        const auto kept = f.manager().keptVersions(ws);
        QVERIFY2(kept.size() >= 40 && kept.size() <= 45, qPrintable(QString::number(kept.size())));
        QCOMPARE(keptName(kept.front()), u"Jour 398"_qs);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceVersions)
#include "tst_workspace_versions.moc"
