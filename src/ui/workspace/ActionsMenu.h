#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace ravelune::ui {

class Appearance;

// Where the actions menu goes, in window coordinates: under the button, 6 px below it, its
// right edge on the button's; above the button (6 px) when the room below is smaller than the
// menu plus 8 px and there is more room above than below.
QPoint positionMenuActions(const QRect& bouton, const QSize& menu, int hauteurFenetre);

// The actions menu of a case panel. While open, a transparent layer over the whole window takes
// every click outside the menu and closes it. Its one item is "Effacer".
class ActionsMenu final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionsMenu)

public:
    static constexpr int kLargeurMin = 160;

    ActionsMenu(const Appearance& appearance, QWidget* fenetre);

    // Opens at the button (a widget of the same window).
    void ouvrir(QWidget* bouton);
    void fermer();
    bool estOuvert() const { return isVisible(); }
    QWidget* carte() const { return m_carte; }
    QPushButton* effacer() const { return m_effacer; }

Q_SIGNALS:
    void effacerChoisi();
    void ouvertChanged(bool ouvert);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colorerIcone();

    const Appearance& m_appearance;
    QWidget* m_carte;
    QPushButton* m_effacer;
    QPointer<QWidget> m_bouton;
};

} // namespace ravelune::ui
