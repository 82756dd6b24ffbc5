/*
 * Drives the period table with key events and checks where the focus goes, what reaches the case
 * in memory and what is saved. Each test builds a PeriodesFixture, takes a case from it, and only
 * then opens a PeriodesTableFixture on that case, so data or modes set in between are what the
 * table opens with. Focus moves are read back as "row:field" strings. Plain keys go to the focused
 * widget, while row shortcuts go to the window, and the window therefore has to be active first.
 */
#include "PeriodesTableFixture.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::WorkspaceRecord;
using ui::PeriodeField;

namespace {

const QString kRef = u"AB123"_s;

// Reads the case in memory, not the saved contract. The row and the field must exist and hold a
// string.
QString stored(const WorkspaceRecord* ws, int row, const char* field) {
    return QString::fromStdString(
        ws->data[store::workspaceKeys::periodes][std::size_t(row)][field].get<std::string>());
}

// "row:field" of the widget that has the focus.
QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return u"<none>"_s;
    // The focused widget gives the field name and its nearest PeriodeRow ancestor gives the row
    // number. A widget outside the rows yields its bare object name, as the expand button does
    // with "periodesEtendre".
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* row = qobject_cast<ui::PeriodeRow*>(w))
            return QString::number(row->index()) + u':' + focus->objectName();
    }
    return focus->objectName();
}

// The focus is looked up again at each call, so successive presses follow it from field to field.
// Some widget must have the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A key as the keyboard gives it: to the window, which hands it to its focus, shortcuts first.
void pressOn(QWidget& window, QKeyCombination key) {
    // windowHandle() exists only once the window has been created natively, so the window must be
    // shown before this is used.
    QTest::keyClick(window.windowHandle(), key.key(), key.keyboardModifiers());
}

// A row with every cell filled, stored as a moto.
Json filledMotoRow() {
    // With the type set to moto and no cell empty, clearing this row has to change every member,
    // the type included.
    return Json{{rules::periodes::TYPE, "moto"},      {rules::periodes::DEBUT, "01/01/2020"},
                {rules::periodes::FIN, "31/12/2021"}, {rules::periodes::INDICATIF, "Relevé"},
                {rules::periodes::ECHEANCE, "01/04"}, {rules::periodes::IMMAT, "AB-123-CD"}};
}

} // namespace

// The table from the keyboard: Tab and Shift+Tab walk the fields row after row, Enter commits,
// quick typing across rows loses no character and moves no row, and the row's type and its
// clearing answer keys from any of its fields.
class TestPeriodesClavier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabWalksFieldsThenNextRow_data();
    void tabWalksFieldsThenNextRow();
    void shiftTabWalksBack();
    void tabSkipsHiddenRows();
    void tabWalksRowsShownLater_data();
    void tabWalksRowsShownLater();
    void quickTypingAcrossRows();
    void typingSurvivesRefreshOfWorkspace();
    void rowKeysFromEveryField_data();
    void rowKeysFromEveryField();
    void clearRowKeyDropsWhatIsBeingTyped();
    void tooltipsNameTheRowKeys();
};

void TestPeriodesClavier::tabWalksFieldsThenNextRow_data() {
    QTest::addColumn<bool>("moto");
    QTest::addColumn<QStringList>("walk");

    // The walk begins after the start date, which has the focus first: the first Tab must give
    // 0:fin.
    QTest::newRow("auto") << false << QStringList{u"0:fin"_s,       u"0:echeance"_s, u"0:immat"_s,
                                                  u"0:indicatif"_s, u"1:debut"_s,    u"1:fin"_s};
    // In moto mode the plate is left out of the chain, so the due date leads straight to the
    // label.
    QTest::newRow("moto: pas de plaque")
        << true << QStringList{u"0:fin"_s, u"0:echeance"_s, u"0:indicatif"_s, u"1:debut"_s};
}

void TestPeriodesClavier::tabWalksFieldsThenNextRow() {
    QFETCH(bool, moto);
    QFETCH(QStringList, walk);
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    // The mode is set before the table exists, so this covers a table opened in moto mode rather
    // than one switched while open.
    if (moto)
        f.manager().toggleMoto(ws);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    h.field(0, "debut")->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focusName(), u"0:debut"_s);
    QStringList seen;
    // One Tab per expected stop. The whole list is compared afterwards, so a failure shows where
    // the walk went astray.
    for (qsizetype i = 0; i < walk.size(); ++i) {
        press(Qt::Key_Tab);
        seen << focusName();
    }
    QCOMPARE(seen, walk);
}

void TestPeriodesClavier::shiftTabWalksBack() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // Starting on the second field of row 2, three steps back cross the row boundary: 2:debut,
    // then the label and the plate of row 1.
    h.field(2, "fin")->setFocus(Qt::MouseFocusReason);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        seen << focusName();
    }
    QCOMPARE(seen, (QStringList{u"2:debut"_s, u"1:indicatif"_s, u"1:immat"_s}));
}

