#pragma once

#include "session/WorkspaceRecord.h"

#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace ravelune::ui {

class Appearance;
class BreathingPulse;

// The save status of a case panel: a 7-px dot in the state's colour (breathing on "error")
// followed by the state's text.
class SaveStatusView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveStatusView)

public:
    static constexpr int kDot = 7;

    explicit SaveStatusView(const Appearance& appearance, QWidget* parent = nullptr);

    void setState(store::SaveState state);
    // What the status adds to the state's text about the case (see WorkspaceNotice).
    void setNotice(store::WorkspaceNotice notice);
    store::SaveState state() const { return m_state; }
    QString text() const;
    bool pulse() const;

private:
    class Dot;

    const Appearance& m_appearance;
    void showText();

    store::SaveState m_state = store::SaveState::Empty;
    store::WorkspaceNotice m_notice = store::WorkspaceNotice::None;
    Dot* m_dot;
    QLabel* m_text;
    BreathingPulse* m_pulse;
};

// A small spinning ring (14 px, 2-px stroke) shown while a case is being read.
class LoadingRing final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadingRing)

public:
    explicit LoadingRing(const Appearance& appearance, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const Appearance& m_appearance;
    QVariantAnimation* m_rotation;
    qreal m_angle = 0;
};

} // namespace ravelune::ui
