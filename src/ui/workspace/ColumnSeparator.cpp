#include "ui/workspace/ColumnSeparator.h"

#include "ui/appearance/Appearance.h"
#include "ui/workspace/LargeursColonnes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr qreal kLigne = 2;
constexpr qreal kAnneau = 2;

// Assistive technologies see a separator, not a generic pane.
QAccessibleInterface* accessibleSeparateur(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(ColumnSeparator::staticMetaObject.className()) && objet &&
        objet->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(objet), QAccessible::Separator);
    return nullptr;
}

QString nomAccessible(CleSeparateur cle) {
    return cle == CleSeparateur::Validation ? QStringLiteral("Largeur de la colonne de saisie")
                                            : QStringLiteral("Largeur du tableau des périodes");
}

} // namespace

ColumnSeparator::ColumnSeparator(const Appearance& appearance, LargeursColonnes& largeurs,
                                 CleSeparateur cle, std::function<double()> mesurePpu,
                                 QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_largeurs(largeurs), m_cle(cle),
      m_mesurePpu(std::move(mesurePpu)) {
    static const bool fabriqueInstallee = [] {
        QAccessible::installFactory(accessibleSeparateur);
        return true;
    }();
    Q_UNUSED(fabriqueInstallee);
    setObjectName(QStringLiteral("separateur_") + nomSeparateur(cle));
    setFixedWidth(kLargeurSeparateur);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Glisser pour régler la largeur. Double-clic pour rétablir."));
    setAccessibleName(nomAccessible(cle));
    connect(&largeurs, &LargeursColonnes::redimEnCoursChanged, this, qOverload<>(&QWidget::update));
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

ColumnSeparator::~ColumnSeparator() {
    finirGlisse();
}

bool ColumnSeparator::glisseIci() const {
    return m_largeurs.redimEnCours() == m_cle;
}

bool ColumnSeparator::ligneVisible() const {
    return underMouse() || hasFocus() || glisseIci();
}

void ColumnSeparator::finirGlisse() {
    if (glisseIci())
        m_largeurs.finirRedim();
}

void ColumnSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor accent = m_appearance.color(Token::Accent);
    if (ligneVisible())
        painter.fillRect(QRectF((width() - kLigne) / 2, 0, kLigne, height()), accent);
    if (anneauVisible()) {
        painter.setPen(QPen(accent, kAnneau));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(rect()).adjusted(kAnneau / 2, kAnneau / 2, -kAnneau / 2, -kAnneau / 2));
    }
}

void ColumnSeparator::mousePressEvent(QMouseEvent* event) {
    // The press grabs the pointer for this widget: moves outside the strip still arrive.
    if (m_largeurs.demarrerRedim(m_cle, event->button(), event->globalPosition().x(),
                                 m_mesurePpu()))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ColumnSeparator::mouseMoveEvent(QMouseEvent* event) {
    if (glisseIci())
        m_largeurs.suivreRedim(event->globalPosition().x());
}

void ColumnSeparator::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        finirGlisse();
}

void ColumnSeparator::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_largeurs.reinitialiser();
}

void ColumnSeparator::keyPressEvent(QKeyEvent* event) {
    if (m_largeurs.redimClavier(m_cle, event->key(), m_mesurePpu()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ColumnSeparator::focusInEvent(QFocusEvent* event) {
    m_focusClavier = event->reason() == Qt::TabFocusReason ||
                     event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void ColumnSeparator::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ColumnSeparator::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    update();
}

void ColumnSeparator::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    update();
}

void ColumnSeparator::hideEvent(QHideEvent* event) {
    // A drag cut short (the panel goes away) still ends and is written.
    finirGlisse();
    QWidget::hideEvent(event);
}

} // namespace ravelune::ui
