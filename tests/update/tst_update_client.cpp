/*
 * Runs the updater through a table of releases, good and bad, each served by the local HTTPS
 * server. A row names one change to an otherwise valid release, the version offered, the outcome
 * and the text of the diagnostic. The attempt builds the package, signature, manifest and routes
 * with that change applied, sets up the client and the service, starts the check and waits for its
 * end. It then compares the states shown, the callbacks made, the requests received and the files
 * left on disk. Keys, certificates and server are made once and shared, while a run number keeps
 * folders and addresses of the attempts apart.
 */
#include "UpdateFixture.h"
#include "update/UpdateClient.h"
#include "update/UpdateService.h"
#include "update/UpdateState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::host;

namespace {

// The versions in the table are chosen around this one: 1.0.4 is newer, 1.0.2 older.
constexpr char kRunning[] = "1.0.3";
// An upper limit, not a delay: the waits return as soon as their condition holds.
constexpr int kWaitMs = 30000;
// A server that sends a byte this often never stalls a transfer long enough for its time-out.
constexpr int kDripMs = 100;
// At one byte every 100 ms, about 15 bytes of the manifest arrive within this time, far from the
// whole of it, so the deadline has to end the check.
constexpr int kShortDeadlineMs = 1500;
// 64 x 1048576 = 67108864 bytes, against the 1048576 allowed once decompressed.
constexpr int kBombSize = 64 << 20;

// An unreadable file gives empty bytes, so a comparison with the expected content fails without a
// separate check.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when all the bytes were taken. The file is created without execute permission,
// which the checks after an attempt make use of.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// One update attempt after another, end to end: the interface-side service over the real client,
// against a loopback HTTPS server whose certificate comes from an authority made for the test.
class TestUpdateClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Prepares the shared keys, authority and server. When one of its checks fails, Qt Test does
    // not run the attempts.
    void initTestCase();
    void attempt_data();
    void attempt();

private:
    // Declared first, so it is destroyed last and its folder outlives the members whose files are
    // in it.
    QTemporaryDir m_dir;
    std::unique_ptr<updatetest::MinisignKeys> m_keys;
    // A sound key pair whose public half is never given to the client.
    std::unique_ptr<updatetest::MinisignKeys> m_otherKeys;
    updatetest::TestAuthority m_authority;
    std::unique_ptr<updatetest::HttpsTestServer> m_server;
    // Numbers the attempts from 1. Each gets a folder runN and addresses under /rN, so request
    // counts start from zero and routes of an earlier row cannot answer.
    int m_run = 0;
};

void TestUpdateClient::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_keys = std::make_unique<updatetest::MinisignKeys>(m_dir.path(), QStringLiteral("release"));
    m_otherKeys = std::make_unique<updatetest::MinisignKeys>(m_dir.path(), QStringLiteral("other"));
    QVERIFY(m_keys->isValid() && m_otherKeys->isValid());
    m_authority = updatetest::makeTestAuthority(m_dir.path());
    QVERIFY(m_authority.isValid());
    m_server = std::make_unique<updatetest::HttpsTestServer>(m_authority);
    QVERIFY(m_server->isListening());
}

