/*
 * Writes through a SharedKeysStore laid over two in-memory stores, then looks into each of them
 * directly to see where the data went. Members of keys::contrats must land in the shared one,
 * keys::workspaces in the local one, and a transaction that throws must leave neither changed.
 * Each test starts from empty stores, built by init().
 */
#include "store/MemoryKeyValueStore.h"
#include "store/SharedKeysStore.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

// The user's store over two: the shared keys with their kept values and terms in one, the
// others in the other; one transaction undoing both.
class TestSharedKeysStore : public QObject {
    Q_OBJECT

    MemoryKeyValueStore* m_local = nullptr;
    // Borrowed, like m_local: m_store owns both stores, so the pointers hold only until the next
    // init() replaces it.
    MemoryKeyValueStore* m_shared = nullptr;
    std::unique_ptr<SharedKeysStore> m_store;

private Q_SLOTS:
    void init() {
        auto local = std::make_unique<MemoryKeyValueStore>();
        auto shared = std::make_unique<MemoryKeyValueStore>();
        // Taken before the moves below, which leave both unique_ptrs null.
        m_local = local.get();
        m_shared = shared.get();
        m_store = std::make_unique<SharedKeysStore>(std::move(local), std::move(shared),
                                                    std::set<std::string>{keys::contrats});
    }

    void eachKeyGoesToItsStore() {
        m_store->setMember(keys::contrats, "AB1", R"({"version":0})");
        m_store->addPreviousValue(keys::contrats, "AB1", R"({"version":-1})");
        m_store->setMemberTerms(keys::contrats, "AB1", {{"dupont"}, "Dupont", 1});
        m_store->set(keys::workspaces, R"({"counter":1})");
        QVERIFY(m_shared->getMember(keys::contrats, "AB1"));
        QCOMPARE(m_shared->previousValues(keys::contrats, "AB1").size(), std::size_t(1));
        // The term "dupont" is found by its beginning.
        QCOMPARE(m_shared->findMembers(keys::contrats, {"dup"}, "", 5).size(), std::size_t(1));
        QVERIFY(!m_local->contains(keys::contrats));
        QVERIFY(m_local->contains(keys::workspaces));
        QVERIFY(!m_shared->contains(keys::workspaces));
        QCOMPARE(*m_store->get(keys::workspaces), std::string(R"({"counter":1})"));
        QCOMPARE(m_store->findMembers(keys::contrats, {"dup"}, "", 5).size(), std::size_t(1));
    }

    void aFailedTransactionUndoesBoth() {
        m_store->set(keys::workspaces, "1");
        // Both sides are written before the throw, so the checks below show each being undone: "1"
        // is back in one, the key is gone from the other.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_store->transaction([&] {
            m_store->set(keys::workspaces, "2");
            m_store->setMember(keys::contrats, "AB1", "{}");
            throw std::runtime_error("abandon");
        }));
        QCOMPARE(*m_local->get(keys::workspaces), std::string("1"));
        QVERIFY(!m_shared->contains(keys::contrats));
    }

    void noOtherConnectionWithoutOneOnBothSides() { QVERIFY(!m_store->otherConnection()); }
};

QTEST_GUILESS_MAIN(TestSharedKeysStore)
#include "tst_shared_keys_store.moc"
