/*
 * Checks how stored settings become a mode, an accent, a palette and a font, and what gets written
 * back. The usual path fills a key-value store, builds an Appearance on it, calls init() and
 * compares tokens, stored texts and the number of changed signals. Settings go in before init(),
 * or between applyFirstPaint() and init() where the step from one to the other is under test.
 * Store and object are local to a test function, so nothing carries over from one row or test to
 * the next.
 */
#include "RefusingStore.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/PrideMarker.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ravelune;
using ui::Appearance;
using ui::Token;

namespace {

// A store whose reads fail, like a damaged database.
class UnreadableStore final : public store::MemoryKeyValueStore {
public:
    // Fails on reads alone; the rest is inherited from the memory store. The key is ignored, so
    // whichever setting is asked for, the caller gets an exception and no value.
    std::optional<std::string> get(const std::string&) override {
        throw store::StoreError("database disk image is malformed", 11);
    }
};

// An absent key reads as a visible marker, so it cannot be mistaken for a key stored with an empty
// text, and a failed comparison shows which of the two it was.
QString stored(store::KeyValueStore& kv, const char* key) {
    const std::optional<std::string> value = kv.get(key);
    return value ? QString::fromStdString(*value) : QStringLiteral("<absent>");
}

QString hex(const QColor& colour) {
    // Opaque colours compare as #rrggbb and others as #aarrggbb, alpha first: white at alpha 115
    // gives #73ffffff. A token that wrongly gains or loses transparency therefore fails on the
    // length of its text too.
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs again for each row.
class TestAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsOnEmptyStore();
    void storedAccentInDarkMode_data();
    void storedAccentInDarkMode();
    void storedAccentIsNormalisedAndWrittenBack_data();
    void storedAccentIsNormalisedAndWrittenBack();
    void toggleSwitchesModeAndStoresIt();
    void toggleKeepsGoingWhenStoreRefuses();
    void namedThemeReplacesPaletteAndLocksMode();
    void unknownThemeIsIgnoredNotErased();
    void unknownFontFallsBackToSystem();
    void firstPaintReadsOnlyTheMode();
    void firstPaintIgnoresUnreadableStore();
    void initAfterFirstPaintAnnouncesOnlyAChange_data();
    void initAfterFirstPaintAnnouncesOnlyAChange();
    void prideColoursEveryButtonOnceForTheRun();
};

// Without a first paint before it, init() announces once even though nothing is stored. Compare
// initAfterFirstPaintAnnouncesOnlyAChange, where the same empty store announces nothing.
void TestAppearance::defaultsOnEmptyStore() {
    store::MemoryKeyValueStore kv;
    Appearance appearance(kv);
    QSignalSpy changed(&appearance, &Appearance::changed);
    appearance.init();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!appearance.isDark());
    QCOMPARE(appearance.accent(), QStringLiteral("#1d4e89"));
    QCOMPARE(appearance.displayedAccent(), QStringLiteral("#1d4e89"));
    QCOMPARE(appearance.displayedAccentText(), QStringLiteral("#ffffff"));
    QCOMPARE(appearance.themePerso(), nullptr);
    QCOMPARE(appearance.police(), QStringLiteral("systeme"));
    QVERIFY(!appearance.prideActive());
    QCOMPARE(hex(appearance.color(Token::Bg)), QStringLiteral("#eaecf2"));
    QCOMPARE(hex(appearance.color(Token::Card)), QStringLiteral("#ffffff"));
    QCOMPARE(hex(appearance.color(Token::Accent)), QStringLiteral("#1d4e89"));
    // The accent tint is the accent at 10 %.
    QCOMPARE(appearance.color(Token::AccentBg).alpha(), 26);
    // Nothing was written: no stored accent to normalise, no mode switched.
    QVERIFY(!kv.contains(store::keys::accent));
    // A mode that comes from the default must stay unwritten; the key appears once toggle() has
    // stored a choice.
    QVERIFY(!kv.contains(store::keys::theme));
}

