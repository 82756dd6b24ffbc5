// A statement comes from outside and may be made to harm: malformed, huge, protected, a bomb for
// the image decoder, not a file at all. Each is read as the window reads it, by the real reader
// command in a process of its own under the job's memory limit, and each ends in a French
// reason, soon, without touching the test's process. The job's time limit is the test's (manual
// timers that never move): what bounds each reading here is the reader itself; the real-time wait
// is only a safety net, far above what any of them takes.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "session/ReleveReadJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;
using namespace Qt::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
#define RELEVE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELEVE_UNDER_ASAN 1
#endif
#endif

namespace {

// Far above the slowest file here (about a second); a reading past it is a hang.
constexpr int kSafetyNetMs = 30'000;
constexpr int kGeneratorMs = 60'000;

const QString kNotAStatement = QStringLiteral("ce document n'est pas un relevé d'information");
const QString kUnknownFormat =
    QStringLiteral("format non reconnu : un PDF ou une image est attendu");

struct Reading {
    ReleveLu releve;
    qint64 elapsedMs = 0;
    QList<QList<QVariant>> progress;
};

Reading readWithJob(const QString& file, qint64 memoryLimit = ReleveReadJob::kMemoryLimitBytes) {
    ManualClock clock;
    ManualTimerScheduler timers{clock};
    ReleveReadJob::Options options;
    options.program = QStringLiteral(RELEVE_COMMAND);
    options.memoryLimitBytes = memoryLimit;
    ReleveReadJob job(timers, options);
    QSignalSpy finished(&job, &ReleveReadJob::finished);
    QSignalSpy progressed(&job, &ReleveReadJob::progressed);
    QElapsedTimer elapsed;
    elapsed.start();
    job.start(file);
    if (finished.isEmpty() && !finished.wait(kSafetyNetMs))
        qFatal("the reading of %s did not end", qPrintable(file));
    Reading out;
    out.elapsedMs = elapsed.elapsed();
    out.releve = finished.first().first().value<ReleveLu>();
    for (const QList<QVariant>& signal : progressed)
        out.progress.append(signal);
    if (job.isRunning() || timers.pendingCount() != 0)
        qFatal("the job is still running after its end");
    return out;
}

} // namespace

