/*
 * Tests a line edit that commits when the focus leaves it, by driving it with real key, clipboard
 * and focus events. Each test builds a new window holding the field and a neighbour; giving the
 * neighbour the focus with a chosen reason is how the field gets left. That reason decides the
 * outcome: a popup, meaning the field's own context menu, neither commits nor moves the cursor,
 * while another window commits but keeps the cursor. Expected texts carry a "|" for the cursor,
 * which the tests strip before comparing text and locate to compare position.
 */
#include "ui/appearance/CommitField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using ravelune::ui::CommitField;

namespace {

// A field, and another one to take the focus away, in a shown and active window.
struct FieldWindow {
    // Both widgets are children of `window`, which deletes them, so the raw pointers need no
    // cleanup. The colours in the style sheet are the ones `marksRestyle` looks for.
    FieldWindow() : field(new CommitField(&window)), other(new QLineEdit(&window)) {
        window.setStyleSheet(QStringLiteral("QLineEdit { color: #000000; }\n"
                                            "QLineEdit[filled=\"true\"] { color: #1d4e89; }"));
        // Children start at the same corner, so the neighbour is moved down to keep it off the
        // field.
        other->move(0, 40);
        window.show();
        window.activateWindow();
        // `hasFocus` is true only in an active window, so activation has to be settled before the
        // field is given the focus.
        if (!QTest::qWaitForWindowActive(&window))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
        field->setFocus(Qt::TabFocusReason);
    }

    // Declared before the two pointers because members are built in this order and both widgets
    // take it as their parent.
    QWidget window;
    CommitField* field;
    QLineEdit* other;
};

// Key presses for every character; a text of several units (an emoji) goes in one press.
void typeKeys(QWidget* widget, const QStringList& keys) {
    for (const QString& key : keys) {
        // The size is tested first, so an empty key is never indexed. `keyClick` takes an ASCII
        // character; other text travels in the key event itself.
        if (key.size() == 1 && key[0].unicode() < 0x80)
            QTest::keyClick(widget, key[0].toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// Splits by UTF-16 unit, which suits accents and ligatures. An emoji would be cut into two
// surrogates, so rows with emoji list their keys by hand.
QStringList keysOf(const QString& text) {
    QStringList keys;
    for (QChar c : text)
        keys << QString(c);
    return keys;
}

} // namespace

// Qt Test runs a slot once per row of its `_data` partner, so state from one row does not reach
// the next: the window is a local of the test.
class TestCommitField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavingCommits_data();
    void leavingCommits();
    void enterOnlyTakesTheFocus_data();
    void enterOnlyTakesTheFocus();
    void replacementIsOneUndo();
    void marksRestyle();
    void cursorStaysAfterChangedText_data();
    void cursorStaysAfterChangedText();
    void pastedTextIsOneCleanLine_data();
    void pastedTextIsOneCleanLine();
    void limitKeepsWholeCharacters_data();
    void limitKeepsWholeCharacters();
    void leftFieldShowsItsStart_data();
    void leftFieldShowsItsStart();
    void pasteFromItsContextMenuKeepsTheCursor();
    void draftMarkLastsUntilCommitted_data();
    void draftMarkLastsUntilCommitted();
};

void TestCommitField::leavingCommits_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<int>("commits");
    QTest::newRow("tab") << Qt::TabFocusReason << 1;
    QTest::newRow("click elsewhere") << Qt::MouseFocusReason << 1;
    QTest::newRow("other window") << Qt::ActiveWindowFocusReason << 1;
    QTest::newRow("its context menu") << Qt::PopupFocusReason << 0;
}

void TestCommitField::leavingCommits() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(int, commits);
    FieldWindow w;
    // The spy starts after the window has set its focus, so only signals from the departure below
    // are counted.
    QSignalSpy committed(w.field, &CommitField::committed);
    // Unchanged text too: leaving an empty field commits.
    w.other->setFocus(reason);
    QCOMPARE(committed.count(), commits);
}