void TestAppearance::storedAccentInDarkMode_data() {
    QTest::addColumn<QString>("storedAccent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");
    // The empty text means that no accent is stored at all. The default #1d4e89 is then shown a
    // fifth of the way to white: its red channel 29 becomes 29 + 226 * 0.2 = 74.2, so 0x4a.
    QTest::newRow("default") << QString() << QStringLiteral("#4a71a1") << QStringLiteral("#ffffff");
    // The replacement for near-black is a light slate, so the text drawn on it has to turn dark.
    QTest::newRow("near-black") << QStringLiteral("#1a1a1a") << QStringLiteral("#e2e8f0")
                                << QStringLiteral("#111827");
    QTest::newRow("red kept") << QStringLiteral("#e40303") << QStringLiteral("#e40303")
                              << QStringLiteral("#ffffff");
}

void TestAppearance::storedAccentInDarkMode() {
    QFETCH(QString, storedAccent);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::theme, "dark");
    // Storing an empty text would test a blank accent instead of an absent one.
    if (!storedAccent.isEmpty())
        kv.set(store::keys::accent, storedAccent.toStdString());
    Appearance appearance(kv);
    appearance.init();
    QVERIFY(appearance.isDark());
    QCOMPARE(appearance.displayedAccent(), shown);
    QCOMPARE(appearance.displayedAccentText(), text);
    // The tokens must agree with the accessors, since style sheets are built from the tokens.
    QCOMPARE(hex(appearance.color(Token::Accent)), shown);
    QCOMPARE(hex(appearance.color(Token::AccentText)), text);
    QCOMPARE(hex(appearance.color(Token::Card)), QStringLiteral("#1e2530"));
    // White at 45 % for the muted text of the dark mode.
    QCOMPARE(hex(appearance.color(Token::Muted)), QStringLiteral("#73ffffff"));
}

void TestAppearance::storedAccentIsNormalisedAndWrittenBack_data() {
    QTest::addColumn<QString>("storedAccent");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<bool>("pride");
    // The former accent is replaced by the present default, not merely put in lower case, and it
    // is recognised whatever its case.
    QTest::newRow("former accent in upper case")
        << QStringLiteral("#11A9A6") << QStringLiteral("#1d4e89") << false;
    QTest::newRow("Pride between blanks")
        << QStringLiteral(" Pride ") << QStringLiteral("pride") << true;
    QTest::newRow("a colour of the user's stays")
        << QStringLiteral("#e40303") << QStringLiteral("#e40303") << false;
}

void TestAppearance::storedAccentIsNormalisedAndWrittenBack() {
    QFETCH(QString, storedAccent);
    QFETCH(QString, afterwards);
    QFETCH(bool, pride);
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::accent, storedAccent.toStdString());
    Appearance appearance(kv);
    appearance.init();
    // The store is read back as well as the object, because a value normalised in memory alone
    // would leave the old text for the next start.
    QCOMPARE(stored(kv, store::keys::accent), afterwards);
    QCOMPARE(appearance.accent(), afterwards);
    QCOMPARE(appearance.prideActive(), pride);
    // The multicoloured mode leaves the table's accent on the root.
    QCOMPARE(appearance.displayedAccent().has_value(), !pride);
}

void TestAppearance::toggleSwitchesModeAndStoresIt() {
    store::MemoryKeyValueStore kv;
    Appearance appearance(kv);
    appearance.init();
    // Attached after init(), so that the count at the end covers the two toggles and not the
    // announcement made by init().
    QSignalSpy changed(&appearance, &Appearance::changed);

    appearance.toggle();
    QVERIFY(appearance.isDark());
    QCOMPARE(stored(kv, store::keys::theme), QStringLiteral("dark"));
    // The accent kept by the object is still #1d4e89; what changes with the mode is the shade
    // displayed, and the second toggle must bring the original back exactly.
    QCOMPARE(appearance.displayedAccent(), QStringLiteral("#4a71a1"));
    QCOMPARE(hex(appearance.color(Token::Bg)), QStringLiteral("#13171f"));
    // The tints follow the mode: the accent at 14 % in dark mode.
    QCOMPARE(appearance.color(Token::AccentBg).alpha(), 36);

    appearance.toggle();
    QVERIFY(!appearance.isDark());
    QCOMPARE(stored(kv, store::keys::theme), QStringLiteral("light"));
    QCOMPARE(appearance.displayedAccent(), QStringLiteral("#1d4e89"));
    QCOMPARE(changed.count(), 2);
}

