#pragma once

#include <QObject>
#include <QString>

namespace ravelune::store {

// Whether the agency's server currently takes this workstation's saves, as the window must tell
// it. Told by the agency store as its connection comes and goes; read by the window's banner.
class AgencyStatus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgencyStatus)

public:
    enum class State {
        Connecting,  // not answered yet since the start
        Up,          // the last call reached the server
        Unreachable, // no server answers: edits wait on this workstation
        Refused,     // it cannot be used as set (refused certificate, login, no password)
    };

    explicit AgencyStatus(QObject* parent = nullptr) : QObject(parent) {}

    State state() const { return m_state; }
    // The French reason of a refusal, a whole sentence; empty otherwise.
    const QString& reason() const { return m_reason; }
    // The server's or the library's own words for the last failure (diagnostics, tooltip).
    const QString& detail() const { return m_detail; }

    void report(State state, const QString& reason = {}, const QString& detail = {});

Q_SIGNALS:
    void changed();

private:
    State m_state = State::Connecting;
    QString m_reason;
    QString m_detail;
};

// What the window's banner says of the agency's server; empty while it takes the saves.
QString agencyBannerText(AgencyStatus::State state, const QString& reason);

} // namespace ravelune::store
