/*
 * Supplies the function that makes a case's period table, binding the shared services now and
 * taking the case and the parent at each call.
 */
#include "ui/timeline/PeriodesColumn.h"

#include "rules/DureesFrise.h"
#include "session/WorkspaceRecord.h"
#include "store/ConfigStore.h"
#include "ui/timeline/PeriodesTable.h"

namespace ravelune::ui {

std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>
periodesTableFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                     const store::ConfigStore& config) {
    return [&appearance, &manager, &config](store::WorkspaceRecord& ws, QWidget* parent) {
        rules::DureesFrise durees([&config] { return config.cfgFrise().reliquatJours; });
        // Only the case's id goes in, not the record: the table looks the case up again at each
        // use, and finds null once it is closed.
        auto* table = new PeriodesTable(appearance, manager, std::move(durees), ws.id, parent);
        // A changed threshold changes the counts shown.
        QObject::connect(&config, &store::ConfigStore::configChanged, table,
                         &PeriodesTable::refresh);
        return table;
    };
}

} // namespace ravelune::ui
