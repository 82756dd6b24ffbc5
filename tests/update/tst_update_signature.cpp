/*
 * Checks minisign key parsing, file verification and manifest reading against keys and signatures
 * made during the run. initTestCase creates two key pairs, a package and its signature in a
 * temporary directory, and the data functions build their rows from these, so it has to succeed
 * first. Rows that must fail give the exact error text, which ties them to one particular check.
 * The last test runs the release script and passes its output through the same reader and
 * verifier.
 */
#include "UpdateFixture.h"
#include "update/Minisign.h"
#include "update/UpdateClient.h"
#include "update/UpdateManifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune::host;

namespace {

// Builds a manifest with a single entry, for 64-bit Linux. Leaving a field out of the entry or
// passing another version breaks one thing at a time, so the error can be traced to it.
QByteArray manifestWith(const QJsonObject& entry,
                        const QString& version = QStringLiteral("1.0.4")) {
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                     {QStringLiteral("platforms"),
                                      QJsonObject{{QLatin1String(kPlatformLinux64), entry}}}})
        .toJson();
}

} // namespace

// Keys and signatures come from the minisign tool itself.
class TestUpdateSignature : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void publicKeyForms_data();
    void publicKeyForms();
    void verification_data();
    void verification();
    void manifest();
    void manifestRefused_data();
    void manifestRefused();
    void releaseScript();

private:
    QString write(const QString& name, const QByteArray& bytes);

    // Declared before the keys so that it is destroyed after them; its files go with it.
    QTemporaryDir m_dir;
    // Signs the package. m_otherKeys serves only as the wrong key in verification.
    std::unique_ptr<updatetest::MinisignKeys> m_keys;
    std::unique_ptr<updatetest::MinisignKeys> m_otherKeys;
    // Path of the package, which m_signature covers. Rows that need other contents write a file of
    // their own, so this one must stay as it was signed.
    QString m_package;
    QByteArray m_signature;
};

QString TestUpdateSignature::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed open or short write gives an empty path. The file is closed, and so flushed, when
    // the function returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// QTest runs this before the data functions, which use the members set here without checking them.
// A failure here stops the remaining tests.
void TestUpdateSignature::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Both pairs share the directory, so their names must differ.
    m_keys = std::make_unique<updatetest::MinisignKeys>(m_dir.path(), QStringLiteral("release"));
    m_otherKeys = std::make_unique<updatetest::MinisignKeys>(m_dir.path(), QStringLiteral("other"));
    QVERIFY(m_keys->isValid() && m_otherKeys->isValid());
    // Comes to 70008 bytes, more than 64 KiB, with the distinctive text at the very end.
    m_package = write(QStringLiteral("package"), QByteArray(70000, 'x') + "ravelune");
    m_signature = m_keys->sign(m_package, QStringLiteral("ravelune 1.0.4 linux-x86_64"));
    QVERIFY(!m_signature.isEmpty());
}

void TestUpdateSignature::publicKeyForms_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    const QByteArray file = m_keys->publicFile();
    // The second line holds the key and the first is a comment. value gives an empty array if the
    // line is missing, where indexing would be out of range.
    const QByteArray line = file.split('\n').value(1);
    QTest::newRow("file in base64, as built in") << file.toBase64() << true;
    QTest::newRow("file") << file << true;
    // Works on a copy, since replace changes the array in place and the rows below still need the
    // original.
    QTest::newRow("file with CRLF") << QByteArray(file).replace("\n", "\r\n") << true;
    QTest::newRow("key line") << line << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not base64") << QByteArray("RWS*notbase64") << false;
    // Four base64 characters carry three bytes, so the rest still decodes but is too short for a
    // key.
    QTest::newRow("key line cut") << line.left(line.size() - 4) << false;
    // Decodes well, but to a comment with no key line after it.
    QTest::newRow("comment only") << file.split('\n').value(0).toBase64() << false;
    // Also valid base64 of a minisign text, but of the wrong kind, so decoding alone must not be
    // enough.
    QTest::newRow("signature instead") << m_signature.toBase64() << false;
}

void TestUpdateSignature::publicKeyForms() {
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    const auto key = minisign::parsePublicKey(text);
    QCOMPARE(bool(key), readable);
    // Reading is not enough: each accepted form must give the same key id and key as the plain
    // file.
    if (key) {
        const auto reference = minisign::parsePublicKey(m_keys->publicFile());
        QVERIFY(key->keyId == reference->keyId && key->key == reference->key);
    }
}

