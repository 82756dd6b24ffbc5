/*
 * Gives buttons a lasting colour index, kept as a dynamic property on the button itself. start
 * marks the existing buttons, then filters application events to mark later ones as they are
 * polished; stop ends the filtering and clears the marks. colourOf reads the property back, so
 * painting code needs no marker object.
 */
#include "ui/appearance/PrideMarker.h"

#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/Tokens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QRandomGenerator>

namespace ravelune::ui {

PrideMarker::PrideMarker(QObject* parent, std::function<int()> pick)
    : QObject(parent), m_pick(std::move(pick)) {
    // An empty picker is replaced here, so mark can call it unchecked; the upper bound is
    // exclusive.
    if (!m_pick) {
        m_pick = [] {
            return static_cast<int>(
                QRandomGenerator::global()->bounded(static_cast<quint32>(kPrideColours.size())));
        };
    }
}

PrideMarker::~PrideMarker() {
    // The marks stay for the rest of the run; only the watching ends.
    if (m_active && qApp)
        qApp->removeEventFilter(this);
}

void PrideMarker::start() {
    if (m_active)
        return;
    m_active = true;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            mark(button, true);
    }
    qApp->installEventFilter(this);
}

void PrideMarker::stop() {
    if (!m_active)
        return;
    m_active = false;
    qApp->removeEventFilter(this);
    // An invalid value removes the property, so a later start draws a new colour.
    for (QWidget* widget : QApplication::allWidgets())
        setStyleProperty(widget, kProperty, QVariant());
}

std::optional<QColor> PrideMarker::colourOf(const QWidget* widget) {
    if (!widget)
        return std::nullopt;
    bool ok = false;
    // Without the ok flag an unmarked widget would read as index 0, the first colour.
    const int index = widget->property(kProperty).toInt(&ok);
    if (!ok || index < 0 || index >= static_cast<int>(kPrideColours.size()))
        return std::nullopt;
    return QColor::fromRgba(kPrideColours[static_cast<std::size_t>(index)]);
}

bool PrideMarker::eventFilter(QObject* watched, QEvent* event) {
    // A widget is polished before it is first drawn: marking it then styles it from the start.
    if (event->type() == QEvent::Polish) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            mark(button, false);
    }
    return QObject::eventFilter(watched, event);
}

void PrideMarker::mark(QAbstractButton* button, bool repolishNow) {
    if (button->property(kProperty).isValid())
        return;
    button->setProperty(kProperty, m_pick());
    // When called from the event filter, the polish still to come reads the new mark.
    if (repolishNow && button->testAttribute(Qt::WA_WState_Polished))
        repolish(button);
}

} // namespace ravelune::ui
