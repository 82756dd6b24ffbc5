// Reading a statement in a process of its own: the answer of the reader, its refusal, a reader
// that crashes, runs out of memory, outlasts its time or is cancelled, and one that is missing;
// each failure with its French reason. Time is the test's: the time limit fires when the test
// moves the manual timers on.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "session/ReleveReadJob.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// The sanitizer's shadow memory does not fit under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
#define RELEVE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELEVE_UNDER_ASAN 1
#endif
#endif

namespace {

// How long the test lets a child process take to end by itself; no time of the job's own.
constexpr int kProcessWaitMs = 20'000;

class JobFixture {
public:
    explicit JobFixture(ReleveReadJob::Options options = withFake()) : job(timers, options) {}

    static ReleveReadJob::Options withFake() {
        ReleveReadJob::Options options;
        options.program = QStringLiteral(FAKE_RELEVE);
        options.memoryLimitBytes = 0;
        return options;
    }

    QString file(const QByteArray& content) {
        const QString path = dir.filePath(QStringLiteral("releve%1.pdf").arg(++m_files));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("fixture not written");
        return path;
    }

    // Starts the reading and waits for its end (the child's, not a delay of the job).
    ReleveLu read(const QByteArray& content) {
        QSignalSpy finished(&job, &ReleveReadJob::finished);
        job.start(file(content));
        if (finished.isEmpty() && !finished.wait(kProcessWaitMs))
            qFatal("the reading did not end");
        return finished.first().first().value<ReleveLu>();
    }

    ManualClock clock;
    ManualTimerScheduler timers{clock};
    QTemporaryDir dir;
    ReleveReadJob job;

private:
    int m_files = 0;
};

} // namespace

class TestReleveReadJob : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ReleveLu>(); }

    void readsTheAnswer() {
        JobFixture f;
        QSignalSpy progress(&f.job, &ReleveReadJob::progressed);
        const ReleveLu lu = f.read("progress\n"
                                   R"({"file":"x","ok":true,"corrections":{"crm_declare":"0.68"}})"
                                   "\n");
        QVERIFY(lu.ok);
        QCOMPARE(lu.correction(QStringLiteral("crm_declare")), QStringLiteral("0.68"));
        QVERIFY(lu.file.endsWith(QLatin1String("releve1.pdf")));
        QCOMPARE(progress.count(), 2);
        QCOMPARE(progress.last(), (QList<QVariant>{2, 2}));
        QVERIFY(!f.job.isRunning());
        QCOMPARE(f.timers.pendingCount(), 0);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused by the reader")
            << QByteArray(
                   R"({"file":"x","ok":false,"error":"document protégé par un mot de passe"})")
            << QStringLiteral("document protégé par un mot de passe");
        QTest::newRow("crash") << QByteArray("crash")
                               << QStringLiteral(
                                      "le lecteur de relevés s'est arrêté sur ce fichier");
        QTest::newRow("nothing that reads")
            << QByteArray("{\"file\":")
            << QStringLiteral("réponse du lecteur de relevés illisible");
    }
    void failures() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        JobFixture f;
        const ReleveLu lu = f.read(content);
        QVERIFY(!lu.ok);
        QCOMPARE(lu.error, error);
    }

    // The memory limit refuses the allocation: the reason says the document needs too much.
    void memoryLimit() {
#if defined(RELEVE_UNDER_ASAN)
        QSKIP("the sanitizer's shadow memory does not fit under an address-space limit");
#elif !defined(Q_OS_LINUX)
        QSKIP("the memory limit is set on Linux only");
#else
        ReleveReadJob::Options options = JobFixture::withFake();
        options.memoryLimitBytes = qint64(512) << 20;
        JobFixture f(options);
        const ReleveLu lu = f.read("hog");
        QVERIFY(!lu.ok);
        QCOMPARE(lu.error, QStringLiteral("lecture du relevé interrompue : mémoire insuffisante "
                                          "pour ce document"));
#endif
    }

    // A reader that never answers is stopped at the time limit, and says so.
    void timeLimit() {
        JobFixture f;
        QSignalSpy progress(&f.job, &ReleveReadJob::progressed);
        QSignalSpy finished(&f.job, &ReleveReadJob::finished);
        f.job.start(f.file("block"));
        QVERIFY(progress.wait(kProcessWaitMs));
        QCOMPARE(progress.first(), (QList<QVariant>{1, 3}));
        QVERIFY(finished.isEmpty());
        f.timers.advance(ReleveReadJob::kTimeoutMs - 1);
        QVERIFY(f.job.isRunning());
        f.timers.advance(1);
        QVERIFY(finished.wait(kProcessWaitMs));
        const ReleveLu lu = finished.first().first().value<ReleveLu>();
        QCOMPARE(lu.error, QStringLiteral("lecture du relevé interrompue : délai dépassé"));
        QVERIFY(!f.job.isRunning());
    }

    void cancel() {
        JobFixture f;
        QSignalSpy progress(&f.job, &ReleveReadJob::progressed);
        QSignalSpy finished(&f.job, &ReleveReadJob::finished);
        QSignalSpy cancelled(&f.job, &ReleveReadJob::cancelled);
        f.job.start(f.file("block"));
        QVERIFY(progress.wait(kProcessWaitMs));
        f.job.cancel();
        QVERIFY(cancelled.wait(kProcessWaitMs));
        QVERIFY(finished.isEmpty());
        QVERIFY(!f.job.isRunning());
        QCOMPARE(f.timers.pendingCount(), 0);
        // The job reads again after a cancel.
        QVERIFY(f.read(R"({"file":"x","ok":true})").ok);
    }

    void readerMissing() {
        ReleveReadJob::Options options;
        options.program = QStringLiteral("/nonexistent/ravelune-releve");
        JobFixture f(options);
        const ReleveLu lu = f.read("{}");
        QVERIFY(!lu.ok);
        QCOMPARE(lu.error, QStringLiteral("lecteur de relevés introuvable : ravelune-releve n'est "
                                          "pas installé avec le programme"));
    }

    void readerBesideTheProgram() {
        QVERIFY(ReleveReadJob::defaultProgram().startsWith(QCoreApplication::applicationDirPath()));
        QVERIFY(ReleveReadJob::defaultProgram().contains(QLatin1String("ravelune-releve")));
    }
};

QTEST_GUILESS_MAIN(TestReleveReadJob)
#include "tst_releve_read_job.moc"
