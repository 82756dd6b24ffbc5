#pragma once

#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "RefusingStore.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <ctime>
#include <map>
#include <memory>

namespace ravelune::testing {

// A store whose reads fail on demand (a locked or damaged database), writes refused on demand.
class FlakyStore final : public store::KeyValueStore {
public:
    RefusingStore& writes() { return m_inner; }
    void setFailingReads(bool failing) { m_failingReads = failing; }
    // Only reads of object members fail: contracts cannot be loaded, the list can.
    void setFailingMemberReads(bool failing) { m_failingMemberReads = failing; }
    // Refuses writes of object members only: contract saves fail, the list of open cases is kept.
    void setRefusingMembers(bool refusing) { m_refusingMembers = refusing; }

    bool contains(const std::string& key) override {
        failIfAsked();
        return m_inner.contains(key);
    }
    std::optional<std::string> get(const std::string& key) override {
        failIfAsked();
        return m_inner.get(key);
    }
    void set(const std::string& key, const std::string& value) override {
        m_inner.set(key, value);
        ++m_sets[key];
    }
    // Whole-value writes of the key that went through.
    int setsOf(const std::string& key) const {
        const auto it = m_sets.find(key);
        return it == m_sets.end() ? 0 : it->second;
    }
    void remove(const std::string& key) override { m_inner.remove(key); }
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override {
        failIfAsked();
        if (m_failingMemberReads)
            throw store::StoreError("database is locked", 5);
        return m_inner.getMember(key, member);
    }
    void setMember(const std::string& key, const std::string& member,
                   const std::string& value) override {
        if (m_refusingMembers)
            throw store::StoreError("QuotaExceededError: the store is full", 13);
        m_inner.setMember(key, member, value);
    }
    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& value) override {
        if (m_refusingMembers)
            throw store::StoreError("QuotaExceededError: the store is full", 13);
        m_inner.addPreviousValue(key, member, value);
    }
    std::vector<store::PreviousValue> previousValues(const std::string& key,
                                                     const std::string& member) override {
        failIfAsked();
        return m_inner.previousValues(key, member);
    }
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override {
        m_inner.removePreviousValues(key, member, seqs);
    }
    void transaction(const std::function<void()>& work) override { m_inner.transaction(work); }

private:
    void failIfAsked() {
        if (m_failingReads)
            throw store::StoreError("database is locked", 5);
    }

    RefusingStore m_inner;
    std::map<std::string, int> m_sets;
    bool m_failingReads = false;
    bool m_failingMemberReads = false;
    bool m_refusingMembers = false;
};

// Collects the manager's console lines (the "antecedents" category) while it lives;
// other messages go to the previous handler. Lines left untaken at the end fail the test.
class DiagnosticsCapture {
public:
    DiagnosticsCapture() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DiagnosticsCapture::handle);
        s_previous = m_previous;
    }
    ~DiagnosticsCapture() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        if (!m_lines.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("unexpected diagnostics: ") +
                                    m_lines.join(QStringLiteral(" / "))),
                         __FILE__, __LINE__);
    }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    QStringList take() { return std::exchange(m_lines, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_lines && type == QtWarningMsg && context.category &&
            QLatin1String(context.category) == QLatin1String("antecedents"))
            s_lines->append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
    static inline QStringList* s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// A manager over memory stores, a manual clock and manual timers; restart() builds a fresh
// manager over the same stores, as the next start of the program would.
class WorkspaceFixture {
public:
    WorkspaceFixture() {
        auto clock = std::make_unique<ManualClock>(kStart);
        auto kv = std::make_unique<FlakyStore>();
        m_clock = clock.get();
        m_kv = kv.get();
        m_stores = std::make_unique<store::LocalStores>(std::move(kv), std::move(clock));
        m_timers = std::make_unique<ManualTimerScheduler>(*m_clock);
        m_manager = std::make_unique<store::WorkspaceManager>(*m_stores, *m_timers);
    }

    static constexpr qint64 kStart = 1'765'000'000'000;

    // The console lines since the last call (each test states the ones it expects).
    QStringList takeDiagnostics() { return m_diagnostics.take(); }
    // How many of them match the pattern, all taken.
    int takeDiagnostics(const char* pattern) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        int matching = 0;
        for (const QString& line : m_diagnostics.take())
            matching += re.match(line).hasMatch() ? 1 : 0;
        return matching;
    }

    store::WorkspaceManager& manager() { return *m_manager; }
    ManualClock& clock() { return *m_clock; }
    ManualTimerScheduler& timers() { return *m_timers; }
    FlakyStore& kv() { return *m_kv; }
    void setRefusing(bool refusing) { m_kv->writes().setRefusing(refusing); }
    store::LocalStores& stores() { return *m_stores; }

    // A fresh manager over the same stores; yields what restoreFromLS yields.
    bool restart() {
        m_manager.reset();
        m_timers = std::make_unique<ManualTimerScheduler>(*m_clock);
        m_manager = std::make_unique<store::WorkspaceManager>(*m_stores, *m_timers);
        return m_manager->restoreFromLS();
    }

    // The stored list of open cases, parsed (null when absent).
    Json storedList() {
        const auto text = m_kv->writes().inner().get(store::keys::workspaces);
        return text ? parseJson(*text).value_or(Json()) : Json();
    }
    // The stored entry of a case, or null.
    Json storedEntry(const QString& wsId) {
        const Json list = storedList();
        if (list.is_object() && list.contains("workspaces")) {
            for (const Json& entry : list["workspaces"]) {
                if (entry.value("id", std::string()) == wsId.toStdString())
                    return entry;
            }
        }
        return Json();
    }
    // The contract record under a reference, or null.
    Json contrat(const QString& ref) {
        return m_stores->contrats().getContrat(QStringLiteral("local"), ref).value_or(Json());
    }
    int saveContrat(const QString& ref, const Json& data) {
        return m_stores->contrats()
            .saveContrat(QStringLiteral("local"), ref, data, std::nullopt)
            .version;
    }
    void setStoredList(const Json& list) {
        m_kv->writes().inner().set(store::keys::workspaces, dumpCompact(list));
    }

private:
    DiagnosticsCapture m_diagnostics;
    ManualClock* m_clock = nullptr;
    FlakyStore* m_kv = nullptr;
    std::unique_ptr<store::LocalStores> m_stores;
    std::unique_ptr<ManualTimerScheduler> m_timers;
    std::unique_ptr<store::WorkspaceManager> m_manager;
};

// The machine's time zone for the rest of the test program (effect dates are local midnights).
inline void setMachineTimeZone(const char* zone) {
    qputenv("TZ", zone);
    tzset();
}

// JSON values compared through their compact texts, which the failure message shows.
inline QString jsonText(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}
#define QCOMPARE_JSON(actual, expected)                                                            \
    QCOMPARE(::ravelune::testing::jsonText(actual), ::ravelune::testing::jsonText(Json(expected)))

// A period row as the period table writes it.
inline Json periode(const char* debut, const char* fin, const char* indicatif = "") {
    return Json{{rules::periodes::TYPE, "auto"}, {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},     {rules::periodes::INDICATIF, indicatif},
                {rules::periodes::ECHEANCE, ""}, {rules::periodes::IMMAT, ""}};
}

} // namespace ravelune::testing
