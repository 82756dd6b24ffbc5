/*
 * Runs two server listeners on one worker thread and ties them to the open cases through a link
 * owned by this object. Construction starts them with queued calls; destruction removes the link,
 * then the listeners, then the thread.
 */
#include "host/AgencyEvents.h"

#include "agency/PresenceBoard.h"
#include "agency/SaveListener.h"
#include "app/AgencyWorkspaceLink.h"

namespace ravelune::host {

// Neither listener gets a parent, since moveToThread refuses an object that has one.
AgencyEvents::AgencyEvents(store::WorkspaceManager& manager, const agency::AgencySettings& settings,
                           QObject* parent)
    : QObject(parent), m_saves(new agency::SaveListener(settings)),
      m_presence(new agency::PresenceBoard(settings)) {
    m_thread.setObjectName(QStringLiteral("ravelune-agency-events"));
    m_saves->moveToThread(&m_thread);
    m_presence->moveToThread(&m_thread);
    m_link = new app::AgencyWorkspaceLink(manager, *m_saves, *m_presence, this);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_saves, [saves = m_saves] { saves->start(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        m_presence, [presence = m_presence] { presence->start(); }, Qt::QueuedConnection);
}

AgencyEvents::~AgencyEvents() {
    // Nothing more is brought to the cases, then the listeners end where they run.
    delete m_link;
    // The blocking call needs the thread's event loop, so quit comes after it; run from that same
    // thread it would deadlock.
    QMetaObject::invokeMethod(
        m_saves,
        [saves = m_saves, presence = m_presence] {
            delete saves;
            delete presence;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace ravelune::host
