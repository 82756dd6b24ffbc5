/*
 * Turns pointer, keyboard and focus events on the strip between two columns into calls on the
 * shared LargeursColonnes, which holds the widths and the drag state. A press starts a drag, moves
 * feed it positions, and release, hiding or destruction ends it. The widget computes no width
 * itself; it keeps only its key, the measuring function and whether the focus came from the
 * keyboard. Changes of drag state or appearance come back as signals that repaint it.
 */
#include "ui/workspace/ColumnSeparator.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/FocusRing.h"
#include "ui/workspace/LargeursColonnes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr qreal kLineWidth = 2;
constexpr qreal kRingWidth = 2;

// Assistive technologies see a separator, not a generic pane.
QAccessibleInterface* accessibleSeparator(const QString& name, QObject* object) {
    // Qt asks the factory about many classes, so the name is matched first; the widget test then
    // makes the static_cast valid.
    if (name == QLatin1String(ColumnSeparator::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
    // A null result leaves the object to Qt's other factories.
    return nullptr;
}

QString separatorAccessibleName(SeparatorKey key) {
    return key == SeparatorKey::History ? QStringLiteral("Largeur de la colonne de saisie")
                                        : QStringLiteral("Largeur du tableau des périodes");
}

} // namespace

ColumnSeparator::ColumnSeparator(const Appearance& appearance, LargeursColonnes& largeurs,
                                 SeparatorKey key, std::function<double()> measurePpu,
                                 QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_largeurs(largeurs), m_key(key),
      m_measurePpu(std::move(measurePpu)) {
    // Makes Qt repaint when the pointer enters or leaves, which lineVisible() relies on through
    // underMouse().
    setAttribute(Qt::WA_Hover);
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many separators are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleSeparator);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("separateur_") + separatorName(key));
    setFixedWidth(kSeparatorWidth);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Its ring is square, around the whole strip.
    setProperty(FocusRing::kOwnRing, true);
    setToolTip(QStringLiteral("Glisser pour régler la largeur. Double-clic pour rétablir."));
    setAccessibleName(separatorAccessibleName(key));
    connect(&largeurs, &LargeursColonnes::redimEnCoursChanged, this, qOverload<>(&QWidget::update));
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The drag state lives in m_largeurs, which must outlive this widget; without this call it would
// still name a separator that is gone.
ColumnSeparator::~ColumnSeparator() {
    endDrag();
}

bool ColumnSeparator::draggingHere() const {
    // With no drag the optional is empty and compares unequal to either key.
    return m_largeurs.redimEnCours() == m_key;
}

bool ColumnSeparator::lineVisible() const {
    return underMouse() || hasFocus() || draggingHere();
}

// The test makes repeated calls harmless: after a release, the later hide and destructor find no
// drag to end and write nothing more.
void ColumnSeparator::endDrag() {
    if (draggingHere())
        m_largeurs.endResize();
}

void ColumnSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor accent = m_appearance.color(Token::Accent);
    // In a 14 px strip the 2 px line starts at x = 6, leaving 6 px on each side.
    if (lineVisible())
        painter.fillRect(QRectF((width() - kLineWidth) / 2, 0, kLineWidth, height()), accent);
    if (ringVisible()) {
        painter.setPen(QPen(accent, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so the rectangle is inset by half its width, 1 px, to
        // keep the whole ring inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2,
                                                 -kRingWidth / 2));
    }
}

// Global positions are used here and in the moves because the strip itself shifts as the columns
// resize, which would distort local ones. A refused press goes on to the base class.
void ColumnSeparator::mousePressEvent(QMouseEvent* event) {
    // The press grabs the pointer for this widget: moves outside the strip still arrive.
    if (m_largeurs.demarrerRedim(m_key, event->button(), event->globalPosition().x(),
                                 m_measurePpu()))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ColumnSeparator::mouseMoveEvent(QMouseEvent* event) {
    if (draggingHere())
        m_largeurs.followResize(event->globalPosition().x());
}

void ColumnSeparator::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        endDrag();
}

// Qt delivers the second press as this event, and the base handler, which would forward it to
// mousePressEvent, is not called: no new drag starts, and the release that follows has nothing to
// end.
void ColumnSeparator::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_largeurs.reinitialiser();
}

void ColumnSeparator::keyPressEvent(QKeyEvent* event) {
    if (m_largeurs.redimClavier(m_key, event->key(), m_measurePpu()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ColumnSeparator::focusInEvent(QFocusEvent* event) {
    // Recorded on arrival because hasFocus() cannot tell later how the focus came. It needs no
    // reset on focus out, since ringVisible() also requires the focus.
    m_keyboardFocus = isKeyboardFocusReason(event->reason());
    QWidget::focusInEvent(event);
    update();
}

void ColumnSeparator::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ColumnSeparator::hideEvent(QHideEvent* event) {
    // A drag cut short (the panel goes away) still ends and is written.
    endDrag();
    QWidget::hideEvent(event);
}

} // namespace ravelune::ui
