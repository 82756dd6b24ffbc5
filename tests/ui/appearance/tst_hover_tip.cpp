/*
 * Drives HoverTip and hoverTipPosition from a test window: the placement arithmetic alone first,
 * then the tip shown and hidden by pointer events, then its painted pixels. Enter and leave events
 * are built by hand and sent synchronously, so the tip's state is checked on the very next line,
 * without moving a real mouse. The tip is created once on the window and serves the widgets inside
 * it, either through a text property found on hover or through a direct call that names a
 * rectangle.
 */
#include "store/MemoryKeyValueStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/HoverTip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

using namespace ravelune;
using ui::HoverTip;

namespace {

// QEnterEvent wants the same point three times: in the widget, in its window and on the screen.
// The centre is used, so the pointer is inside the widget whatever its size.
void enter(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestHoverTip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void followsThePointerOverADuration();
    void drawnInInverseColours();
};

void TestHoverTip::placement_data() {
    QTest::addColumn<QRect>("element");
    QTest::addColumn<QSize>("body");
    QTest::addColumn<QPoint>("expected");
    // Centre of the element is 300 + 30 = 330, less half the body, 40, gives x = 290. The body
    // ends 8 px above the element, so y = 170.
    QTest::newRow("centred above")
        << QRect(300, 200, 60, 20) << QSize(80, 22) << QPoint(290, 200 - 22 - 8);
    // Centring would give 2 + 15 - 45 = -28; the tip is held at 4 px from the edge instead.
    QTest::newRow("near the left edge")
        << QRect(2, 120, 30, 20) << QSize(90, 22) << QPoint(4, 120 - 22 - 8);
    // The boundary case: centring gives 44 - 40 = 4 by itself, so the limit must leave it
    // unchanged.
    QTest::newRow("exactly 4 px") << QRect(0, 50, 88, 20) << QSize(80, 22) << QPoint(4, 20);
}

void TestHoverTip::placement() {
    QFETCH(QRect, element);
    QFETCH(QSize, body);
    QFETCH(QPoint, expected);
    QCOMPARE(ui::hoverTipPosition(element, body), expected);
}

void TestHoverTip::followsThePointerOverADuration() {
    // Locals are destroyed in reverse order: the window goes first with its tip, then the
    // appearance, then the store.
    store::MemoryKeyValueStore kv;
    ui::Appearance appearance(kv);
    appearance.init();
    QWidget window;
    window.resize(600, 400);
    auto* cell = new QLabel(QStringLiteral("26"), &window);
    cell->setGeometry(10, 200, 40, 24);
    // The text is set on the cell only. The pointer enters its child below, so the tip has to look
    // up through the parents to find it.
    cell->setProperty(HoverTip::kTextProperty, QStringLiteral("2 ans 2 mois"));
    auto* inner = new QLabel(cell); // the value's own text, inside the cell
    inner->setGeometry(0, 0, 20, 24);
    auto* plain = new QLabel(QStringLiteral("sans durée"), &window);
    plain->setGeometry(200, 200, 80, 24);
    auto* tip = new HoverTip(appearance, &window);
    window.show();
    QCOMPARE(HoverTip::of(plain), tip);

    enter(plain);
    QVERIFY(tip->isHidden());

    enter(inner);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QStringLiteral("2 ans 2 mois"));
    // The tip must not take the pointer, or showing it could itself cause a leave from the element
    // it describes.
    QVERIFY(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QSize body = tip->bodySize();
    // Near the left edge: 4 px from it; its body 8 px above the cell, the arrow below it.
    QCOMPARE(tip->pos(), QPoint(4, 200 - body.height() - 8));
    // The 4 px below the body hold the arrow; with the body 8 px above the cell, 4 px stay free
    // between arrow tip and cell.
    QCOMPARE(tip->height(), body.height() + 4);
    QCOMPARE(body.height(), QFontMetrics(tip->font()).height() + 8);
    QCOMPARE(tip->font().pixelSize(), 11);

    leave(cell);
    QVERIFY(tip->isHidden());

    // A view without a widget per item asks for the tip itself.
    tip->showFor(plain, QRect(10, 0, 20, 24), QStringLiteral("1 an"));
    QCOMPARE(tip->text(), QStringLiteral("1 an"));
    // The rectangle is in the coordinates of the widget: 200 for the label, 10 for the rectangle,
    // 10 for half its width, so the tip is centred on 220.
    QCOMPARE(tip->x(), 200 + 10 + 10 - tip->bodySize().width() / 2);
    tip->hideTip();
    QVERIFY(tip->isHidden());
}

void TestHoverTip::drawnInInverseColours() {
    store::MemoryKeyValueStore kv;
    kv.set("velmar_theme", "dark");
    ui::Appearance appearance(kv);
    appearance.init();
    QWidget window;
    window.resize(300, 200);
    auto* tip = new HoverTip(appearance, &window);
    tip->showFor(&window, QRect(100, 100, 40, 20), QStringLiteral("11 mois"));
    // grab() paints the widget by itself, so the window never has to be shown.
    const QImage image = tip->grab().toImage();
    // Background in the text colour at the corner's inside, nothing under the arrow's sides.
    QCOMPARE(image.pixelColor(3, tip->bodySize().height() / 2), appearance.color(ui::Token::Text));
    QCOMPARE(image.pixelColor(1, tip->height() - 1).alpha(), 0);
    // rgb() leaves out the alpha, so an arrow pixel only partly covered by smoothing is compared
    // by its colour alone.
    QCOMPARE(image.pixelColor(tip->width() / 2, tip->height() - 2).rgb(),
             appearance.color(ui::Token::Text).rgb());
}

QTEST_MAIN(TestHoverTip)
#include "tst_hover_tip.moc"
