#pragma once

#include <QWidget>

// A rounded card painted from the tokens: the card colour inside a one-pixel border. The card
// paints itself so that a `CardShadow` stacked under it never shows through its rim.
namespace ravelune::ui {

class Appearance;

class CardFace final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardFace)

public:
    CardFace(const Appearance& appearance, qreal radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    qreal m_radius;
};

} // namespace ravelune::ui
