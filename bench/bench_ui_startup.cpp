// From the start of the process to the first painted window, with 10 open cases to restore (7
// with a reference and a realistic saved content, 3 new ones whose content is in the list), on
// the real SQLite file. Also reports the resident memory at that moment. Budgets: under 400 ms
// and under 120 MB. Runs on the platform of the environment: `xvfb-run -a` for a real X server,
// QT_QPA_PLATFORM=offscreen otherwise.
#include "RealisticCase.h"
#include "host/Launcher.h"
#include "store/LocalStores.h"
#include "store/WorkspaceManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ravelune;

namespace {

// Set for the copy of this program that starts as the real executable would.
constexpr char kChildVariable[] = "RAVELUNE_BENCH_RUN_LAUNCHER";

Json caseData(int seed) {
    Json data = bench::realisticCaseData(seed);
    data.erase("dateEffet");
    data.erase("motoMode");
    return data;
}

// The user's data folder of the measured runs, with its ten open cases.
const QTemporaryDir& seededHome() {
    static QTemporaryDir home;
    static const bool seeded = [] {
        const QString path = home.filePath(QStringLiteral("fr.velmar.ostrel/ravelune.sqlite3"));
        store::LocalStores stores(store::LocalStores::openSqlite(path));
        store::WorkspaceManager manager(stores);
        for (int i = 0; i < 10; ++i) {
            store::WorkspaceRecord* ws = manager.wsAdd();
            ws->data = caseData(i);
            if (i < 7) {
                manager.loadByRef(ws, QStringLiteral("AB-%1-CD").arg(100 + i));
                ws->data = caseData(i);
                manager.saveNow(ws);
            } else {
                manager.markDirty(ws);
            }
        }
        manager.persist();
        return true;
    }();
    Q_UNUSED(seeded);
    return home;
}

void startupToFirstPaint(benchmark::State& state) {
    const QTemporaryDir& home = seededHome();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("RAVELUNE_STARTUP_PROBE"), QStringLiteral("close"));
    const QRegularExpression probe(QStringLiteral("painted-at-ms=(\\d+) rss-kb=(\\d+)"));
    double rssMb = 0;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        program.start(QCoreApplication::applicationFilePath(), {});
        program.waitForFinished(60000);
        const QRegularExpressionMatch match =
            probe.match(QString::fromLocal8Bit(program.readAllStandardError()));
        if (!match.hasMatch()) {
            state.SkipWithError("the window did not report its first frame");
            break;
        }
        state.SetIterationTime((match.captured(1).toLongLong() - started) / 1000.0);
        rssMb = std::max(rssMb, match.captured(2).toDouble() / 1024.0);
    }
    state.counters["rss_mb_max"] = rssMb;
}
BENCHMARK(startupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(kChildVariable))
        return host::launch(argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
