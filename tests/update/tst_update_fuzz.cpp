/*
 * Feeds corpus files and random edits of them to BrokenProperties, and random edits of a fresh
 * minisign signature to the parser and verifier. The first two tests share one table of corpus
 * paths and fail when feed returns a non-empty list. Random draws come from generators with fixed
 * seeds, so the order of draws in mutate and in the loops decides which inputs are tried. The
 * signature test makes its own keys and package in a temporary directory and compares what still
 * parses with the original signature.
 */
#include "BrokenProperties.h"
#include "UpdateFixture.h"
#include "update/Minisign.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune::host;
using ravelune::testing::BrokenProperties;
using ravelune::testing::brokenPropertiesMessage;

namespace {

// Spent once per corpus file and once per signature form, so run time grows with the corpus.
constexpr int kMutationsPerSeed = 3000;

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One to four edits of the kinds that break readers: flipped bits, lost or repeated spans, and
// the tokens the formats are made of, in places chosen by a seeded generator.
QByteArray mutate(QByteArray bytes, QRandomGenerator& random) {
    // Static, so the list is built on the first call only. Its length and order feed the draw in
    // case 4, so adding or moving a token changes the inputs that follow from the same seed.
    static const QByteArrayList tokens{"{",
                                       "}",
                                       "[",
                                       "\"",
                                       ":",
                                       ",",
                                       "\n",
                                       "\r\n",
                                       "=",
                                       "==",
                                       "+",
                                       "/",
                                       "\\u",
                                       "\\ud800",
                                       "null",
                                       "1e999",
                                       "-",
                                       "untrusted comment:",
                                       "trusted comment: ",
                                       "RUS",
                                       "RWS",
                                       "ED",
                                       "Ed",
                                       "\"version\"",
                                       "\"platforms\"",
                                       "linux-x86_64",
                                       "https://"};
    // bounded(4) gives 0 to 3, hence one to four edits.
    const int edits = 1 + int(random.bounded(4));
    for (int i = 0; i < edits; ++i) {
        // The position is an existing byte, so insertions land before some byte and not after the
        // last. Empty input takes 0 without a draw, since there is no range to draw from.
        const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random.bounded(int(bytes.size())));
        switch (random.bounded(6)) {
        case 0:
            // An earlier truncate or remove in the same call can leave nothing to flip, and
            // indexing an empty array would be out of range.
            if (!bytes.isEmpty())
                bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            // Takes 1 to 16 bytes; remove stops at the end when fewer are left.
            bytes.remove(at, 1 + random.bounded(16));
            break;
        case 2:
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 3:
            // Copies up to 32 bytes and puts them before themselves: "abc" with position 1 and
            // length 2 becomes "abcbc".
            bytes.insert(at, bytes.mid(at, 1 + random.bounded(32)));
            break;
        case 4:
            bytes.insert(at, tokens[random.bounded(int(tokens.size()))]);
            break;
        default:
            // Keeps the bytes before the position, so at least one is lost unless the input was
            // already empty. Position 0 empties it, and later edits then start from nothing.
            bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

// Compares the five fields listed here. An edit outside them, such as one in the untrusted
// comment, counts as the same signature.
bool sameSignature(const minisign::Signature& a, const minisign::Signature& b) {
    return a.prehashed == b.prehashed && a.keyId == b.keyId && a.signature == b.signature &&
           a.trustedComment == b.trustedComment && a.globalSignature == b.globalSignature;
}

} // namespace

// The readers of what the update server sends, fed their seed corpus and then deterministic
// mutations of it: the same inputs on every run, checked by the fuzz entry point's properties.
class TestUpdateFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seeds_data();
    void seeds();
    void mutations_data();
    void mutations();
    void mutatedSignaturesNeverVerify_data();
    void mutatedSignaturesNeverVerify();
};

void TestUpdateFuzz::seeds_data() {
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(RAVELUNE_FUZZ_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A missing directory also lists no files, so a wrong corpus path fails here and does not pass
    // with nothing tested.
    QVERIFY2(!files.isEmpty(), qPrintable(corpus.path()));
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestUpdateFuzz::seeds() {
    QFETCH(QString, path);
    BrokenProperties properties;
    // The list names the broken properties; empty means the input passed.
    const QStringList broken = properties.feed(readAll(path));
    QVERIFY2(broken.isEmpty(), qPrintable(brokenPropertiesMessage(path, broken)));
}

void TestUpdateFuzz::mutations_data() {
    seeds_data();
}

void TestUpdateFuzz::mutations() {
    QFETCH(QString, path);
    const QByteArray seed = readAll(path);
    // The seed comes from the file name without its directory, so moving the corpus keeps the
    // sequence, while files with different names get different ones.
    QRandomGenerator random(qHash(QFileInfo(path).fileName()));
    BrokenProperties properties;
    for (int i = 0; i < kMutationsPerSeed; ++i) {
        // Starts again from the seed, so edits do not pile up. The generator does carry on, so
        // mutation 57 can only be reached by drawing the 57 before it.
        const QByteArray input = mutate(seed, random);
        const QStringList broken = properties.feed(input);
        // The mutated bytes are the input's only name, percent-encoded so that every byte shows.
        if (!broken.isEmpty())
            QFAIL(qPrintable(brokenPropertiesMessage(
                QStringLiteral("mutation %1 of %2, bytes \"%3\"")
                    .arg(i)
                    .arg(path, QString::fromLatin1(input.toPercentEncoding())),
                broken)));
    }
}

void TestUpdateFuzz::mutatedSignaturesNeverVerify_data() {
    QTest::addColumn<bool>("base64");
    QTest::addColumn<bool>("legacy");
    QTest::newRow("as is") << false << false;
    QTest::newRow("base64") << true << false;
    QTest::newRow("legacy") << false << true;
}

// A signature text that still reads after an edit either says exactly what the original said,
// or no longer verifies: an edit never yields another accepted package or trusted comment.
void TestUpdateFuzz::mutatedSignaturesNeverVerify() {
    QFETCH(bool, base64);
    QFETCH(bool, legacy);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const updatetest::MinisignKeys keys(dir.path(), QStringLiteral("release"));
    QVERIFY(keys.isValid());
    const QString package = dir.filePath(QStringLiteral("package"));
    QFile file(package);
    // The count must match the 8 bytes of "ravelune", so a short write fails here and not later as
    // a bad signature. Closing then flushes them before the file is signed and verified by its
    // path.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("ravelune") == 8);
    file.close();
    QByteArray text = keys.sign(package, QStringLiteral("ravelune 1.0.4 linux-x86_64"), legacy);
    QVERIFY(!text.isEmpty());
    if (base64)
        text = text.toBase64();
    const auto key = minisign::parsePublicKey(keys.publicFile());
    const auto original = minisign::parseSignature(text);
    QVERIFY(key && original);
    // verifyFile returns an empty text on success. Without this check, refusals in the loop could
    // come from a key or package that does not work at all.
    QCOMPARE(minisign::verifyFile(*key, *original, package), QString());

    // Gives seeds 1, 3 and 2 for the three rows in their order, so they do not share a sequence.
    QRandomGenerator random(base64 * 2 + legacy + 1);
    int read = 0;
    for (int i = 0; i < kMutationsPerSeed; ++i) {
        const QByteArray mutated = mutate(text, random);
        const auto signature = minisign::parseSignature(mutated);
        // Refused texts and those that still say the same prove nothing about verification, so
        // they are not counted in read.
        if (!signature || sameSignature(*signature, *original))
            continue;
        ++read;
        QVERIFY2(!minisign::verifyFile(*key, *signature, package).isEmpty(), mutated.constData());
    }
    // The edits did reach the verification, not only the parser's refusals.
    QVERIFY(read > 0);
}

QTEST_GUILESS_MAIN(TestUpdateFuzz)
#include "tst_update_fuzz.moc"
