#pragma once

#include "ui/appearance/Tokens.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The soft shadow under a rounded card, painted from one small blurred tile stretched around the
// card. A graphics effect would render the whole card off screen and blur it again at every
// repaint of anything inside it; the tile is made once per look.
namespace ravelune::ui {

class Appearance;

// The shadow of a rounded rectangle of corner `radius`, blurred by `shadow.blur` and coloured by
// `shadow.colour`, for a screen of pixel ratio `ratio`. The tile is 2 × (blur + radius) + 1
// device-independent pixels square; its middle row and column stretch along the card's sides.
QImage shadowTile(const Shadow& shadow, int radius, qreal ratio);

class CardShadow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardShadow)

public:
    // How high the card stands: a card of the page, or a panel or dialog over it.
    enum class Depth { Card, Raised };

    // Lives beside `card`, under it, following its place and visibility.
    CardShadow(QWidget& card, const Appearance& appearance, int radius, Depth depth = Depth::Card);

    // The shadow of that depth in the current look.
    static const Shadow& of(const TokenSet& tokens, Depth depth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void refreshTile();
    const Shadow& current() const;

    QPointer<QWidget> m_card;
    const Appearance& m_appearance;
    int m_radius;
    Depth m_depth;
    Shadow m_shadow;
    QPixmap m_tile;
};

} // namespace ravelune::ui
