#pragma once

#include "session/WorkspaceManager.h"

namespace ravelune::store {

// Gathers the notifications of one public operation; the outermost batch sends them when the
// operation ends, so listeners never run in the middle of a change.
class WorkspaceManager::Batch {
public:
    explicit Batch(WorkspaceManager& manager) : m_manager(manager) { ++m_manager.m_batchDepth; }
    ~Batch() {
        if (--m_manager.m_batchDepth == 0)
            m_manager.flushNotifications();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    WorkspaceManager& m_manager;
};

} // namespace ravelune::store
