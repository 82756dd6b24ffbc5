#include "session/PeriodesEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodeRowLayout.h"
#include "ui/timeline/PeriodeRowParts.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// A period row's keys, pointer and focus.
namespace ravelune::ui {

namespace periodes = rules::periodes;
using periodes::Champ;
namespace st = periodesStyle;

using namespace periodeRow;

bool PeriodeRow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool toggle = isKey(key, kToggleType);
    // The row's own, before the field's word deletion and any shortcut of the window.
    const bool clear = isKey(key, kClearRow);
    if (!toggle && !clear)
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (type == QEvent::KeyPress) {
        if (toggle)
            toggleType();
        else
            clearRow();
    }
    return true;
}

void PeriodeRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

void PeriodeRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Reached by Tab or Shift+Tab while it drew its cells: the fields take the focus from the
    // side the broker came.
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    const std::array<PeriodeField*, 5> inOrder = fields();
    PeriodeField* target = backwards ? inOrder.back() : inOrder.front();
    target->setFocus(event->reason());
}

void PeriodeRow::mousePressEvent(QMouseEvent* event) {
    // A press on a drawn cell (the pointer came without an enter event) lands in its field; on
    // the drawn type or cross it does what their button does, the button taking the focus
    // first as its click would, so that a field being typed in commits before.
    const QPoint pos = event->position().toPoint();
    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    if (!m_type && event->button() == Qt::LeftButton) {
        const bool onType = parts.type.contains(pos);
        const bool onClear = m_clearShown && parts.clear.contains(pos);
        if (onType || onClear) {
            makeFields();
            QWidget* button = onType ? static_cast<QWidget*>(m_type) : m_clearButton;
            button->setFocus(Qt::MouseFocusReason);
            if (onType)
                toggleType();
            else
                clearRow();
            return;
        }
    }
    for (Champ champ : kTabOrder) {
        if (!parts.field(champ).contains(pos))
            continue;
        PeriodeField* f = field(champ);
        f->setFocus(Qt::MouseFocusReason);
        f->setCursorPosition(f->cursorPositionAt(f->mapFrom(this, pos)));
        return;
    }
    QWidget::mousePressEvent(event);
}

void PeriodeRow::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (m_clearButton)
        m_clearButton->setRowHovered(hovered);
    update();
}

void PeriodeRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // The pointer may be on its way to a cell: the fields are there before the click.
    makeFields();
    setHovered(true);
}

void PeriodeRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
    followPointer(QPoint(-1, -1));
}

void PeriodeRow::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    followPointer(event->position().toPoint());
}

void PeriodeRow::followPointer(const QPoint& pos) {
    HoverTip* tip = HoverTip::of(this);
    if (!tip)
        return;
    if (!m_moisDuree.isEmpty() && moisRect().contains(pos))
        tip->showFor(this, moisRect(), m_moisDuree);
    else if (tip->isShownFor(this))
        tip->hideTip();
}

} // namespace ravelune::ui
