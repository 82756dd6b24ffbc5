#include "store/MemoryKeyValueStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CardShadow.h"

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>

using namespace ravelune;

// The shadow under the cards: a tile blurred once, and a widget that stays under its card.
class TestCardShadow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tile_data();
    void tile();
    void followsItsCard();
};

void TestCardShadow::tile_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("écran standard") << 1.0;
    QTest::newRow("haute densité") << 2.0;
}

void TestCardShadow::tile() {
    QFETCH(qreal, ratio);
    const ui::Shadow shadow{2, 8, QColor(0, 0, 0, 18)};
    const QImage tile = ui::shadowTile(shadow, 12, ratio);
    const int side = qRound((2 * (8 + 12) + 1) * ratio);
    QCOMPARE(tile.size(), QSize(side, side));
    QCOMPARE(tile.devicePixelRatio(), ratio);
    const auto alpha = [&tile](int x, int y) { return qAlpha(tile.pixel(x, y)); };
    // Solid under the card, gone at the far corners, symmetric, and never darker than the colour.
    QCOMPARE(alpha(side / 2, side / 2), 18);
    QCOMPARE(alpha(0, 0), 0);
    QCOMPARE(alpha(side - 1, side - 1), 0);
    for (int i = 0; i < side; ++i) {
        // Within the blur's rounding.
        QVERIFY(std::abs(alpha(i, side / 2) - alpha(side - 1 - i, side / 2)) <= 1);
        QVERIFY(std::abs(alpha(side / 2, i) - alpha(i, side / 2)) <= 1);
        QVERIFY(alpha(i, side / 2) <= 18);
    }
    // Fading outwards from the card's edge.
    QVERIFY(alpha(side / 2, qRound(4 * ratio)) < alpha(side / 2, qRound(10 * ratio)));
}

void TestCardShadow::followsItsCard() {
    store::MemoryKeyValueStore kv;
    ui::Appearance appearance(kv);
    appearance.init();
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* card = new QFrame(&window);
    layout->addWidget(card);
    auto* shadow = new ui::CardShadow(*card, appearance, 12);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ui::Shadow& tokens = appearance.tokens().shadow();
    const auto expected = [&] {
        return card->geometry()
            .translated(0, tokens.offsetY)
            .adjusted(-tokens.blur, -tokens.blur, tokens.blur, tokens.blur);
    };
    QCOMPARE(shadow->geometry(), expected());
    QVERIFY(shadow->isVisible());
    // Under the card, not over it: a click on the card reaches the card.
    QCOMPARE(window.childAt(card->geometry().center()), card);
    card->setFixedHeight(80);
    layout->activate();
    QCOMPARE(shadow->geometry(), expected());
    card->hide();
    QVERIFY(!shadow->isVisible());
    // Gone with its card.
    QPointer<QWidget> watch(shadow);
    delete card;
    QTRY_VERIFY(!watch);
}

QTEST_MAIN(TestCardShadow)
#include "tst_card_shadow.moc"