void TestPeriodesClavier::tabSkipsHiddenRows() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // Row 9 is the last one shown while the table is collapsed, so rows 10 to 19 have to be passed
    // over.
    h.field(9, "indicatif")->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    QVERIFY2(!focusName().startsWith(u"10:"_s), qPrintable(focusName()));
    // The focus still stays inside the table after the last visible row.
    QVERIFY(h.table().isAncestorOf(QApplication::focusWidget()));
}

void TestPeriodesClavier::tabWalksRowsShownLater_data() {
    QTest::addColumn<bool>("storedExpanded");
    // Twenty rows are reached either by a click on the button or from the stored flag; the Tab
    // chain must come out the same.
    QTest::newRow("étendu par le bouton") << false;
    QTest::newRow("enregistré étendu") << true;
}

void TestPeriodesClavier::tabWalksRowsShownLater() {
    QFETCH(bool, storedExpanded);
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodesExpanded, storedExpanded}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    if (!storedExpanded)
        QTest::mouseClick(h.expandButton(), Qt::LeftButton);
    QCOMPARE(h.table().shownRows(), 20);

    // Rows 9 and 10 meet where the collapsed table ends, so the step is tried in both directions
    // there.
    h.field(9, "indicatif")->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), u"10:debut"_s);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), u"9:indicatif"_s);
    // After the last row comes what follows the table.
    h.field(19, "immat")->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), u"19:indicatif"_s);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), u"periodesEtendre"_s);
}

void TestPeriodesClavier::quickTypingAcrossRows() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // A sort first: rows typed afterwards must stay where they were typed.
    QTest::mouseClick(h.sortButton("debut"), Qt::LeftButton);

    // The start dates are deliberately out of order (2023, 2010, 2019, 2015): if the earlier sort
    // were applied again while typing, rows would change places. Each entry also uses a different
    // spelling of a date.
    const QStringList debuts{u"010323"_s, u"1/1/2010"_s, u"15.06.2019"_s, u"31122015"_s};
    const QStringList fins{u"010324"_s, u"1/1/2011"_s, u"14.06.2020"_s, u"31122016"_s};
    const QStringList labels{u"Contrat numéro 1 MAA"_s, u"b"_s, u"Relevé 2019-2020"_s,
                             u"dernier!"_s};
    h.field(0, "debut")->setFocus(Qt::MouseFocusReason);
    // Text goes to whatever has the focus, not to a named field, so one lost or doubled Tab would
    // put the following entries in the wrong cells. Five Tabs per row lead to the next start date.
    for (int row = 0; row < 4; ++row) {
        PeriodesTableFixture::keyClicks(QApplication::focusWidget(), debuts[row]);
        press(Qt::Key_Tab);
        PeriodesTableFixture::keyClicks(QApplication::focusWidget(), fins[row]);
        press(Qt::Key_Tab);
        PeriodesTableFixture::keyClicks(QApplication::focusWidget(),
                                        u"1/"_s + QString::number(row + 1));
        press(Qt::Key_Tab);
        // For row 0 this types "ab120cd", which is expected back as "AB-120-CD".
        PeriodesTableFixture::keyClicks(QApplication::focusWidget(),
                                        u"ab12"_s + QString::number(row) + u"cd"_s);
        press(Qt::Key_Tab);
        PeriodesTableFixture::keyClicks(QApplication::focusWidget(), labels[row]);
        press(Qt::Key_Tab);
    }
    // Twenty Tabs after 0:debut, the focus stands at the start of the fifth row.
    QCOMPARE(focusName(), u"4:debut"_s);

    const QStringList storedDebuts{u"01/03/2023"_s, u"01/01/2010"_s, u"15/06/2019"_s,
                                   u"31/12/2015"_s};
    const QStringList storedFins{u"01/03/2024"_s, u"01/01/2011"_s, u"14/06/2020"_s,
                                 u"31/12/2016"_s};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(stored(ws, row, "debut"), storedDebuts[row]);
        QCOMPARE(stored(ws, row, "fin"), storedFins[row]);
        QCOMPARE(stored(ws, row, "echeance"), u"01/0"_s + QString::number(row + 1));
        QCOMPARE(stored(ws, row, "immat"), u"AB-12"_s + QString::number(row) + u"-CD"_s);
        QCOMPARE(stored(ws, row, "indicatif"), labels[row]);
        QCOMPARE(h.field(row, "indicatif")->text(), labels[row]);
        // The third row is a day short of a year: 15/06/2019 to 14/06/2020 is 11 months and 30
        // days, and the remainder rounds it up to 12.
        QCOMPARE(h.mois(row), u"12"_s);
    }
    // All edits must have been saved by now, and the saved contract must hold the same rows as the
    // case in memory.
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(QString::fromStdString(
                 dumpCompact(f.contrat(kRef)["data"][store::workspaceKeys::periodes])),
             QString::fromStdString(dumpCompact(ws->data[store::workspaceKeys::periodes])));
}