// A refused write must not stop the change of mode on screen: the exception stays inside toggle()
// and the palette is already the dark one afterwards.
void TestAppearance::toggleKeepsGoingWhenStoreRefuses() {
    testing::RefusingStore kv;
    Appearance appearance(kv);
    appearance.init();
    // Refusing starts after init(), so the single refused write counted below is the one that
    // toggle() attempts for the mode.
    kv.setRefusing(true);
    appearance.toggle();
    QVERIFY(appearance.isDark());
    QCOMPARE(kv.refusedWrites(), 1);
    QCOMPARE(hex(appearance.color(Token::Card)), QStringLiteral("#1e2530"));
}

void TestAppearance::namedThemeReplacesPaletteAndLocksMode() {
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::themePerso, "velvet-placebo");
    kv.set(store::keys::theme, "light");
    Appearance appearance(kv);
    appearance.init();
    // Comes before the next line because QVERIFY leaves the test on failure, which keeps the null
    // pointer from being dereferenced.
    QVERIFY(appearance.themePerso());
    QCOMPARE(QLatin1String(appearance.themePerso()->name), QLatin1String("Velvet"));
    QVERIFY(!appearance.displayedAccent());
    QCOMPARE(hex(appearance.color(Token::Accent)), QStringLiteral("#4b084a"));
    QCOMPARE(hex(appearance.color(Token::Bg)), QStringLiteral("#f6e8ff"));
    // The theme's own accent with transparency: alpha 0x38 is 56, about 22 % of 255.
    QCOMPARE(hex(appearance.color(Token::Border)), QStringLiteral("#384b084a"));
    // Tokens the theme does not name keep the mode's value.
    QCOMPARE(hex(appearance.color(Token::Text)), QStringLiteral("#111827"));

    QSignalSpy changed(&appearance, &Appearance::changed);
    // Under a named theme toggle() does nothing at all: the mode stays, the store keeps "light"
    // and no signal goes out. Storing the mode here would make it change unseen and appear once
    // the theme is removed.
    appearance.toggle();
    QVERIFY(!appearance.isDark());
    QCOMPARE(stored(kv, store::keys::theme), QStringLiteral("light"));
    QCOMPARE(changed.count(), 0);
}

// An unrecognised theme counts as no theme, so the mode is not locked and toggle() works. The
// stored text is left in place, unlike a former accent, which is rewritten.
void TestAppearance::unknownThemeIsIgnoredNotErased() {
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::themePerso, "sunset");
    Appearance appearance(kv);
    appearance.init();
    QCOMPARE(appearance.themePerso(), nullptr);
    QCOMPARE(stored(kv, store::keys::themePerso), QStringLiteral("sunset"));
    appearance.toggle();
    QVERIFY(appearance.isDark());
}

// As with themes, the fallback applies to what is shown and the stored name is kept.
void TestAppearance::unknownFontFallsBackToSystem() {
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::police, "arial");
    Appearance appearance(kv);
    appearance.init();
    QCOMPARE(appearance.police(), QStringLiteral("systeme"));
    QCOMPARE(stored(kv, store::keys::police), QStringLiteral("arial"));
    QCOMPARE(appearance.font().pixelSize(), 15);
}

void TestAppearance::firstPaintReadsOnlyTheMode() {
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::theme, "dark");
    // This value is one that init() would rewrite. Finding it untouched below shows that the first
    // paint leaves the accent's normalisation for later.
    kv.set(store::keys::accent, "#11A9A6");
    Appearance appearance(kv);
    appearance.applyFirstPaint();
    QVERIFY(appearance.isDark());
    QCOMPARE(hex(appearance.color(Token::Bg)), QStringLiteral("#13171f"));
    QCOMPARE(stored(kv, store::keys::accent), QStringLiteral("#11A9A6"));
}

// Both steps have to absorb the StoreError and carry on with the defaults, light mode and #1d4e89,
// so that a damaged store still gives a usable window.
void TestAppearance::firstPaintIgnoresUnreadableStore() {
    UnreadableStore kv;
    Appearance appearance(kv);
    appearance.applyFirstPaint();
    QVERIFY(!appearance.isDark());
    appearance.init();
    QCOMPARE(appearance.displayedAccent(), QStringLiteral("#1d4e89"));
}