void TestUpdateSignature::verification_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<QString>("error");
    const QString comment = QStringLiteral("ravelune 1.0.4 linux-x86_64");
    // Same length as the package and different only in the last byte, so a reader that stopped
    // early would miss it.
    QByteArray tampered = QByteArray(70000, 'x') + "ravelunE";
    QByteArray commentChanged = m_signature;
    // Edits a copy after signing. The package signature still holds, so the expected error can
    // only come from the check on the trusted comment.
    commentChanged.replace("1.0.4", "1.0.9");

    QTest::newRow("prehashed") << m_signature << m_package << false << QString();
    QTest::newRow("in base64") << m_signature.toBase64() << m_package << false << QString();
    QTest::newRow("legacy") << m_keys->sign(m_package, comment, true) << m_package << false
                            << QString();
    // write returns the path that sign needs, and the next column names the same file. A package
    // of no bytes must still verify.
    QTest::newRow("empty file") << m_keys->sign(write(QStringLiteral("empty"), {}), comment)
                                << m_dir.filePath(QStringLiteral("empty")) << false << QString();
    // The error differs from that of a damaged package, so a key mismatch has to be told apart
    // from a bad signature.
    QTest::newRow("other key") << m_signature << m_package << true
                               << QStringLiteral("package signed with another key");
    QTest::newRow("tampered byte") << m_signature << write(QStringLiteral("tampered"), tampered)
                                   << false << QStringLiteral("package signature invalid");
    // Names the file that the row above writes. Removing that row would leave this one without its
    // package.
    QTest::newRow("legacy, tampered byte")
        << m_keys->sign(m_package, comment, true) << m_dir.filePath(QStringLiteral("tampered"))
        << false << QStringLiteral("package signature invalid");
    QTest::newRow("trusted comment changed")
        << commentChanged << m_package << false << QStringLiteral("trusted comment not signed");
}

void TestUpdateSignature::verification() {
    QFETCH(QByteArray, signature);
    QFETCH(QString, package);
    QFETCH(bool, otherKey);
    QFETCH(QString, error);
    const auto key = minisign::parsePublicKey((otherKey ? m_otherKeys : m_keys)->publicFile());
    const auto parsed = minisign::parseSignature(signature);
    // Both must parse in every row, the failing ones included, so the error compared below comes
    // from verifyFile and not from a parser.
    QVERIFY(key && parsed);
    QCOMPARE(minisign::verifyFile(*key, *parsed, package), error);
}

void TestUpdateSignature::manifest() {
    // The signature goes in as plain text here. The version has a pre-release and build part while
    // the signed comment says 1.0.4, and reading still succeeds: readManifest does not compare the
    // two.
    const QByteArray json =
        manifestWith({{QStringLiteral("url"), QStringLiteral("https://maj.example/r-1.0.4")},
                      {QStringLiteral("signature"), QString::fromUtf8(m_signature)}},
                     QStringLiteral("1.0.4-rc.1+linux"));
    const ManifestReading reading = readManifest(json, QLatin1String(kPlatformLinux64));
    QVERIFY2(reading.manifest, qPrintable(reading.error));
    QCOMPARE(reading.manifest->version, QStringLiteral("1.0.4-rc.1+linux"));
    QCOMPARE(reading.manifest->url, QUrl(QStringLiteral("https://maj.example/r-1.0.4")));
    QCOMPARE(reading.manifest->signature.trustedComment, QByteArray("ravelune 1.0.4 linux-x86_64"));
}

