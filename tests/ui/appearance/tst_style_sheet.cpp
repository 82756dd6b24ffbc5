#include "ui/appearance/StyleProperty.h"

#include <QLabel>
#include <QTest>

using namespace ravelune;

namespace {

// A label whose colour follows its "tone" through the window's style sheet.
struct TonedLabel {
    TonedLabel() : label(new QLabel(QStringLiteral("Sauvegardé"), &window)) {
        window.setStyleSheet(QStringLiteral("QLabel { color: #000000; }\n"
                                            "QLabel[tone=\"accent\"] { color: #1d4e89; }"));
        window.show();
        label->ensurePolished();
    }
    QColor colour() const { return label->palette().color(QPalette::WindowText); }

    QWidget window;
    QLabel* label;
};

} // namespace

class TestStyleSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void propertyRestylesAtOnce_data();
    void propertyRestylesAtOnce();
    void samePropertyIsNoChange();
};

// The style sheet reads the new value at once, without the widget being shown again.
void TestStyleSheet::propertyRestylesAtOnce_data() {
    QTest::addColumn<QVariant>("from");
    QTest::addColumn<QVariant>("to");
    QTest::addColumn<QColor>("colour");
    const QVariant accent(QStringLiteral("accent"));
    QTest::newRow("set") << QVariant() << accent << QColor(0x1d, 0x4e, 0x89);
    QTest::newRow("changed") << accent << QVariant(QStringLiteral("muted")) << QColor(Qt::black);
    QTest::newRow("cleared") << accent << QVariant() << QColor(Qt::black);
}

void TestStyleSheet::propertyRestylesAtOnce() {
    QFETCH(QVariant, from);
    QFETCH(QVariant, to);
    QFETCH(QColor, colour);
    TonedLabel toned;
    ui::setStyleProperty(toned.label, "tone", from);
    QVERIFY(ui::setStyleProperty(toned.label, "tone", to));
    QCOMPARE(toned.label->property("tone"), to);
    QCOMPARE(toned.colour(), colour);
}

void TestStyleSheet::samePropertyIsNoChange() {
    TonedLabel toned;
    QVERIFY(ui::setStyleProperty(toned.label, "tone", QStringLiteral("accent")));
    QVERIFY(!ui::setStyleProperty(toned.label, "tone", QStringLiteral("accent")));
    QVERIFY(!ui::setStyleProperty(toned.label, "unset", QVariant()));
    // Set behind the helper's back, the value shows after a repolish.
    toned.label->setProperty("tone", QVariant());
    QCOMPARE(toned.colour(), QColor(0x1d, 0x4e, 0x89));
    ui::repolish(toned.label);
    QCOMPARE(toned.colour(), QColor(Qt::black));
}

QTEST_MAIN(TestStyleSheet)
#include "tst_style_sheet.moc"
