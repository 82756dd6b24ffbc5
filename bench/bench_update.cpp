// The update of a 100 MB package. Budget: verifying its signature takes under 1 s; during its
// download over loopback HTTPS, resident memory grows by less than 32 MB (the figure includes the
// test server, which runs in this process too).
#include "UpdateFixture.h"
#include "host/StartupProbe.h"
#include "update/Minisign.h"
#include "update/UpdateClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

// 100 << 20 is 104,857,600 bytes, exactly 100 of the 1 MiB blocks written in release(), so its
// loop ends on this size without a partial block.
constexpr qint64 kPackageBytes = qint64(100) << 20;
constexpr char kComment[] = "ravelune 1.0.4 linux-x86_64";

// The folder is declared first, so it is destroyed last: the keys and the package file lie inside
// it and its removal has to wait for them.
struct Release {
    QTemporaryDir dir;
    std::unique_ptr<updatetest::MinisignKeys> keys;
    QString package;
    QByteArray signature;
};

// One signed 100 MB release, made once for every benchmark.
Release& release() {
    // Built by whichever benchmark calls first. Both call it before their timed loop, so writing
    // and signing the package is never measured.
    static Release made = [] {
        Release r;
        r.keys = std::make_unique<updatetest::MinisignKeys>(r.dir.path(), QStringLiteral("k"));
        r.package = r.dir.filePath(QStringLiteral("package"));
        QFile file(r.package);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the package");
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The fixed seed gives the same package bytes on every run. Each pass fills 1,048,576 / 4
        // = 262,144 words.
        QRandomGenerator random(7);
        for (qint64 written = 0; written < kPackageBytes; written += block.size()) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
        // Closing flushes what QFile still buffers; sign() is given the path, not this object, so
        // the bytes must be on file by then.
        file.close();
        r.signature = r.keys->sign(r.package, QLatin1String(kComment));
        return r;
    }();
    return made;
}

void verifyPackage(benchmark::State& state) {
    Release& r = release();
    // The key and signature are parsed once, ahead of the loop, so that an iteration times
    // verifyFile alone.
    const auto key = host::minisign::parsePublicKey(r.keys->publicFile());
    const auto signature = host::minisign::parseSignature(r.signature);
    for (auto _ : state) {
        const QString error = host::minisign::verifyFile(*key, *signature, r.package);
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    // The total over all iterations, here 5 packages or 524,288,000 bytes, from which the library
    // derives the bytes per second.
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}
BENCHMARK(verifyPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

void downloadVerifyInstall(benchmark::State& state) {
    Release& r = release();
    const updatetest::TestAuthority authority = updatetest::makeTestAuthority(r.dir.path());
    updatetest::HttpsTestServer server(authority);
    updatetest::Route package;
    package.bodyFile = r.package;
    server.setRoute(QStringLiteral("/package"), package);
    const QJsonObject entry{
        {QStringLiteral("url"), server.url(QStringLiteral("/package")).toString()},
        {QStringLiteral("signature"), QString::fromLatin1(r.signature)}};
    server.setRoute(
        QStringLiteral("/latest.json"),
        {200, QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.4")},
                                        {QStringLiteral("platforms"),
                                         QJsonObject{{QStringLiteral("linux-x86_64"), entry}}}})
                  .toJson()});
    double growthMb = 0;
    for (auto _ : state) {
        const QString executable = r.dir.filePath(QStringLiteral("ravelune"));
        // Each iteration starts from an empty file at the executable's path, whatever the previous
        // one left there. The temporary QFile closes at the end of its statement.
        QFile::remove(executable);
        QFile(executable).open(QIODevice::WriteOnly);
        host::UpdateClientSettings settings;
        settings.manifestUrl = server.url(QStringLiteral("/latest.json"));
        settings.publicKey = r.keys->publicBase64();
        // One step below the manifest's 1.0.4; the platform set next is the key of the manifest's
        // only entry.
        settings.runningVersion = QStringLiteral("1.0.3");
        settings.platform = QStringLiteral("linux-x86_64");
        settings.executablePath = executable;
        settings.extraCaCertificates = {authority.authority};
        host::UpdateClient client(settings, [] { return true; });
        QEventLoop loop;
        QString error;
        // Read once the server and the client exist, so their construction is not counted as
        // growth. The peak is then sampled at each progress signal.
        const long before = host::residentKiB();
        long peak = before;
        // The signals drive the whole run: check() leads to checked, which starts the download,
        // and either installed or failed ends the loop. They are connected before check() so that
        // none is missed.
        QObject::connect(&client, &app::UpdateHost::checked, &client,
                         [&](const QString&) { client.downloadAndInstall(); });
        QObject::connect(&client, &app::UpdateHost::progressed, &client,
                         [&](qint64) { peak = std::max(peak, host::residentKiB()); });
        QObject::connect(&client, &app::UpdateHost::installed, &loop, &QEventLoop::quit);
        QObject::connect(&client, &app::UpdateHost::failed, &loop, [&](const QString& text) {
            error = text;
            loop.quit();
        });
        const auto start = std::chrono::steady_clock::now();
        client.check();
        loop.exec();
        // In seconds, as manual timing expects: from the manifest check to the end of the
        // installation, without the setup above.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        // KiB to MiB, keeping the worst iteration: a rise of 20,480 KiB counts as 20.
        growthMb = std::max(growthMb, (peak - before) / 1024.0);
    }
    state.counters["rss_growth_mb_max"] = growthMb;
}
BENCHMARK(downloadVerifyInstall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