void TestCommitField::enterOnlyTakesTheFocus_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

void TestCommitField::enterOnlyTakesTheFocus() {
    QFETCH(int, key);
    FieldWindow w;
    QSignalSpy committed(w.field, &CommitField::committed);
    QTest::keyClicks(w.field, QStringLiteral("AB123"));
    QTest::keyClick(w.field, Qt::Key(key));
    QVERIFY(!w.field->hasFocus());
    QCOMPARE(w.field->text(), QStringLiteral("AB123"));
    // Exactly one: if Enter committed by itself and the loss of focus did so again, this would be
    // 2.
    QCOMPARE(committed.count(), 1);
}

void TestCommitField::replacementIsOneUndo() {
    FieldWindow w;
    QTest::keyClicks(w.field, QStringLiteral("31/02/2024"));
    w.field->replaceText(QStringLiteral("15/03/2024"));
    QCOMPARE(w.field->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(w.field->cursorPosition(), 0);
    // A single undo must bring back the whole typed text. `QLineEdit::setText` would have emptied
    // the undo history, and a separate clear and insert could leave an empty field here.
    w.field->undo();
    QCOMPARE(w.field->text(), QStringLiteral("31/02/2024"));
}

void TestCommitField::marksRestyle() {
    FieldWindow w;
    const auto colour = [&w] { return w.field->palette().color(QPalette::Text); };
    // Clearing a mark that was never set must not create the property, hence the check for an
    // invalid value.
    w.field->setMark(CommitField::kFilled, false);
    QVERIFY(!w.field->property(CommitField::kFilled).isValid());
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the colour
    // follows only if the mark also repolishes the field.
    w.field->setMark(CommitField::kFilled, true);
    QCOMPARE(colour(), QColor(0x1d, 0x4e, 0x89));
    w.field->setMark(CommitField::kFilled, false);
    QCOMPARE(colour(), QColor(Qt::black));
}

void TestCommitField::cursorStaysAfterChangedText_data() {
    QTest::addColumn<QString>("before"); // the text, "|" marking the cursor
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("after");

    // Upper-casing can lengthen the text: "ß" becomes "SS" and the "ﬁ" ligature "FI". In "A|B",
    // typing "ßc" gives "ASSC|B", so the cursor goes from 1 to 4 after only two key presses.
    QTest::newRow("sharp s first") << u"|"_s << keysOf(u"ßab"_s) << u"SSAB|"_s;
    QTest::newRow("street name") << u"|"_s << keysOf(u"straße-çà"_s) << u"STRASSE-ÇÀ|"_s;
    QTest::newRow("inside the text") << u"A|B"_s << keysOf(u"ßc"_s) << u"ASSC|B"_s;
    QTest::newRow("ligature") << u"|"_s << keysOf(u"ﬁx"_s) << u"FIX|"_s;
}

void TestCommitField::cursorStaysAfterChangedText() {
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    QFETCH(QString, after);
    FieldWindow w;
    w.field->setUpperCase(true);
    // `setText` also resets the modified flag, so the final check proves that the keys set it.
    w.field->setText(QString(before).remove(u'|'));
    // The index of "|" is the cursor position once the bar is removed: "A|B" gives "AB" with the
    // cursor at 1.
    w.field->setCursorPosition(int(before.indexOf(u'|')));
    typeKeys(w.field, keys);
    QCOMPARE(w.field->text(), QString(after).remove(u'|'));
    QCOMPARE(w.field->cursorPosition(), after.indexOf(u'|'));
    // Still the broker's edit: a refresh of the case must not replace it.
    QVERIFY(w.field->isModified());
}

void TestCommitField::pastedTextIsOneCleanLine_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after"); // "X" and "Y" were around the cursor

    QTest::newRow("controls") << u"ab\tc\nd\u0001e\u001Bf\u007Fg\u200B"_s << u"Xabc defg|Y"_s;
    // The pair "\r\n" counts as one break and gives one space; the line separator gives another.
    QTest::newRow("lines") << u"1\r\n2\u2028"_s << u"X1 2 |Y"_s;
    QTest::newRow("marks only") << u"\uFEFF\u200E"_s << u"X|Y"_s;
}

