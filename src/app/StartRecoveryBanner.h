#pragma once

#include <QFrame>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;

namespace ravelune::ui {
class Appearance;
}

namespace ravelune::app {

class StartRecovery;

// A strip across the window under the tabs after a start that failed: says that the open cases
// were not reopened and lists them, each with "Rouvrir", then "Tout rouvrir" and "Fermer".
class StartRecoveryBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartRecoveryBanner)

public:
    StartRecoveryBanner(const ui::Appearance& appearance, StartRecovery& recovery,
                        QWidget* parent = nullptr);

    // The message while the strip is shown; empty otherwise.
    QString text() const;
    QPushButton* closeButton() const { return m_close; }

private:
    void refresh();
    void applyLook();

    const ui::Appearance& m_appearance;
    StartRecovery& m_recovery;
    QLabel* m_text;
    QWidget* m_list;
    QGridLayout* m_grid;
    QPushButton* m_reopenAll;
    QPushButton* m_close;
};

} // namespace ravelune::app