void TestAppearance::initAfterFirstPaintAnnouncesOnlyAChange_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("announced");
    QTest::newRow("nothing stored") << QString() << QString() << 0;
    // A stored value equal to the default gives the same tokens as the first paint, so there is
    // nothing to announce. What counts is a change in what is shown, not the presence of a key.
    QTest::newRow("default accent stored")
        << QString::fromLatin1(store::keys::accent) << QStringLiteral("#1d4e89") << 0;
    QTest::newRow("other accent") << QString::fromLatin1(store::keys::accent)
                                  << QStringLiteral("#e40303") << 1;
    QTest::newRow("named theme") << QString::fromLatin1(store::keys::themePerso)
                                 << QStringLiteral("evergreen-seashell") << 1;
    // The first paint has already read the mode as light when this is written, so init() has to
    // read the mode again.
    QTest::newRow("dark written after the first paint")
        << QString::fromLatin1(store::keys::theme) << QStringLiteral("dark") << 1;
}

void TestAppearance::initAfterFirstPaintAnnouncesOnlyAChange() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, announced);
    store::MemoryKeyValueStore kv;
    Appearance appearance(kv);
    appearance.applyFirstPaint();
    // A copy, not a reference: init() may change the tokens, and the comparison at the end needs
    // those of the first paint.
    const ui::TokenSet firstPaint = appearance.tokens();
    if (!key.isEmpty())
        kv.set(key.toStdString(), value.toStdString());
    // Attached after the first paint, so only signals sent during init() are counted.
    QSignalSpy changed(&appearance, &Appearance::changed);
    appearance.init();
    QCOMPARE(changed.count(), announced);
    // Widgets that heard nothing still read what is shown.
    QCOMPARE(appearance.tokens() == firstPaint, announced == 0);
}

// Covers buttons that exist before the mode starts and buttons shown later in another window; both
// must receive a colour and keep it.
void TestAppearance::prideColoursEveryButtonOnceForTheRun() {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Avant"), &window);
    window.show();
    store::MemoryKeyValueStore kv;
    kv.set(store::keys::accent, "pride");
    int next = 0;
    // The last argument replaces the random choice of colours with the sequence 0, 1, 2 and so on,
    // back to 0 after 5. That makes the comparison of two colours below repeatable. The counter is
    // declared before the object because the lambda holds a reference to it.
    Appearance appearance(kv, nullptr, [&next] { return next++ % 6; });
    appearance.init();
    QVERIFY(appearance.prideActive());

    // A dialog opened later: its buttons get colours too, as soon as they are shown.
    QWidget dialog;
    auto* confirm = new QPushButton(QStringLiteral("Confirmer"), &dialog);
    auto* tool = new QToolButton(&dialog);
    dialog.show();
    // The order matters: colours is filled in this order, and the last loop pairs the two lists by
    // index.
    const QList<QAbstractButton*> buttons{before, confirm, tool};
    QList<QColor> colours;
    for (QAbstractButton* button : buttons) {
        const std::optional<QColor> own = ui::PrideMarker::colourOf(button);
        // Guards the dereferences of the optional that follow, and names the button that was left
        // without a colour.
        QVERIFY2(own, qPrintable(button->text()));
        QVERIFY(std::find(ui::kPrideColours.begin(), ui::kPrideColours.end(), own->rgba()) !=
                ui::kPrideColours.end());
        colours << *own;
        // What the button draws with the accent is its own colour.
        QCOMPARE(appearance.tokensFor(button).color(Token::Accent), *own);
    }
    QCOMPARE(colours.size(), 3);
    // The sequence gives different indices to successive picks, so equal colours here would mean
    // one colour shared by the buttons.
    QVERIFY(colours[0] != colours[1]);

    // Switching mode keeps the mode running and every button its colour.
    appearance.toggle();
    QVERIFY(appearance.prideActive());
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(*ui::PrideMarker::colourOf(buttons[i]), colours[i]);
}

// Widgets need the application object that this macro creates. The .moc include has to stay
// because a Q_OBJECT class declared in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
