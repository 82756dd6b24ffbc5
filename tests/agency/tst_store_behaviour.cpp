// One table of behaviour, three stores: what the memory, SQLite and PostgreSQL stores must all do
// alike. Each test runs once per store (the global data table).
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "agency/PgKeyValueStore.h"
#include "store/ConfigStore.h"
#include "store/ContratSearch.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// Runs the same checks against three key-value stores, and a global data row picks the store for
// each pass. Each test asks makeStore() for an empty store, drives it through the shared
// KeyValueStore interface and compares the answers with fixed values or with a MemoryKeyValueStore
// given the same calls. The later tests put ContratStore, the search terms and ConfigStore on top
// of that store. The PostgreSQL fixture lives in the test object, because it has to outlast the
// store a test holds; cleanup() drops it between tests.
constexpr char kMap[] = "ravelune_portable_contrats_v1";

// The value as a reader sees it: JSON compared after parsing, anything else as text.
std::optional<std::string> logical(const std::optional<std::string>& text) {
    // An absent value stays distinct from an empty one, so a store that returns "" for a missing
    // key does not pass as equal.
    if (!text)
        return std::nullopt;
    // Stores may hand back the same JSON with different spacing: {"a": 1} and {"a":1} both come
    // out in the compact form and compare equal.
    if (auto parsed = parseJson(*text))
        return dumpCompact(*parsed);
    return text;
}

// Every shape is valid JSON: a number from 0 to 999, a nested object with a version from 0 to 8, a
// string with escaped quotes and accents, or an array whose object has its keys out of
// alphabetical order.
std::string randomValue(QRandomGenerator& rng) {
    switch (rng.bounded(4)) {
    case 0:
        return std::to_string(rng.bounded(1000));
    case 1:
        return R"({"data":{"periodes":[{"debut":"01/02/2024"}]},"version":)" +
               std::to_string(rng.bounded(9)) + "}";
    case 2:
        return "\"texte \\\"cité\\\" é\"";
    default:
        return R"([1,{"b":2,"a":1}])";
    }
}

using Members = std::vector<std::pair<std::string, std::string>>;

// Members are kept in the order the store visits them, so comparing two walks checks the order as
// well as the names and values.
Members walk(KeyValueStore& store, const std::string& key) {
    Members members;
    store.forEachMember(key, [&](const std::string& name, const std::string& value) {
        members.emplace_back(name, value);
    });
    return members;
}

// The rank is repeated in the summary, so rank 30 gives "résumé 30" and a test can tell from the
// summary which member was matched.
MemberTerms terms(std::vector<std::string> words, std::int64_t rank) {
    return {std::move(words), "résumé " + std::to_string(rank), rank};
}

} // namespace

class TestStoreBehaviour : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the SQLite files: the temporary folder serves all tests, so each store needs a file
    // name of its own to start empty.
    int m_files = 0;
    std::unique_ptr<testing::AgencyFixture> m_agency;

    // A fresh, empty store of the kind the current row names.
    std::unique_ptr<KeyValueStore> makeStore() {
        QFETCH_GLOBAL(QString, backend);
        if (backend == u"memory")
            return std::make_unique<MemoryKeyValueStore>();
        if (backend == u"sqlite")
            return std::make_unique<SqliteKeyValueStore>(
                m_dir.filePath(QStringLiteral("store%1.sqlite3").arg(++m_files)),
                std::set<std::string>{kMap});
        // Assigning here destroys the fixture of an earlier call, so a test may call makeStore()
        // only once while it still uses the PostgreSQL store.
        m_agency = std::make_unique<testing::AgencyFixture>();
        return m_agency->programStore();
    }

