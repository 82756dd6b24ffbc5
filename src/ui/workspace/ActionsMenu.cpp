/*
 * A menu drawn inside the window rather than as a popup of the system: a layer covers the whole
 * window and carries a card with four buttons. open stretches the layer, places the card beside
 * the button that asked for it and moves the focus into it. A choice, a click beside the card,
 * Escape or a resize of the window all go through close, which hides the layer and reports it. The
 * same layer serves every opening.
 */
#include "ui/workspace/ActionsMenu.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/WorkspaceGlyphs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace {

constexpr int kGap = 6;
constexpr int kMargin = 8;

} // namespace

QPoint actionsMenuPosition(const QRect& button, const QSize& menu, int windowHeight) {
    // Right edges are aligned, but the menu never starts left of the window. A 200 px menu under a
    // button at x 300, 40 px wide, starts at 140; with the button at x 20 it would start at -140
    // and is held at 0.
    const int x = std::max(0, button.x() + button.width() - menu.width());
    const int buttonBottom = button.y() + button.height();
    const int roomBelow = windowHeight - buttonBottom;
    const int roomAbove = button.y();
    // Goes above only when the room below is too small and the room above is larger; when neither
    // side fits, the larger one wins, and a tie goes below. In a 600 px window, a button at y 500,
    // 30 px high, leaves 70 px below: too little for a 160 px menu and its margin, so it opens at
    // 500 - 6 - 160 = 334.
    if (roomBelow < menu.height() + kMargin && roomAbove > roomBelow)
        return {x, button.y() - kGap - menu.height()};
    return {x, buttonBottom + kGap};
}

ActionsMenu::ActionsMenu(const Appearance& appearance, QWidget* window)
    : QWidget(window), m_appearance(appearance), m_card(new QWidget(this)),
      m_versions(new QPushButton(QStringLiteral("Versions précédentes…"), m_card)),
      m_export(new QPushButton(QStringLiteral("Exporter la fiche (PDF)"), m_card)),
      m_print(new QPushButton(QStringLiteral("Imprimer…"), m_card)),
      m_clear(new QPushButton(QStringLiteral("Effacer"), m_card)) {
    setObjectName(QStringLiteral("coucheMenuActions"));
    m_card->setObjectName(QStringLiteral("menuActions"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_clear->setObjectName(QStringLiteral("actionEffacer"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_versions->setObjectName(QStringLiteral("actionVersions"));
    m_versions->setCursor(Qt::PointingHandCursor);
    m_export->setObjectName(QStringLiteral("actionFichePdf"));
    m_export->setCursor(Qt::PointingHandCursor);
    m_print->setObjectName(QStringLiteral("actionImprimer"));
    m_print->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    column->addWidget(m_versions);
    column->addWidget(m_export);
    column->addWidget(m_print);
    column->addWidget(m_clear);
    colorIcon();

    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Closing comes first here and in the three handlers below, so that whoever receives the
        // choice finds the menu already hidden and openChanged(false) sent.
        close();
        Q_EMIT clearChosen();
    });
    connect(m_versions, &QPushButton::clicked, this, [this] {
        close();
        Q_EMIT versionsChosen();
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        close();
        Q_EMIT exportChosen();
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        close();
        Q_EMIT printChosen();
    });
    connect(&appearance, &Appearance::changed, this, &ActionsMenu::colorIcon);
    window->installEventFilter(this);
    // A child that was not hidden explicitly would appear together with its window.
    hide();
}

void ActionsMenu::open(QWidget* button) {
    QWidget* window = parentWidget();
    m_button = button;
    // The layer is in no layout and does not follow the window, so it is fitted again at each
    // opening.
    setGeometry(window->rect());
    m_card->adjustSize();
    const QSize menuSize(std::max(kMinWidth, m_card->sizeHint().width()),
                         m_card->sizeHint().height());
    // mapTo requires the button to be a descendant of the window.
    const QRect buttonRect(button->mapTo(window, QPoint(0, 0)), button->size());
    m_card->setGeometry(
        QRect(actionsMenuPosition(buttonRect, menuSize, window->height()), menuSize));
    raise();
    show();
    // Focus goes to the first enabled item; with none enabled it stays where it was.
    for (QPushButton* item : {m_versions, m_export, m_print, m_clear}) {
        if (item->isEnabled()) {
            item->setFocus(Qt::PopupFocusReason);
            break;
        }
    }
    Q_EMIT openChanged(true);
}

void ActionsMenu::close() {
    // Keeps openChanged(false) from being sent for a menu that is not open, as on each resize of
    // the window.
    if (!isVisible())
        return;
    hide();
    Q_EMIT openChanged(false);
}

void ActionsMenu::mousePressEvent(QMouseEvent* event) {
    // A click beside the menu only closes it: nothing behind the layer receives it.
    if (!m_card->geometry().contains(event->position().toPoint()))
        close();
    event->accept();
}

void ActionsMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    close();
    // Only Escape hands the focus back to the opening button; the other ways of closing leave it
    // alone.
    if (m_button)
        m_button->setFocus(Qt::PopupFocusReason);
}

bool ActionsMenu::eventFilter(QObject* watched, QEvent* event) {
    // The menu is placed for one window size: a resized window closes it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        close();
    // The resize is only observed, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

// The colours are drawn into the icons, so these must be made again whenever the appearance
// changes.
void ActionsMenu::colorIcon() {
    m_clear->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Trash, m_appearance.color(Token::Red)));
    const QColor muted = m_appearance.color(Token::Muted);
    m_versions->setIcon(workspaceGlyphIcon(WorkspaceGlyph::History, muted));
    m_export->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Document, muted));
    m_print->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Copy, muted));
}

} // namespace ravelune::ui