class TestReleveHostile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<ReleveLu>();
        QVERIFY(m_dir.isValid());
        QProcess generator;
        generator.start(QStringLiteral(HOSTILE_PYTHON),
                        {QStringLiteral(HOSTILE_GENERATOR), m_dir.path()});
        QVERIFY2(generator.waitForFinished(kGeneratorMs) && generator.exitCode() == 0,
                 qPrintable(QStringLiteral("hostile files not written (python3-reportlab and "
                                           "python3-pil, scripts/install-deps.sh): ") +
                            QString::fromUtf8(generator.readAllStandardError())));
    }

    void refusedWithItsReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("reasons"); // any of them
        QTest::addColumn<int>("pagesTold");       // progress heard, -1: not looked at
        const auto row = [](const char* tag, const char* name,
                            std::initializer_list<QString> reasons, int pagesTold) {
            QTest::newRow(tag) << QString::fromUtf8(name) << QStringList(reasons) << pagesTold;
        };
        row("200 pages of text, read and found not a statement", "pages200.pdf", {kNotAStatement},
            200);
        row("1,000 pages", "pages1000.pdf", {u"document trop long : plus de 200 pages"_s}, 0);
        row("200 pages without text, refused before any is drawn", "scanned200.pdf",
            {u"document scanné trop long : plus de 12 pages sans texte"_s}, 0);
        row("page of 200,000 points, drawn reduced", "hugepage.pdf", {kNotAStatement}, 1);
        row("password", "protected.pdf", {u"document protégé par un mot de passe"_s}, 0);
        row("truncated PDF", "truncated.pdf", {u"PDF illisible ou endommagé"_s}, 0);
        row("random bytes named .pdf", "random.pdf", {kUnknownFormat}, 0);
        row("empty", "empty.pdf", {u"fichier vide"_s}, 0);
        row("directory", "dossier.pdf",
            {u"ce n'est pas un fichier : un PDF ou une image est attendu"_s}, 0);
        row("not there", "absent.pdf", {u"fichier introuvable"_s}, 0);
        row("50-megapixel photo, decoded reduced", "photo50mp.jpg", {kNotAStatement}, 1);
        row("JPEG whose header claims 60000 x 60000", "claims60000.jpg",
            {kNotAStatement, u"image illisible"_s, u"image trop grande (3600 mégapixels)"_s}, -1);
        row("PNG bomb of 1.6 gigapixels", "bomb.png", {u"image trop grande (1600 mégapixels)"_s},
            0);
        // Read as its first page where Qt has a TIFF decoder, unknown where it has none.
        row("TIFF of 300 pages", "pages.tiff", {kUnknownFormat, kNotAStatement}, -1);
    }
    void refusedWithItsReason() {
#if defined(RELEVE_UNDER_ASAN)
        QSKIP("the sanitizer's shadow memory does not fit under an address-space limit");
#endif
        QFETCH(QString, name);
        QFETCH(QStringList, reasons);
        QFETCH(int, pagesTold);
        const Reading r = readWithJob(m_dir.filePath(name));
        QVERIFY(!r.releve.ok);
        QVERIFY2(reasons.contains(r.releve.error), qPrintable(r.releve.error));
        QVERIFY2(r.elapsedMs < kSafetyNetMs / 3, qPrintable(QString::number(r.elapsedMs)));
        if (pagesTold >= 0) {
            QCOMPARE(r.progress.size(), pagesTold);
            if (pagesTold > 0)
                QCOMPARE(r.progress.last(), (QList<QVariant>{pagesTold, pagesTold}));
        }
    }

    // However little memory the reader is given, it ends: it reads, or it says it lacks memory.
    // A thread the limit kept from starting used to leave Qt's image conversion waiting for ever
    // (on a machine of many cores, from 400 MB to 768 MB here).
    void endsUnderAnyMemoryLimit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("megabytes");
        for (const int megabytes : {160, 200, 256, 384, 512, 768, 1024})
            for (const char* name : {"photo50mp.jpg", "hugepage.pdf", "claims60000.jpg"})
                QTest::addRow("%s under %d MB", name, megabytes)
                    << QString::fromLatin1(name) << megabytes;
    }
    void endsUnderAnyMemoryLimit() {
#if defined(RELEVE_UNDER_ASAN)
        QSKIP("the sanitizer's shadow memory does not fit under an address-space limit");
#elif !defined(Q_OS_LINUX)
        QSKIP("the memory limit is set on Linux only");
#else
        QFETCH(QString, name);
        QFETCH(int, megabytes);
        const Reading r = readWithJob(m_dir.filePath(name), qint64(megabytes) << 20);
        // Which allocation fails first varies with the limit: the reason is memory, or the page
        // the failed allocation left unreadable; never a wait.
        QVERIFY(!r.releve.ok);
        QVERIFY(!r.releve.error.isEmpty());
        QVERIFY2(r.elapsedMs < kSafetyNetMs / 3, qPrintable(QString::number(r.elapsedMs)));
#endif
    }

    // A statement is read page by page, and the job hears of each.
    void progressOfAStatement() {
#if defined(RELEVE_UNDER_ASAN)
        QSKIP("the sanitizer's shadow memory does not fit under an address-space limit");
#endif
        const QDir examples(QStringLiteral(RELEVE_EXAMPLES "/public"));
        const Reading r = readWithJob(examples.filePath(QStringLiteral("p01.pdf")));
        QVERIFY(r.releve.ok);
        QVERIFY(!r.progress.isEmpty());
        const int pages = r.progress.first().at(1).toInt();
        QCOMPARE(r.progress.size(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(r.progress.at(i), (QList<QVariant>{i + 1, pages}));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestReleveHostile)
#include "tst_releve_hostile.moc"
