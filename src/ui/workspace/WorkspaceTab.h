#pragma once

#include "session/WorkspaceRecord.h"
#include "ui/appearance/PaintedText.h"
#include "ui/appearance/Tokens.h"

#include <QAbstractButton>
#include <optional>

namespace ravelune::ui {

class Appearance;
class BreathingPulse;

// The colour of a case's save dot: muted and faint when empty, accent while loading, green
// when saved, amber when dirty, pink when only local, red on error.
QColor saveDotColour(store::SaveState state, const TokenSet& tokens);

// One tab: save dot, the case's text and a close cross "×" (a child button, so that a click on
// it closes without activating). Active: accent colour and bold.
class WorkspaceTab final : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal pop READ pop WRITE setPop)
    Q_DISABLE_COPY_MOVE(WorkspaceTab)

public:
    static constexpr int kHeight = 30;
    static constexpr int kPopMs = 420;

    WorkspaceTab(const Appearance& appearance, const QString& wsId, QWidget* parent = nullptr);

    QString wsId() const { return m_wsId; }
    // The case's reference, or its label when it has none.
    void setWorkspaceText(const QString& text);
    // The digit of its Ctrl+1 … 9 shortcut, named in its tooltip; none without one.
    void setShortcutDigit(std::optional<int> digit);
    void setSaveState(store::SaveState state);
    store::SaveState saveState() const { return m_state; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The font its case's text is drawn in: bold for the active case.
    QFont labelFont() const;
    // The case's text as drawn at the tab's width: elided at the end when it does not fit.
    QString shownText() const;
    QAbstractButton* closeButton() const { return m_close; }
    // Plays the entrance of a tab just added.
    void popIn();
    bool isPulsing() const;

    qreal pop() const { return m_pop; }
    void setPop(qreal pop);

    // Whether the close cross keeps its room in the tab. Without it (a narrow bar) the cross
    // shows over the end of the text while the pointer is on the tab; the active tab keeps it.
    void setCrossRoom(bool room);
    bool crossShown() const;
    // The width without the cross's room, and the least width that shows the text's start.
    int bareWidth() const;
    int leastWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void closeClicked(const QString& wsId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshToolTips();
    QRect textRect() const;

    const Appearance& m_appearance;
    QString m_wsId;
    std::optional<int> m_digit;
    store::SaveState m_state = store::SaveState::Empty;
    bool m_active = false;
    bool m_crossRoom = true;
    qreal m_pop = 1.0;
    // The text as last measured and as last painted.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable qreal m_advance = 0;
    QString m_labelSource;
    int m_labelRoom = -1;
    PaintedText m_label;
    QAbstractButton* m_close;
    BreathingPulse* m_pulse;
};

} // namespace ravelune::ui