void TestCommitField::pastedTextIsOneCleanLine() {
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    FieldWindow w;
    w.field->setText(u"XY"_s);
    w.field->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.field->text(), QString(after).remove(u'|'));
    QCOMPARE(w.field->cursorPosition(), after.indexOf(u'|'));
    // Expected even for the row whose paste adds nothing visible.
    QVERIFY(w.field->isModified());
}

void TestCommitField::limitKeepsWholeCharacters_data() {
    QTest::addColumn<QString>("before"); // "|" marks the cursor
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("after");

    const QString a19(19, u'a');
    // At most 20 characters as the broker sees them.
    QTest::newRow("emoji as the 20th") << a19 + u'|' << QStringList{u"🚗"_s} << a19 + u"🚗|"_s;
    // A flag is two code points of two units each, so this text holds 20 characters but 23 units.
    // A limit counted in units would refuse it or cut it.
    QTest::newRow("flag as the 20th") << a19 + u'|' << QStringList{u"🇫🇷"_s} << a19 + u"🇫🇷|"_s;
    // 18 letters and an emoji make 19, so the first flag fits and the second is dropped whole.
    QTest::newRow("flag after an emoji")
        << QString(18, u'a') + u"🚗|"_s << QStringList{u"🇫🇷🇫🇷"_s} << QString(18, u'a') + u"🚗🇫🇷|"_s;
    QTest::newRow("accent as the 20th")
        << a19 + u'|' << QStringList{u"e\u0301"_s} << a19 + u"e\u0301|"_s;
    QTest::newRow("emoji as the 21st") << a19 + u"b|"_s << QStringList{u"🚗"_s} << a19 + u"b|"_s;
    // When full, the new character is refused; the tail is not pushed out to make room.
    QTest::newRow("full, typed inside")
        << u"ab|"_s + QString(18, u'c') << QStringList{u"🚗"_s} << u"ab|"_s + QString(18, u'c');
    // 15 letters leave room for five: two cars, the flag, the accented "e" and one more car. The
    // last two are dropped.
    QTest::newRow("long text, its start kept")
        << QString(15, u'a') + u'|' << QStringList{u"🚗🚗🇫🇷e\u0301🚗🚗🚗"_s}
        << QString(15, u'a') + u"🚗🚗🇫🇷e\u0301🚗|"_s;
}

void TestCommitField::limitKeepsWholeCharacters() {
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    QFETCH(QString, after);
    FieldWindow w;
    w.field->setMaxCharacters(20);
    w.field->setText(QString(before).remove(u'|'));
    w.field->setCursorPosition(int(before.indexOf(u'|')));
    typeKeys(w.field, keys);
    QCOMPARE(w.field->text(), QString(after).remove(u'|'));
    // Positions are in UTF-16 units, so the cursor may lie beyond 20.
    QCOMPARE(w.field->cursorPosition(), after.indexOf(u'|'));
}

void TestCommitField::leftFieldShowsItsStart_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("cursor");
    // The length of the name typed in the test; change both together.
    const int end = 30;
    QTest::newRow("typed, then tab") << Qt::TabFocusReason << true << 0;
    QTest::newRow("typed, then click elsewhere") << Qt::MouseFocusReason << true << 0;
    QTest::newRow("value set while elsewhere") << Qt::TabFocusReason << false << 0;
    // The broker comes back to the cursor where it was.
    QTest::newRow("typed, then other window") << Qt::ActiveWindowFocusReason << true << end;
    QTest::newRow("typed, then its context menu") << Qt::PopupFocusReason << true << end;
}