void TestUpdateClient::attempt_data() {
    QTest::addColumn<QString>("change");  // what differs from a good release
    QTest::addColumn<QString>("version"); // offered by the manifest
    QTest::addColumn<QString>("outcome"); // "restart", "installer", "aucune" or "echec"
    QTest::addColumn<QString>("error");   // what the diagnostic line says (a pattern)

    // The last argument is a regular expression, hence the escaped dots and brackets in some rows;
    // it stays empty for rows that expect no diagnostic.
    const auto row = [](const char* name, const char* change, const char* version,
                        const char* outcome, const char* error = "") {
        QTest::newRow(name) << QString::fromUtf8(change) << QString::fromUtf8(version)
                            << QString::fromUtf8(outcome) << QString::fromUtf8(error);
    };
    row("newer", "", "1.0.4", "restart");
    row("newer, signature in base64", "base64 signature", "1.0.4", "restart");
    row("newer, legacy signature", "legacy signature", "1.0.4", "restart");
    row("newer, size not announced", "size not announced", "1.0.4", "restart");
    row("newer, redirect over HTTPS", "redirect https", "1.0.4", "restart");
    row("newer, package redirected over HTTPS", "package redirect https", "1.0.4", "restart");
    // By the rules of semantic versioning a pre-release comes before its own version but after the
    // lower ones: 1.0.3 < 1.0.4-rc.1 < 1.0.4.
    row("pre-release of a newer version", "", "1.0.4-rc.1", "restart");
    row("newer minor", "", "1.1.0", "restart");
    row("newer, Windows installer", "windows installer", "1.0.4", "installer");
    row("Windows installer, changes not written", "windows installer, unsaved", "1.0.4", "echec",
        "restart refused: changes could not be saved");
    row("equal", "", "1.0.3", "aucune");
    row("lower", "", "1.0.2", "aucune");
    // Build metadata takes no part in the order, so 1.0.3+build.9 counts as equal to 1.0.3 and
    // nothing is offered.
    row("equal, build metadata", "", "1.0.3+build.9", "aucune");
    // 1.0.3-rc.2 comes before 1.0.3, so the final version that runs is already the newer one.
    row("pre-release of the running version", "", "1.0.3-rc.2", "aucune");

    // From here on a row must end in "echec". The pattern has to match the diagnostic, so a
    // refusal for another reason than the one meant does not pass.
    row("other key", "other key", "1.0.4", "echec", "package signed with another key");
    row("tampered byte", "tampered byte", "1.0.4", "echec", "package signature invalid");
    row("bad base64", "bad base64", "1.0.4", "echec", "package signature unreadable");
    row("platform missing", "platform missing", "1.0.4", "echec",
        "no entry for platform linux-x86_64");
    row("url missing", "url missing", "1.0.4", "echec", "package address missing");
    row("signature missing", "signature missing", "1.0.4", "echec", "package signature missing");
    row("invalid JSON", "invalid json", "1.0.4", "echec", "manifest not valid JSON");
    row("manifest 404", "manifest 404", "1.0.4", "echec", "HTTP status 404");
    row("manifest 500", "manifest 500", "1.0.4", "echec", "HTTP status 500");
    row("package 404", "package 404", "1.0.4", "echec", "HTTP status 404");
    row("unreachable host", "unreachable", "1.0.4", "echec", "refused");
    row("untrusted certificate", "untrusted certificate", "1.0.4", "echec", "SSL");
    row("plain-http manifest", "plain http manifest", "1.0.4", "echec",
        "manifest address not HTTPS");
    row("plain-http package", "plain http package", "1.0.4", "echec", "package address not HTTPS");
    row("redirect to http", "redirect http", "1.0.4", "echec",
        "redirect to an address that is not HTTPS");
    row("package redirected to http", "package redirect http", "1.0.4", "echec",
        "redirect to an address that is not HTTPS");
    row("oversized manifest", "oversized manifest", "1.0.4", "echec", "manifest too large");
    // Hostile servers: each is refused as soon as it shows what it is, or at the check's end.
    row("manifest drip-fed", "drip-fed manifest", "1.0.4", "echec",
        "check timed out: https://127\\.0\\.0\\.1:\\d+/r\\d+/latest\\.json$");
    // The closing $ ties the pattern to the end of the line, so the address named must be the
    // first one asked for, with nothing after it.
    row("redirect loop", "redirect loop", "1.0.4", "echec",
        "redirect loop or too many redirects from https://127\\.0\\.0\\.1:\\d+/r\\d+/"
        "loop$");
    row("compressed manifest", "gzip manifest", "1.0.4", "restart");
    // Unpacked past the cap, it is refused there, though the server keeps the connection open.
    row("gzip bomb manifest", "gzip bomb", "1.0.4", "echec",
        "compressed manifest refused \\(more than 1048576 bytes once decompressed, or "
        "unreadable\\)$");
    row("package over its cap", "package cap", "1.0.4", "echec", "package too large");
    row("truncated download", "truncated", "1.0.4", "echec", "Connection closed");
    // The signature is genuine but was made for 1.0.4, while the manifest claims 1.0.5. The signed
    // comment is what gives the older package away.
    row("downgrade: older package, newer number", "downgrade", "1.0.5", "echec",
        "package signed for \"ravelune 1.0.4 linux-x86_64\" instead of \"ravelune 1.0.5 "
        "linux-x86_64\"");
    row("other platform's package", "other platform", "1.0.4", "echec",
        "package signed for \"ravelune 1.0.4 windows-x86_64\"");
    row("folder not writable", "folder not writable", "1.0.4", "echec",
        "folder not writable /proc");
    row("installed under /usr", "installed under /usr", "1.0.4", "echec",
        "installation managed by the system: /usr/bin");
}

