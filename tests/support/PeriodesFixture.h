#pragma once

#include "MemoryStores.h"
#include "rules/Json.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/StoreKeys.h"

#include <QString>
#include <memory>

namespace ravelune::testing {

// Open cases over the shared memory stores with a manual clock and timers, for the period-table
// tests.
class PeriodesFixture {
public:
    PeriodesFixture()
        : m_manager(
              std::make_unique<store::WorkspaceManager>(m_memory.stores(), m_memory.timers())) {}

    store::WorkspaceManager& manager() { return *m_manager; }
    store::LocalStores& stores() { return m_memory.stores(); }

    // A new case: no reference, "empty".
    store::WorkspaceRecord* newWorkspace() { return m_manager->wsAdd(); }

    // A case opened under a reference whose stored record holds `data` (none when null): "saved".
    store::WorkspaceRecord* workspaceWithRef(const QString& ref, const Json& data = Json()) {
        if (!data.is_null())
            m_memory.stores().contrats().saveContrat(QStringLiteral("local"), ref, data,
                                                     std::nullopt);
        store::WorkspaceRecord* ws = m_manager->wsAdd();
        m_manager->loadByRef(ws, ref);
        return ws;
    }

    // A case without reference that has content: "local".
    store::WorkspaceRecord* localWorkspace() {
        store::WorkspaceRecord* ws = m_manager->wsAdd();
        m_manager->markDirty(ws);
        return ws;
    }

    // The stored contract record under the reference (null when none).
    Json contrat(const QString& ref) {
        return m_memory.stores()
            .contrats()
            .getContrat(QStringLiteral("local"), ref)
            .value_or(Json());
    }
    // Its version, -1 when there is none.
    int version(const QString& ref) {
        const Json record = contrat(ref);
        return record.is_object() ? record.value("version", -1) : -1;
    }

    // The stored list of open cases (null when absent).
    Json storedList() {
        const auto text = m_memory.stores().kv().get(store::keys::workspaces);
        return text ? parseJson(*text).value_or(Json()) : Json();
    }
    // The `localData` of a case in the stored list (null when none).
    Json storedLocalData(const QString& wsId) {
        const Json list = storedList();
        if (list.is_object() && list.contains("workspaces")) {
            for (const Json& entry : list["workspaces"]) {
                if (entry.value("id", std::string()) == wsId.toStdString())
                    return entry.value("localData", Json());
            }
        }
        return Json();
    }

private:
    MemoryStores m_memory;
    std::unique_ptr<store::WorkspaceManager> m_manager;
};

// A period row with the given texts.
inline Json ligne(const char* debut, const char* fin, const char* indicatif = "",
                  const char* echeance = "", const char* immat = "", const char* type = "auto") {
    return Json{{rules::periodes::TYPE, type},         {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},           {rules::periodes::INDICATIF, indicatif},
                {rules::periodes::ECHEANCE, echeance}, {rules::periodes::IMMAT, immat}};
}

} // namespace ravelune::testing