void TestUpdateSignature::manifestRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    const QJsonValue url = QStringLiteral("https://maj.example/p");
    const QJsonValue signature = QString::fromUtf8(m_signature);
    const QString url_ = QStringLiteral("url");
    const QString signature_ = QStringLiteral("signature");
    QTest::newRow("invalid JSON") << QByteArray("{\"version\": ")
                                  << QStringLiteral("manifest not valid JSON");
    // Well-formed JSON, but an array at the top gets the same error as broken text.
    QTest::newRow("not an object")
        << QByteArray("[1, 2]") << QStringLiteral("manifest not valid JSON");
    // The platforms object is empty as well, so the expected error shows that the version is
    // checked before the platform.
    QTest::newRow("version missing")
        << QByteArray("{\"platforms\": {}}") << QStringLiteral("manifest version unreadable");
    QTest::newRow("version not semantic")
        << manifestWith({{url_, url}, {signature_, signature}}, QStringLiteral("1.0"))
        << QStringLiteral("manifest version unreadable");
    // A full entry for Windows only. It must not be used in place of the Linux one, and the error
    // names the platform asked for.
    QTest::newRow("platform missing")
        << QJsonDocument(
               QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.4")},
                           {QStringLiteral("platforms"),
                            QJsonObject{{QLatin1String(kPlatformWindows64),
                                         QJsonObject{{url_, url}, {signature_, signature}}}}}})
               .toJson()
        << QStringLiteral("no entry for platform linux-x86_64");
    QTest::newRow("url missing") << manifestWith({{signature_, signature}})
                                 << QStringLiteral("package address missing");
    // A path without scheme and host is present but unusable, hence "invalid" and not "missing".
    QTest::newRow("url relative") << manifestWith(
                                         {{url_, QStringLiteral("p/r")}, {signature_, signature}})
                                  << QStringLiteral("package address invalid");
    QTest::newRow("signature missing")
        << manifestWith({{url_, url}}) << QStringLiteral("package signature missing");
    // Holds * and %, which are outside the base64 alphabet, so a decoder that skips unknown
    // characters would not give this result by itself.
    QTest::newRow("signature not base64")
        << manifestWith({{url_, url}, {signature_, QStringLiteral("dW50cnVzdGVk*%%")}})
        << QStringLiteral("package signature unreadable");
    // Replaces the second letter of the line that starts with RU and leaves the rest of the text
    // alone. The signature field is thus still readable as text, but its signature line no longer
    // decodes.
    QTest::newRow("signature line not base64")
        << manifestWith({{url_, url},
                         {signature_, QString::fromUtf8(m_signature)
                                          .replace(QLatin1Char('\n') + QLatin1String("RU"),
                                                   QLatin1Char('\n') + QLatin1String("R*"))}})
        << QStringLiteral("package signature unreadable");
    // One byte over the cap. Spaces alone are not valid JSON either, so this error shows that the
    // size is tested before parsing.
    QTest::newRow("oversized") << QByteArray(kManifestCap + 1, ' ')
                               << QStringLiteral("manifest too large");
}

void TestUpdateSignature::manifestRefused() {
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const ManifestReading reading = readManifest(json, QLatin1String(kPlatformLinux64));
    // A refusal must leave the manifest unset as well as give the error, since callers can tell
    // success by the manifest alone.
    QVERIFY(!reading.manifest);
    QCOMPARE(reading.error, error);
}

void TestUpdateSignature::releaseScript() {
    const QString manifestPath = m_dir.filePath(QStringLiteral("latest.json"));
    // Signs with the secret key of the "release" pair, which lies in the test directory. The
    // public half read below must therefore come from m_keys.
    QVERIFY(updatetest::runTool(QStringLiteral(RAVELUNE_SIGN_RELEASE),
                                {QStringLiteral("1.0.4"), QLatin1String(kPlatformLinux64),
                                 m_package, m_dir.filePath(QStringLiteral("release.key")),
                                 QStringLiteral("https://maj.example/p"), manifestPath}));
    QFile manifest(manifestPath);
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    // Reads the script's real output, so a change to the manifest format on either side alone
    // shows up here.
    const ManifestReading reading =
        readManifest(manifest.readAll(), QLatin1String(kPlatformLinux64));
    QVERIFY2(reading.manifest, qPrintable(reading.error));
    QCOMPARE(reading.manifest->version, QStringLiteral("1.0.4"));
    // Takes the key in its base64 form, unlike the verification rows, which parse the key file as
    // it is.
    const auto key = minisign::parsePublicKey(m_keys->publicBase64());
    QVERIFY(key);
    QCOMPARE(minisign::verifyFile(*key, reading.manifest->signature, m_package), QString());
    // The script and expectedTrustedComment build this text separately from version and platform,
    // so the two must agree byte for byte.
    QCOMPARE(reading.manifest->signature.trustedComment,
             expectedTrustedComment(QStringLiteral("1.0.4"), QLatin1String(kPlatformLinux64)));
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_update_signature.moc"