void TestCommitField::leftFieldShowsItsStart() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, typed);
    QFETCH(int, cursor);
    FieldWindow w;
    // Too narrow for the name, so the cursor decides which part is visible.
    w.field->setFixedWidth(80);
    const QString name = QStringLiteral("Dupont-Lefèvre Hélène Marianne");
    if (typed) {
        typeKeys(w.field, keysOf(name));
        w.other->setFocus(reason);
    } else {
        w.other->setFocus(reason);
        // `setText` leaves the cursor at the end, so an unfocused field has to bring it back to 0
        // itself.
        w.field->setText(name);
    }
    QCOMPARE(w.field->text(), name);
    QCOMPARE(w.field->cursorPosition(), cursor);
    QVERIFY(!w.field->hasSelectedText());
}

// The context menu holds the focus while its "Coller" runs: the cursor stays after the paste.
void TestCommitField::pasteFromItsContextMenuKeepsTheCursor() {
    FieldWindow w;
    QTest::keyClicks(w.field, u"AB"_s);
    QGuiApplication::clipboard()->setText(u"123CD"_s);
    w.other->setFocus(Qt::PopupFocusReason);
    // The field lacks the focus here, as when a value is set from elsewhere, yet the cursor must
    // end at 2 + 5 = 7 and not return to 0.
    w.field->paste();
    QCOMPARE(w.field->text(), u"AB123CD"_s);
    QCOMPARE(w.field->cursorPosition(), 7);
}

void TestCommitField::draftMarkLastsUntilCommitted_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("stillDraft");
    QTest::newRow("left by tab") << Qt::TabFocusReason << false;
    QTest::newRow("left by a click") << Qt::MouseFocusReason << false;
    QTest::newRow("its context menu") << Qt::PopupFocusReason << true;
}

// A draft is marked (underline, tooltip) until the field is left, which commits it.
void TestCommitField::draftMarkLastsUntilCommitted() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, stillDraft);
    FieldWindow w;
    // Style sheets write `::` in a class name as `--`, and `qproperty-` assigns the Qt property
    // when the rule is applied.
    w.window.setStyleSheet(w.window.styleSheet() + u"\nravelune--ui--CommitField[draft=\"true\"] { "
                                                   u"qproperty-draftColour: #d97706; }"_s);
    // Set before the draft mark, which replaces it for a time, so that its return can be checked
    // after the commit.
    w.field->setToolTip(u"Référence contrat ou immat."_s);
    w.field->setText(u"AB12"_s);
    w.field->setDraft(true);
    QVERIFY(w.field->isDraft());
    QCOMPARE(w.field->toolTip(), QString::fromUtf8(CommitField::kDraftTip));
    QCOMPARE(w.field->draftColour(), QColor(0xd9, 0x77, 0x06));
    // The dashed underline in the draft's colour.
    const QImage shown = w.field->grab().toImage();
    const QLine line = ravelune::ui::draftUnderline(w.field->rect());
    // The grab is in device pixels and the line in widget coordinates, hence the ratio. The start
    // point is sampled because a dashed line has gaps further on.
    QCOMPARE(shown.pixelColor(line.p1() * shown.devicePixelRatio()), QColor(0xd9, 0x77, 0x06));

    w.other->setFocus(reason);
    QCOMPARE(w.field->isDraft(), stillDraft);
    // Style rules match this property, not `isDraft()`, so the two must agree.
    QCOMPARE(w.field->property(CommitField::kDraft).toBool(), stillDraft);
    QCOMPARE(w.field->toolTip(), stillDraft ? QString::fromUtf8(CommitField::kDraftTip)
                                            : u"Référence contrat ou immat."_s);
    if (!stillDraft) {
        const QImage committed = w.field->grab().toImage();
        QVERIFY(committed.pixelColor(line.p1() * committed.devicePixelRatio()) !=
                QColor(0xd9, 0x77, 0x06));
    }
}

// Creates the application object that widgets and the clipboard need before the tests run.
QTEST_MAIN(TestCommitField)
#include "tst_commit_field.moc"