void TestPeriodesClavier::typingSurvivesRefreshOfWorkspace() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodeField* label = h.field(2, "indicatif");
    // The label keeps the focus here, so "abc" is typed but not yet committed.
    PeriodesTableFixture::typeInto(label, u"abc"_s);
    // Another part of the panel changes the case while the label is being typed.
    ws->data[store::workspaceKeys::commentaire] = "autre";
    // Marking the case as changed refreshes its views; the field being edited must keep both its
    // focus and its text.
    f.manager().markDirty(ws);
    QVERIFY(label->hasFocus());
    QCOMPARE(label->text(), u"abc"_s);
    // The text goes on from where it stopped. A cursor moved by the refresh would give something
    // other than "abcdef".
    PeriodesTableFixture::keyClicks(label, u"def"_s);
    PeriodesTableFixture::leave(label);
    QCOMPARE(stored(ws, 2, "indicatif"), u"abcdef"_s);
}

// One run per field, because the shortcuts must work whichever cell of the row has the focus.
void TestPeriodesClavier::rowKeysFromEveryField_data() {
    QTest::addColumn<QString>("from");
    for (const char* name :
         {rules::periodes::DEBUT, rules::periodes::FIN, rules::periodes::ECHEANCE,
          rules::periodes::IMMAT, rules::periodes::INDICATIF})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPeriodesClavier::rowKeysFromEveryField() {
    QFETCH(QString, from);
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    h.field(1, from.toLatin1().constData())->setFocus(Qt::TabFocusReason);

    // Sent to the window so that the shortcut is handled before the field sees the key as text.
    pressOn(h.window(), ui::PeriodeRow::kToggleType);
    QCOMPARE(stored(ws, 1, "type"), u"moto"_s);
    QVERIFY(h.typeButton(1)->isMoto());
    // The new type is in the saved contract too, not only in the case in memory.
    QCOMPARE(QString::fromStdString(
                 f.contrat(kRef)["data"][store::workspaceKeys::periodes][1][rules::periodes::TYPE]),
             u"moto"_s);
    pressOn(h.window(), ui::PeriodeRow::kToggleType);
    QCOMPARE(stored(ws, 1, "type"), u"auto"_s);
    // Only its own row; the focus stays where it was.
    QCOMPARE(stored(ws, 0, "type"), u"auto"_s);
    QCOMPARE(focusName(), u"1:"_s + from);

    ws->data[store::workspaceKeys::periodes][1] = filledMotoRow();
    // The row was written straight into the case data, past the editor, so the widgets have to be
    // refreshed before they show it.
    h.row(1)->refresh(true);
    QVERIFY(h.deleteButton(1)->isVisibleTo(h.row(1)));
    pressOn(h.window(), ui::PeriodeRow::kClearRow);
    // Clearing leaves the default row, which brings the type back to auto as well as emptying the
    // five cells.
    QCOMPARE(QString::fromStdString(dumpCompact(ws->data[store::workspaceKeys::periodes][1])),
             QString::fromStdString(dumpCompact(rules::periodes::ligneParDefaut())));
    QVERIFY(!h.typeButton(1)->isMoto());
    QVERIFY(!h.deleteButton(1)->isVisibleTo(h.row(1)));
    for (const char* name :
         {rules::periodes::DEBUT, rules::periodes::FIN, rules::periodes::ECHEANCE,
          rules::periodes::IMMAT, rules::periodes::INDICATIF})
        QCOMPARE(h.field(1, name)->text(), QString());
    // The cleared row keeps the focus in the same field, so typing can go on at once.
    QCOMPARE(focusName(), u"1:"_s + from);
    QCOMPARE(QString::fromStdString(
                 dumpCompact(f.contrat(kRef)["data"][store::workspaceKeys::periodes][1])),
             QString::fromStdString(dumpCompact(rules::periodes::ligneParDefaut())));
}

void TestPeriodesClavier::clearRowKeyDropsWhatIsBeingTyped() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    // Written before the table is built, so the table opens with this row and needs no refresh.
    ws->data[store::workspaceKeys::periodes][0] = filledMotoRow();
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodeField* label = h.field(0, "indicatif");
    PeriodesTableFixture::typeInto(label, u" bis"_s, false);
    // At this moment the label holds typed text that has not been committed, which the clearing
    // must discard along with the stored values.
    pressOn(h.window(), ui::PeriodeRow::kClearRow);
    QCOMPARE(label->text(), QString());
    // Leaving the field brings nothing of the cleared row back.
    press(Qt::Key_Tab);
    // Tab makes the field commit on leaving. An old text kept inside the field would be stored
    // again here.
    QCOMPARE(stored(ws, 0, "indicatif"), QString());
    QCOMPARE(stored(ws, 0, "debut"), QString());
}

void TestPeriodesClavier::tooltipsNameTheRowKeys() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    // The keys are spelled out here instead of being taken from kToggleType and kClearRow, so this
    // test needs another look when those change.
    QCOMPARE(h.typeButton(0)->toolTip(), u"Auto ou moto (Alt+M)"_s);
    QCOMPARE(h.deleteButton(0)->toolTip(), u"Effacer la ligne (Ctrl+Del)"_s);
}

// Focus and widgets need the full QApplication that this macro creates.
QTEST_MAIN(TestPeriodesClavier)
#include "tst_periodes_clavier.moc"