private Q_SLOTS:
    // Being global, these rows multiply every test in the class: a new store needs a row here and
    // a branch in makeStore(), whose last case takes any name it does not recognise as PostgreSQL.
    void initTestCase_data() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("memory") << QStringLiteral("memory");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void init() {
        QFETCH_GLOBAL(QString, backend);
        // Skipping in init() leaves out the test body for this row only; the memory and SQLite
        // rows still run on a machine without a server.
        if (backend == u"postgresql" && !testing::AgencyFixture::serverAvailable())
            QSKIP(testing::AgencyFixture::kNoServer);
    }

    // Runs after the test function has returned, so its local store is already gone when the
    // fixture goes. For the other two stores the pointer is null and this does nothing.
    void cleanup() { m_agency.reset(); }

    void textValuesUnderExactKeys() {
        auto store = makeStore();
        QVERIFY(!store->get("velmar_theme"));
        store->set("velmar_theme", "dark");
        // Keys differing only in case are two entries: the removal below must leave this one in
        // place.
        store->set("Velmar_theme", "light");
        QCOMPARE(*store->get("velmar_theme"), std::string("dark"));
        // An empty text is a stored value: get() still returns it and contains() stays true until
        // remove().
        store->set("velmar_theme", "");
        QCOMPARE(*store->get("velmar_theme"), std::string());
        QVERIFY(store->contains("velmar_theme"));
        store->remove("velmar_theme");
        QVERIFY(!store->contains("velmar_theme"));
        QCOMPARE(*store->get("Velmar_theme"), std::string("light"));
        // Quotes, accents and what a statement would hold are values like any other.
        const std::string hostile = "'); DROP TABLE kv; -- é \"\\";
        store->set(hostile, hostile);
        QCOMPARE(*store->get(hostile), hostile);
    }

    // Member writes, whole writes, removals and kept values read exactly like the plain reading
    // of the contract that the memory store is.
    void randomWritesReadLikeTheReference() {
        auto store = makeStore();
        MemoryKeyValueStore reference;
        // The fixed seed replays the same 400 steps on every run and every store, so a reported
        // step number can be reproduced.
        QRandomGenerator rng(20270104);
        // Quotes, an apostrophe, a space and an accent are in the names because a store may have
        // to quote or escape them in a statement or in JSON.
        const std::vector<std::string> names{"AB123", "MOT1", "ÉLAN", "a\"b", "X Y", "Z'1"};
        QStringList mismatches;
        // Differences are collected instead of checked with QCOMPARE, which would return from the
        // lambda only and let the test go on.
        auto compare = [&](int step, const char* what, const auto& actual, const auto& expected) {
            if (actual != expected)
                mismatches << QStringLiteral("step %1: %2").arg(step).arg(QLatin1String(what));
        };
        // All steps share one transaction, so every read below must already see the writes made
        // before it, though none is committed.
        store->transaction([&] {
            for (int step = 0; step < 400; ++step) {
                // Three steps in four go to kMap, the key the SQLite store is built with; the rest
                // use an ordinary key, which must behave alike.
                const std::string key = rng.bounded(4) == 0 ? "other" : kMap;
                const std::string name = names[rng.bounded(int(names.size()))];
                const int op = int(rng.bounded(10));
                // Out of ten draws, six write a member and one each goes to a whole write, a
                // removal, a kept value and a removal of kept values, so members pile up between
                // the operations that clear them.
                if (op < 6) {
                    const std::string value = randomValue(rng);
                    store->setMember(key, name, value);
                    reference.setMember(key, name, value);
                } else if (op == 6) {
                    // The array is there because it has no members: later member reads and writes
                    // on that key must treat it as the reference does.
                    const std::string whole = rng.bounded(2) ? "{\"Z'1\":1,\"AB123\":[2]}" : "[1]";
                    store->set(key, whole);
                    reference.set(key, whole);
                } else if (op == 7) {
                    store->remove(key);
                    reference.remove(key);
                } else if (op == 8) {
                    const std::string value = randomValue(rng);
                    store->addPreviousValue(key, name, value);
                    reference.addPreviousValue(key, name, value);
                } else {
                    // The numbers to remove are read from the reference and given to both stores,
                    // so the results agree only if both number their kept values alike. With 1000
                    // always present, the list is never empty.
                    std::vector<std::int64_t> seqs{1000};
                    for (const PreviousValue& kept : reference.previousValues(key, name)) {
                        if (rng.bounded(2) == 0)
                            seqs.push_back(kept.seq);
                    }
                    store->removePreviousValues(key, name, seqs);
                    reference.removePreviousValues(key, name, seqs);
                }
                compare(step, "previous", store->previousValues(key, name),
                        reference.previousValues(key, name));
                compare(step, "contains", store->contains(key), reference.contains(key));
                compare(step, "member", store->getMember(key, name),
                        reference.getMember(key, name));
                // Only the whole value goes through logical(); single members and kept values must
                // match exactly as returned.
                compare(step, "whole", logical(store->get(key)), logical(reference.get(key)));
            }
        });
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 5).join(u'\n')));
    }

    // Objects written member by member and walked back past a page of members, a name given
    // again keeping its first place.
    void objectWritesAndWalksMatchTheReference() {
        auto store = makeStore();
        MemoryKeyValueStore reference;
        for (KeyValueStore* target : {store.get(), static_cast<KeyValueStore*>(&reference)}) {
            int i = 0;
            target->setObject(kMap, [&](std::string& name, std::string& value) {
                // Every hundredth name is halved: i = 99 gives R49 a second time, while i = 199
                // gives R99, not used before. The 1200 calls that return true thus cover 1194
                // different names, six of them given twice.
                name = "R" + std::to_string(i % 100 == 99 ? i / 2 : i);
                value = R"({"n":)" + std::to_string(i) + "}";
                return ++i <= 1200;
            });
        }
        QCOMPARE(store->memberCount(kMap), reference.memberCount(kMap));
        QVERIFY(walk(*store, kMap) == walk(reference, kMap));
        const auto before = store->get(kMap);
        // The callback fails on its first call, over an object already stored: the exception must
        // reach the caller and the old object must stay whole.
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 store->setObject(kMap, [](std::string& name, std::string&) {
                                     name = "X";
                                     throw StoreError("refused", 13);
                                     return true;
                                 }));
        QCOMPARE(store->get(kMap), before);
        QVERIFY(!store->forEachMember("absent", [](const std::string&, const std::string&) {}));
    }

    void failedTransactionUndoesItsWrites() {
        auto store = makeStore();
        store->set("a", "1");
        // The three writes cover a plain value, a member and a kept value, since a store may hold
        // each in a different place and must undo them all. The exception itself has to come out
        // of transaction().
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store->transaction([&] {
            store->set("a", "2");
            store->setMember(kMap, "R", "1");
            store->addPreviousValue(kMap, "R", "0");
            throw std::runtime_error("abandon");
        }));
        QCOMPARE(*store->get("a"), std::string("1"));
        QVERIFY(!store->contains(kMap));
        QVERIFY(store->previousValues(kMap, "R").empty());
    }

    // The contract store over each backend: versions follow, a stale save follows the stored
    // version and keeps what it replaced.
    void savesFollowVersionsAndKeepWhatTheyReplace() {
        auto store = makeStore();
        LegacyKeyMigration migration(*store);
        testing::ManualClock clock(1'765'775'204'123);
        ContratStore contrats(*store, migration, clock);
        const QString user = QStringLiteral("local");
        const Json data = Json::parse(R"({"dateEffet":null,"motoMode":false,"commentaire":"a"})");
        // A save without a known version creates version 0, and the reference is trimmed and put
        // in capitals: " ab123 " and "AB123" are one contract.
        QCOMPARE(contrats.saveContrat(user, QStringLiteral(" ab123 "), data, std::nullopt).version,
                 0);
        QCOMPARE(contrats.saveContrat(user, QStringLiteral("AB123"), data, 0).version, 1);
        clock.advance(1000);
        // Another window knew version 0 only.
        const SavedContrat stale = contrats.saveContrat(user, QStringLiteral("AB123"), data, 0);
        QCOMPARE(stale.version, 2);
        QVERIFY(stale.replacedNewer);
        QVERIFY(stale.keptReplaced);
        const auto record = contrats.getContrat(user, QStringLiteral("ab123"));
        QVERIFY(record);
        QCOMPARE((*record)["version"].get<int>(), 2);
        const std::vector<Json> kept = contrats.previousContrats(user, QStringLiteral("AB123"));
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0]["version"].get<int>(), 1);
        QCOMPARE(kept[0]["kept_because"].get<std::string>(), std::string("other_window"));
    }

    void searchFindsEveryPrefixExactFirstThenByRank() {
        auto store = makeStore();
        store->setMember(kMap, "AB123", "{}");
        store->setMember(kMap, "CD456", "{}");
        store->setMember(kMap, "EF789", "{}");
        // The ranks 10, 30 and 20 differ from both insertion and name order, so only sorting by
        // descending rank gives the expected lists.
        store->setMemberTerms(kMap, "AB123", terms({"dupont", "jean", "ab123"}, 10));
        store->setMemberTerms(kMap, "CD456", terms({"dupont", "marie", "cd456"}, 30));
        store->setMemberTerms(kMap, "EF789", terms({"durand", "jean", "ef789"}, 20));
        auto found = [&](std::vector<std::string> prefixes, const std::string& exact, int limit) {
            QStringList members;
            for (const MemberMatch& match : store->findMembers(kMap, prefixes, exact, limit))
                members << QString::fromStdString(match.member);
            return members.join(u' ');
        };
        QCOMPARE(found({"du"}, "", 10), QStringLiteral("CD456 EF789 AB123"));
        // The exact member comes first despite having the lowest rank; the others keep their rank
        // order behind it.
        QCOMPARE(found({"du"}, "AB123", 10), QStringLiteral("AB123 CD456 EF789"));
        // Each prefix must begin some word of the member: CD456 has no word in "je" and EF789 none
        // in "dup", which leaves AB123.
        QCOMPARE(found({"dup", "je"}, "", 10), QStringLiteral("AB123"));
        // The limit cuts after sorting, so the lowest rank, AB123, is the one left out.
        QCOMPARE(found({"du"}, "", 2), QStringLiteral("CD456 EF789"));
        QCOMPARE(found({"x"}, "", 10), QString());
        QCOMPARE(store->findMembers(kMap, {"dupont"}, "", 1).front().summary,
                 std::string("résumé 30"));
        // A whole write drops the terms with their layout number.
        store->setTermsLayout(kMap, 3);
        QCOMPARE(store->termsLayout(kMap), 3);
        store->set(kMap, "{}");
        QCOMPARE(store->termsLayout(kMap), 0);
        QCOMPARE(found({"du"}, "", 10), QString());
    }

    void rebuildInStepsIndexesEveryMember() {
        auto store = makeStore();
        for (int i = 0; i < 25; ++i)
            store->setMember(kMap, "R" + std::to_string(i),
                             R"({"nom":"nom)" + std::to_string(i) + R"("})");
        const SearchIndexStore::MemberTermsOf termsOf = [](const std::string& name,
                                                           const std::string&) {
            return std::optional<MemberTerms>(terms({"nom", name}, 1));
        };
        // Marks the rebuild for layout 7; the steps below must name the same layout.
        store->beginTermsRebuild(kMap, 7);
        std::optional<TermsRebuildStep> step;
        int steps = 0;
        do {
            step = store->rebuildTermsStep(kMap, 7, termsOf, 10);
            // Checked before the loop condition reads the step, since an empty answer has no
            // finished flag. Working ten members at a time, 25 members take three steps (10, 20,
            // 25), and the counter stops a rebuild that never ends.
            QVERIFY(step);
        } while (!step->finished && ++steps < 10);
        QCOMPARE(step->done, std::int64_t(25));
        QCOMPARE(store->termsLayout(kMap), 7);
        QCOMPARE(store->findMembers(kMap, {"nom"}, "", 100).size(), std::size_t(25));
        // Once done, no rebuild is marked; a store without another connection rebuilds at once.
        if (store->otherConnection())
            QVERIFY(!store->rebuildTermsStep(kMap, 7, termsOf, 10));
    }

    void configurationModulesAreKeptApart() {
        auto store = makeStore();
        {
            LegacyKeyMigration migration(*store);
            ConfigStore config(*store, migration);
            config.load();
            QVERIFY(config.saveModule("ravelune", Json::parse(R"({"ri_mois":{"auto":48}})")));
            QVERIFY(config.saveModule("autre", Json::parse(R"({"x":1})")));
        }
        // A second pair of objects reads everything back from the store, so what the first
        // ConfigStore held in memory cannot hide a module that was not written.
        LegacyKeyMigration migration(*store);
        ConfigStore config(*store, migration);
        config.load();
        QCOMPARE(config.cfgRiMois().autoMois, 48);
        QCOMPARE(config.config()["autre"]["x"].get<int>(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreBehaviour)
#include "tst_store_behaviour.moc"
