#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace ravelune::ui {

class Appearance;

// The floating card of one quick tool: its title in small muted capitals at the top, then the
// tool's content. It lives on the window above everything else; opening places it and lets it
// fade in while it unfolds from a little above; closing only hides it, so that its content is
// still there at the next opening. The widget is a little larger than its card, for the shadow.
class ToolPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPanel)

public:
    static constexpr int kOpenMs = 340;
    static constexpr int kUnfold = 10;

    ~ToolPanel() override;

    // The card's width, as the tool bar places it.
    int cardWidth() const;
    // The card in the window's coordinates (where it ends once open).
    QRect cardGeometry() const;

    // Shows the card with its top-left corner at `at` (window coordinates).
    void openAt(const QPoint& at);
    void close();
    // Ends the opening at once (its final place and full opacity).
    void finishOpening();

protected:
    ToolPanel(const Appearance& appearance, const QString& title, int cardWidth, QWidget* window);

    // The row of the title, for a control at its right.
    QHBoxLayout* head() const { return m_head; }
    // The content under the title.
    QVBoxLayout* body() const { return m_body; }
    const Appearance& appearance() const { return m_appearance; }

    // Called when the panel opens and when it closes.
    virtual void opened() {}
    virtual void closed() {}

    // Gives every widget of the panel the system font family (widgets added later too).
    void keepSystemFamily();

private:
    void step(qreal progress);

    const Appearance& m_appearance;
    QWidget* m_card;
    QLabel* m_title;
    QHBoxLayout* m_head;
    QVBoxLayout* m_body;
    QVariantAnimation* m_opening;
    QPoint m_target;
};

} // namespace ravelune::ui