// Plays one row from end to end. The "change" text is compared at each stage, so a stage that does
// not know it builds the good release.
void TestUpdateClient::attempt() {
    QFETCH(QString, change);
    QFETCH(QString, version);
    QFETCH(QString, outcome);
    QFETCH(QString, error);

    // The program that runs, and the release that would replace it.
    const QString folder = m_dir.filePath(QStringLiteral("run%1").arg(++m_run));
    QVERIFY(QDir().mkpath(folder));
    QString executable = folder + QStringLiteral("/ravelune");
    // Small scripts stand for the two programs, so that their contents can be told apart after the
    // attempt.
    const QByteArray running = "#!/bin/sh\necho 1.0.3\n";
    QVERIFY(writeAll(executable, running));
    // The filler makes the download large enough to arrive in parts. For 1.0.4 the whole is 10 +
    // 11 + 300000 = 300021 bytes.
    QByteArray package = "#!/bin/sh\necho " + version.toUtf8() + '\n' + QByteArray(300000, '#');
    const QString packagePath = folder + QStringLiteral("/release");
    QVERIFY(writeAll(packagePath, package));
    // A prefix test, as the row whose changes cannot be written is a Windows one too.
    const bool windows = change.startsWith(QLatin1String("windows installer"));
    const QString runningOn =
        windows ? QStringLiteral("windows-x86_64") : QStringLiteral("linux-x86_64");
    // The signed comment names program, version and platform, as in "ravelune 1.0.4 linux-x86_64".
    // The rows below sign for something else than what the manifest offers.
    QString signedFor = QStringLiteral("ravelune ") + version + QLatin1Char(' ') + runningOn;
    if (change == QLatin1String("downgrade"))
        signedFor = QStringLiteral("ravelune 1.0.4 linux-x86_64");
    if (change == QLatin1String("other platform"))
        signedFor = QStringLiteral("ravelune 1.0.4 windows-x86_64");
    const auto& keys = change == QLatin1String("other key") ? m_otherKeys : m_keys;
    QByteArray signature =
        keys->sign(packagePath, signedFor, change == QLatin1String("legacy signature"));
    QVERIFY(!signature.isEmpty());
    // Applied after the check for emptiness, so a failure of minisign itself is not mistaken for
    // the signature under test.
    if (change == QLatin1String("base64 signature"))
        signature = signature.toBase64();
    // The final * is outside the base64 alphabet, so the text cannot be read as base64, nor is it
    // a signature file as it stands.
    if (change == QLatin1String("bad base64"))
        signature = "dW50cnVzdGVkIGNvbW1lbnQ6*";
    // Alters the served bytes after the signing, so the signature stays well formed but no longer
    // fits. For 1.0.4, byte 20 is the newline after the version; flipping one bit keeps the size
    // the same.
    if (change == QLatin1String("tampered byte"))
        package[20] = package[20] ^ 0x01;

    // What the server offers.
    const QString base = QStringLiteral("/r%1").arg(m_run);
    QUrl packageUrl = m_server->url(base + QStringLiteral("/package"));
    // Changes the address alone: the client has to refuse it by its scheme, without a plain HTTP
    // server behind it.
    if (change == QLatin1String("plain http package"))
        packageUrl.setScheme(QStringLiteral("http"));
    // No route is set for this path, so the server answers 404.
    if (change == QLatin1String("package 404"))
        packageUrl = m_server->url(base + QStringLiteral("/absent"));
    // Matches both the https and the http row; the test inside picks the second. The manifest then
    // names the moved address, which is HTTPS in both, so the fault lies in the redirect and not
    // in the manifest.
    if (change.startsWith(QLatin1String("package redirect"))) {
        QUrl target = packageUrl;
        if (change == QLatin1String("package redirect http"))
            target.setScheme(QStringLiteral("http"));
        m_server->setRoute(base + QStringLiteral("/package-moved"),
                           {302, "<html>ailleurs</html>", {}, target.toEncoded()});
        packageUrl = m_server->url(base + QStringLiteral("/package-moved"));
    }
    QJsonObject entry{{QStringLiteral("url"), packageUrl.toString()},
                      {QStringLiteral("signature"), QString::fromLatin1(signature)}};
    if (change == QLatin1String("url missing"))
        entry.remove(QStringLiteral("url"));
    if (change == QLatin1String("signature missing"))
        entry.remove(QStringLiteral("signature"));
    // The one entry is filed under a platform other than the client's, so the manifest is valid
    // but offers it nothing.
    const QString platform =
        change == QLatin1String("platform missing") ? QStringLiteral("windows-x86_64") : runningOn;
    QByteArray manifest =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                  {QStringLiteral("notes"), QStringLiteral("…")},
                                  {QStringLiteral("platforms"), QJsonObject{{platform, entry}}}})
            .toJson();
    updatetest::Route manifestRoute{200, manifest};
    // Half a document, sent with its own correct length: the transfer succeeds and the parser has
    // to refuse it.
    if (change == QLatin1String("invalid json"))
        manifestRoute.body = manifest.left(manifest.size() / 2);
    if (change == QLatin1String("manifest 500"))
        manifestRoute = {500, "panne"};
    // One byte over the cap, and the last field leaves out the length, so the excess can be
    // noticed only while the body arrives.
    if (change == QLatin1String("oversized manifest"))
        manifestRoute = {200, QByteArray(kManifestCap + 1, ' '), {}, {}, false};
    if (change == QLatin1String("drip-fed manifest"))
        manifestRoute.dripEveryMs = kDripMs;
    // The encoding header goes with the compressed body: the client must unpack it before it reads
    // the JSON, and then carry on as with a good release.
    if (change == QLatin1String("gzip manifest")) {
        manifestRoute.body = updatetest::gzip(manifest);
        manifestRoute.encoding = "gzip";
    }
    // A few kilobytes on the wire that would unpack to a thousand times the manifest cap.
    if (change == QLatin1String("gzip bomb")) {
        // The manifest is followed by spaces, which JSON allows, so its size once unpacked is the
        // one thing to refuse.
        manifestRoute.body = updatetest::gzip(manifest + QByteArray(kBombSize, ' '));
        manifestRoute.encoding = "gzip";
        // With the connection left open and no length sent, the client never sees an end of the
        // body: the refusal has to come from its own count.
        manifestRoute.holdOpen = true;
        manifestRoute.announce = false;
    }
    // Set after all the changes above, because the server keeps a copy of the route.
    m_server->setRoute(base + QStringLiteral("/latest.json"), manifestRoute);
    updatetest::Route packageRoute{200, package};
    packageRoute.announce = change != QLatin1String("size not announced");
    // The full size is still announced: 300021 bytes, of which 150010 are sent before the
    // connection closes.
    if (change == QLatin1String("truncated"))
        packageRoute.cutAfter = package.size() / 2;
    m_server->setRoute(base + QStringLiteral("/package"), packageRoute);

    UpdateClientSettings settings;
    settings.manifestUrl = m_server->url(base + QStringLiteral("/latest.json"));
    // Points to a path without a route, so the manifest itself is missing.
    if (change == QLatin1String("manifest 404"))
        settings.manifestUrl = m_server->url(base + QStringLiteral("/absent.json"));
    // Nothing listens on that port, so the connection is refused before any TLS exchange.
    if (change == QLatin1String("unreachable"))
        settings.manifestUrl =
            QUrl(QStringLiteral("https://127.0.0.1:%1/latest.json").arg(updatetest::closedPort()));
    if (change == QLatin1String("plain http manifest"))
        settings.manifestUrl.setScheme(QStringLiteral("http"));
    // The first address is HTTPS in both rows and leads to the real manifest; only the scheme of
    // the target differs. This comes after manifestUrl is set because the target is taken from it.
    if (change == QLatin1String("redirect https") || change == QLatin1String("redirect http")) {
        QUrl target = settings.manifestUrl;
        if (change == QLatin1String("redirect http"))
            target.setScheme(QStringLiteral("http"));
        m_server->setRoute(base + QStringLiteral("/moved"),
                           {302, "<html>ailleurs</html>", {}, target.toEncoded()});
        settings.manifestUrl = m_server->url(base + QStringLiteral("/moved"));
    }
    // The route sends the client back to the very address it asked for.
    if (change == QLatin1String("redirect loop")) {
        settings.manifestUrl = m_server->url(base + QStringLiteral("/loop"));
        m_server->setRoute(base + QStringLiteral("/loop"),
                           {302, "<html>ici</html>", {}, settings.manifestUrl.toEncoded()});
    }
    // The whole check must end, however slowly the server answers: a short deadline here.
    if (change == QLatin1String("drip-fed manifest"))
        settings.checkDeadlineMs = kShortDeadlineMs;
    // One byte less than the package, the smallest excess there can be.
    if (change == QLatin1String("package cap"))
        settings.packageCap = package.size() - 1;
    // Installed copies: one where no file can be created, one the package manager owns.
    const bool installed = change == QLatin1String("folder not writable") ||
                           change == QLatin1String("installed under /usr");
    // No file can be created in /proc, whoever runs the test, so this does not depend on the
    // rights of the account.
    if (change == QLatin1String("folder not writable"))
        executable = QStringLiteral("/proc/ravelune");
    if (change == QLatin1String("installed under /usr"))
        executable = QStringLiteral("/usr/bin/ravelune");
    // The key of the good release in every row; the row with another key differs by its signature,
    // not by this setting.
    settings.publicKey = m_keys->publicBase64();
    settings.runningVersion = QLatin1String(kRunning);
    // Given as a setting, which lets the Windows path run on the Linux machine that runs the test.
    settings.platform = runningOn;
    settings.executablePath = executable;
    // The authority was made for the test and no system store knows it, so leaving it out is
    // enough to make the certificate untrusted.
    if (change != QLatin1String("untrusted certificate"))
        settings.extraCaCertificates = {m_authority.authority};

    int restarts = 0;
    int flushes = 0;
    int handOvers = 0;
    app::UpdateState state;
    auto client = std::make_unique<UpdateClient>(
        settings, [&] { return ++restarts > 0; },
        [&](const QString& program, const QStringList& arguments) {
            ++handOvers;
            return QProcess::startDetached(program, arguments);
        });
    const bool unsaved = change == QLatin1String("windows installer, unsaved");
    // Stands for writing pending changes before the program ends. It counts its calls, and reports
    // failure in the unsaved row.
    app::UpdateService service(state, client.get(), [&] { return ++flushes > 0 && !unsaved; });
    QStringList etats;
    QList<int> progressions;
    // The state also signals each step of progress, so repeats are dropped and the lists keep just
    // the changes of state and of percentage.
    connect(&state, &app::UpdateState::changed, this, [&] {
        if (etats.isEmpty() || etats.back() != state.etat())
            etats << state.etat();
        if (state.etat() == QLatin1String(app::UpdateState::kTelechargement) &&
            (progressions.isEmpty() || progressions.back() != state.progression()))
            progressions << state.progression();
    });
    bool ended = false;
    connect(&service, &app::UpdateService::ended, this, [&] { ended = true; });
    // Registered before the attempt starts. Qt Test fails the row if no warning matches, so the
    // diagnostic is checked as well as silenced.
    if (outcome == QLatin1String("echec"))
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^contrôle de mise à jour abandonné : .*") + error));

    // The installer: a stand-in on the path that takes the package and notes how it was run.
    const QString installer = folder + QStringLiteral("/installer");
    const QByteArray path = qgetenv("PATH");
    // A failed QVERIFY returns from this function at once; the guard puts PATH back on that way
    // out too, so the next row starts from the real one.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    // The installer is downloaded to the temporary folder: one of this attempt's own.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto restoreTmpdir = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
    if (windows) {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/tmp")));
        qputenv("TMPDIR", QFile::encodeName(folder + QStringLiteral("/tmp")));
        QVERIFY(QDir().mkpath(installer));
        QVERIFY(writeAll(installer + QStringLiteral("/msiexec.exe"),
                         "#!/bin/sh\nhere=$(dirname \"$0\")\n"
                         "printf '%s\\n' \"$@\" > \"$here/arguments.tmp\"\n"
                         "mv \"$2\" \"$here/installed.msi\"\n"
                         "mv \"$here/arguments.tmp\" \"$here/arguments\"\n"));
        QVERIFY(QFile::setPermissions(installer + QStringLiteral("/msiexec.exe"),
                                      QFile::ReadOwner | QFile::ExeOwner));
        // Put in front, so this msiexec.exe is found before any other, while the shell tools it
        // calls are still reachable.
        qputenv("PATH", QFile::encodeName(installer) + ':' + path);
    }

    service.verifierEtInstaller();
    // A refusal or the absence of an update comes through "ended"; a restart or a handover shows
    // in its counter. The wait also runs the event loop that serves the requests, since client and
    // server live in the same process.
    QTRY_VERIFY_WITH_TIMEOUT(ended || restarts > 0 || handOvers > 0, kWaitMs);

    // value(0) yields an empty text when no state was recorded, so the row fails cleanly rather
    // than on a bad index.
    QCOMPARE(etats.value(0), QStringLiteral("controle"));
    if (outcome == QLatin1String("aucune")) {
        QCOMPARE(etats, QStringList{QStringLiteral("controle")} << QStringLiteral("aucune"));
        QVERIFY(state.versionDisponible().isEmpty());
        // Deciding that there is no update must cost no download.
        QCOMPARE(m_server->requestCount(base + QStringLiteral("/package")), 0);
    }
    if (outcome == QLatin1String("restart")) {
        QCOMPARE(etats, QStringList({QStringLiteral("controle"), QStringLiteral("telechargement"),
                                     QStringLiteral("installation")}));
        QCOMPARE(state.versionDisponible(), version);
        QCOMPARE(restarts, 1);
        // The pending changes are written once before the restart, never skipped and never
        // repeated.
        QCOMPARE(flushes, 1);
        // The new executable in place and runnable, the previous one kept beside it.
        QCOMPARE(readAll(executable), package);
        // The test's own files are written without this permission, so the updater must have set
        // it.
        QVERIFY(QFileInfo(executable).isExecutable());
        QCOMPARE(readAll(executable + QStringLiteral(".precedente")), running);
        // Without an announced size no percentage can be worked out, so the progress stays at 0
        // instead of reaching 100.
        QCOMPARE(progressions.back(), change == QLatin1String("size not announced") ? 0 : 100);
        if (change == QLatin1String("size not announced"))
            QCOMPARE(progressions, QList<int>{0});
    }
    if (outcome == QLatin1String("installer")) {
        QCOMPARE(etats, QStringList({QStringLiteral("controle"), QStringLiteral("telechargement"),
                                     QStringLiteral("installation")}));
        // The run ends by handing over to the installer, after what is pending is written; the
        // installer, not this run, starts the new version.
        QCOMPARE(flushes, 1);
        QCOMPARE(handOvers, 1);
        QCOMPARE(restarts, 0);
        // Run without questions on the verified package; the executable is the installer's job.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installer + QStringLiteral("/arguments")), kWaitMs);
        // One argument a line, each ended by a newline, so splitting gives a last empty element;
        // that is the "" in the list expected below.
        const QList<QByteArray> arguments =
            readAll(installer + QStringLiteral("/arguments")).split('\n');
        QCOMPARE(arguments.value(0), QByteArray("/i"));
        QVERIFY(arguments.value(1).endsWith(".msi"));
        QCOMPARE(arguments.mid(2),
                 QList<QByteArray>({"/passive", "/norestart", "RAVELUNE_RELANCE=1", ""}));
        QCOMPARE(readAll(installer + QStringLiteral("/installed.msi")), package);
        QCOMPARE(readAll(executable), running);
    }
    if (outcome == QLatin1String("echec")) {
        QCOMPARE(etats.back(), QStringLiteral("echec"));
        QCOMPARE(restarts, 0);
        QCOMPARE(handOvers, 0);
        if (windows) {
            // Nothing installed while the run goes on, and the package goes with the client.
            QVERIFY(!QFile::exists(installer + QStringLiteral("/arguments")));
            // QDir::tempPath() follows TMPDIR, which this row set to a folder of its own, so no
            // foreign file can appear in the listing.
            const QDir temp(QDir::tempPath());
            QCOMPARE(temp.entryList(QDir::Files).value(0).endsWith(QLatin1String(".msi")), true);
            client.reset();
            QCOMPARE(temp.entryList(QDir::Files), QStringList());
        }
        // An installed copy ends its attempt before asking anything: no download is shown.
        if (installed) {
            QCOMPARE(etats, QStringList({QStringLiteral("controle"), QStringLiteral("echec")}));
            // The refusal rests on the location alone, before the manifest is asked for.
            QCOMPARE(m_server->requestCount(base + QStringLiteral("/latest.json")), 0);
        } else {
            // Checked only for the copies in the attempt's folder, as the other rows point to
            // /proc or /usr/bin.
            QCOMPARE(readAll(executable), running);
            QVERIFY(!QFileInfo(executable).isExecutable());
        }
    }
    // Nothing of the download stays behind: only the program and what the test put there.
    if (outcome == QLatin1String("aucune") || outcome == QLatin1String("echec")) {
        QDir listing(folder);
        // Hidden files are listed too, so a partial download under a dotted name would be found.
        // Subfolders are left out, which keeps the installer's and the temporary one from
        // counting.
        listing.setFilter(QDir::Files | QDir::Hidden);
        QCOMPARE(listing.entryList(),
                 QStringList({QStringLiteral("ravelune"), QStringLiteral("release"),
                              QStringLiteral("release.minisig")}));
    }
}

// Runs on a QCoreApplication: the test needs an event loop but no display.
QTEST_GUILESS_MAIN(TestUpdateClient)
#include "tst_update_client.moc"
