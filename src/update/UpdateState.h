#pragma once

#include <QObject>
#include <QString>

namespace ravelune::app {

// Where the update of this run stands, shared by the update check (which drives it) and the
// header (which shows it). Every run starts "inactif"; nothing of it is stored.
class UpdateState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateState)

public:
    static constexpr char kInactif[] = "inactif";
    static constexpr char kControle[] = "controle";
    static constexpr char kAucune[] = "aucune";
    static constexpr char kTelechargement[] = "telechargement";
    static constexpr char kInstallation[] = "installation";
    static constexpr char kEchec[] = "echec";

    explicit UpdateState(QObject* parent = nullptr);

    QString etat() const { return m_etat; }
    QString versionDisponible() const { return m_versionDisponible; }
    // Download progress in percent, 0 to 100.
    int progression() const { return m_progression; }

    void setEtat(const QString& etat);
    void setVersionDisponible(const QString& version);
    void setProgression(int percent);

Q_SIGNALS:
    void changed();

private:
    QString m_etat = QLatin1String(kInactif);
    QString m_versionDisponible;
    int m_progression = 0;
};

// The status text of the header for an update state.
struct HeaderStatus {
    QString text;
    // Accent and semi-bold while an update runs; muted otherwise.
    bool emphasised = false;
    // The usual text, which a narrow window leaves out.
    bool usual = true;
};
// `shared`: the cases and the agency's settings are on the agency's server this run.
HeaderStatus headerStatus(const QString& etat, const QString& versionDisponible, int progression,
                          bool shared = false);

} // namespace ravelune::app
