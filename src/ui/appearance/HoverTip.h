#pragma once

#include <QPointer>
#include <QWidget>

namespace ravelune::ui {

class Appearance;

// Where the tip goes, in window coordinates: centred over the element, never closer than 4 px
// to the left edge, its body 8 px above the element's top.
QPoint hoverTipPosition(const QRect& elementInWindow, const QSize& bodySize);

// The one floating tip of the screen: a short text over the element under the pointer, drawn in
// inverse colours with a small arrow pointing down. A widget asks for it by carrying the text
// in the property `kTextProperty` (it or any of its ancestors); a view without child widgets
// per item calls `showFor` and `hideTip` itself. The pointer entering a widget that carries no
// tip hides it.
class HoverTip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverTip)

public:
    static constexpr char kTextProperty[] = "hoverTipText";

    HoverTip(const Appearance& appearance, QWidget* window);
    ~HoverTip() override;

    // The tip of the window the widget lies in, or none.
    static HoverTip* of(const QWidget* widget);

    // Shows the text above the rectangle (in the anchor's coordinates).
    void showFor(const QWidget* anchor, const QRect& rect, const QString& text);
    void hideTip();
    bool isShownFor(const QWidget* anchor) const { return isVisible() && m_anchor == anchor; }
    QString text() const { return m_text; }
    // The size of the tip's body, without its arrow.
    QSize bodySize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isInWindow(QObject* watched) const;
    const QWidget* carrierOf(QObject* watched) const;

    const Appearance& m_appearance;
    QPointer<const QWidget> m_anchor;
    QString m_text;
};

} // namespace ravelune::ui
