#include "ui/appearance/CommitField.h"

#include <QSignalSpy>
#include <QTest>

using ravelune::ui::CommitField;

namespace {

// A field, and another one to take the focus away, in a shown and active window.
struct FieldWindow {
    FieldWindow() : field(new CommitField(&window)), other(new QLineEdit(&window)) {
        window.setStyleSheet(QStringLiteral("QLineEdit { color: #000000; }\n"
                                            "QLineEdit[filled=\"true\"] { color: #1d4e89; }"));
        other->move(0, 40);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
        field->setFocus(Qt::TabFocusReason);
    }

    QWidget window;
    CommitField* field;
    QLineEdit* other;
};

} // namespace

class TestCommitField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavingCommits_data();
    void leavingCommits();
    void enterOnlyTakesTheFocus_data();
    void enterOnlyTakesTheFocus();
    void replacementIsOneUndo();
    void marksRestyle();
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
    QCOMPARE(committed.count(), 1);
}

void TestCommitField::replacementIsOneUndo() {
    FieldWindow w;
    QTest::keyClicks(w.field, QStringLiteral("31/02/2024"));
    w.field->replaceText(QStringLiteral("15/03/2024"));
    QCOMPARE(w.field->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(w.field->cursorPosition(), 0);
    w.field->undo();
    QCOMPARE(w.field->text(), QStringLiteral("31/02/2024"));
}

void TestCommitField::marksRestyle() {
    FieldWindow w;
    const auto colour = [&w] { return w.field->palette().color(QPalette::Text); };
    w.field->setMark(CommitField::kFilled, false);
    QVERIFY(!w.field->property(CommitField::kFilled).isValid());
    w.field->setMark(CommitField::kFilled, true);
    QCOMPARE(colour(), QColor(0x1d, 0x4e, 0x89));
    w.field->setMark(CommitField::kFilled, false);
    QCOMPARE(colour(), QColor(Qt::black));
}

QTEST_MAIN(TestCommitField)
#include "tst_commit_field.moc"
