#pragma once

#include "ui/appearance/Tokens.h"

#include <QWidget>

class QVBoxLayout;

namespace ravelune::ui {

class Appearance;

// A dimmed layer over the whole window holding one centred dialog card. It covers the window
// (so nothing behind takes the pointer or scrolls) and follows its size. Dialogs built on it
// are ordinary child widgets: nothing blocks in a local event loop, callers get signals. While
// it is shown, the keys and the focus stay in it: Tab goes round its own controls, the window's
// shortcuts wait, and closing gives the focus back to where it was when it opened.
class ModalLayer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalLayer)

public:
    struct Look {
        Token dim;       // colour of the layer
        int maxWidth;    // of the card
        int padding;     // inside the card
        int layerMargin; // between the window's edges and the card
        qreal radius;
    };

    ModalLayer(const Appearance& appearance, const Look& look, QWidget* window);
    ~ModalLayer() override;

    // What a dialog opened from a widget covers: its window's central widget, which carries the
    // window's style sheet (the dialog then takes the program's look), else the window itself.
    static QWidget* hostFor(QWidget* inside);

    // The dialog's content goes here.
    QVBoxLayout* cardLayout() const { return m_cardLayout; }
    QWidget* card() const { return m_card; }
    // Shows the layer above everything and moves the focus into the card.
    void open();
    void setVisible(bool visible) override;

Q_SIGNALS:
    // The layer itself (not the card) was pressed and released.
    void backdropClicked();
    void escapePressed();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Where the card goes in the layer: by default as wide as the look allows, as high as its
    // content, centred.
    virtual QRect cardGeometry() const;

private:
    void placeCard();

    const Appearance& m_appearance;
    Look m_look;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
    bool m_pressedOnLayer = false;
};

} // namespace ravelune::ui
