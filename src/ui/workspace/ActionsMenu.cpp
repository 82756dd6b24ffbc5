#include "ui/workspace/ActionsMenu.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/CaseGlyphs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace {

constexpr int kEcart = 6;
constexpr int kMarge = 8;

} // namespace

QPoint positionMenuActions(const QRect& bouton, const QSize& menu, int hauteurFenetre) {
    const int x = std::max(0, bouton.x() + bouton.width() - menu.width());
    const int basBouton = bouton.y() + bouton.height();
    const int placeDessous = hauteurFenetre - basBouton;
    const int placeDessus = bouton.y();
    if (placeDessous < menu.height() + kMarge && placeDessus > placeDessous)
        return {x, bouton.y() - kEcart - menu.height()};
    return {x, basBouton + kEcart};
}

ActionsMenu::ActionsMenu(const Appearance& appearance, QWidget* fenetre)
    : QWidget(fenetre), m_appearance(appearance), m_carte(new QWidget(this)),
      m_effacer(new QPushButton(QStringLiteral("Effacer"), m_carte)) {
    setObjectName(QStringLiteral("coucheMenuActions"));
    m_carte->setObjectName(QStringLiteral("menuActions"));
    m_carte->setAttribute(Qt::WA_StyledBackground);
    m_effacer->setObjectName(QStringLiteral("actionEffacer"));
    m_effacer->setCursor(Qt::PointingHandCursor);
    auto* colonne = new QVBoxLayout(m_carte);
    colonne->setContentsMargins(4, 4, 4, 4);
    colonne->setSpacing(0);
    colonne->addWidget(m_effacer);
    colorerIcone();

    connect(m_effacer, &QPushButton::clicked, this, [this] {
        fermer();
        Q_EMIT effacerChoisi();
    });
    connect(&appearance, &Appearance::changed, this, &ActionsMenu::colorerIcone);
    fenetre->installEventFilter(this);
    hide();
}

void ActionsMenu::ouvrir(QWidget* bouton) {
    QWidget* fenetre = parentWidget();
    m_bouton = bouton;
    setGeometry(fenetre->rect());
    m_carte->adjustSize();
    const QSize taille(std::max(kLargeurMin, m_carte->sizeHint().width()),
                       m_carte->sizeHint().height());
    const QRect rectBouton(bouton->mapTo(fenetre, QPoint(0, 0)), bouton->size());
    m_carte->setGeometry(QRect(positionMenuActions(rectBouton, taille, fenetre->height()), taille));
    raise();
    show();
    if (m_effacer->isEnabled())
        m_effacer->setFocus(Qt::PopupFocusReason);
    Q_EMIT ouvertChanged(true);
}

void ActionsMenu::fermer() {
    if (!isVisible())
        return;
    hide();
    Q_EMIT ouvertChanged(false);
}

void ActionsMenu::mousePressEvent(QMouseEvent* event) {
    // A click beside the menu only closes it: nothing behind the layer receives it.
    if (!m_carte->geometry().contains(event->position().toPoint()))
        fermer();
    event->accept();
}

void ActionsMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    fermer();
    if (m_bouton)
        m_bouton->setFocus(Qt::PopupFocusReason);
}

bool ActionsMenu::eventFilter(QObject* watched, QEvent* event) {
    // The menu is placed for one window size: a resized window closes it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fermer();
    return QWidget::eventFilter(watched, event);
}

void ActionsMenu::colorerIcone() {
    m_effacer->setIcon(caseGlyphIcon(CaseGlyph::Corbeille, m_appearance.color(Token::Red)));
}

} // namespace ravelune::ui
