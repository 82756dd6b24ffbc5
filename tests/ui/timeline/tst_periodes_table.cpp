/*
 * Exercises the period table from the widgets down to the saved contract. Most tests store rows
 * through a PeriodesFixture, open a PeriodesTableFixture on the case, act on fields and buttons,
 * then compare three places: what the cell shows, what the case holds and what was saved. The
 * contract's version number serves as a save counter, which is why it is often read before the
 * table opens. Later tests cover rows that draw their cells until they are reached, and compare
 * that drawing with the real widgets.
 */
#include "PeriodesTableFixture.h"
#include "rules/Couverture.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/PeriodeRowLayout.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::WorkspaceRecord;
using ui::PeriodeField;
using ui::SortHeaderButton;
using State = ui::PeriodeField::State;

namespace {

const QString kRef = u"AB123"_s;

// A JSON string comes out with its quotes, so such results are compared with texts like
// "\"auto\"".
QString text(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}

// Reads the case in memory; the saved contract is checked separately. The cell must exist and hold
// a string.
QString stored(const WorkspaceRecord* ws, int row, const char* field) {
    return QString::fromStdString(
        ws->data[store::workspaceKeys::periodes][std::size_t(row)][field].get<std::string>());
}

// The pointer moving over the row, without a button down.
void hover(QWidget* row, const QPoint& at) {
    // The event is built by hand and delivered directly, so the result does not depend on where
    // the real pointer is. Position is in row coordinates, with the matching global point.
    QMouseEvent move(QEvent::MouseMove, at, row->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(row, &move);
}

// Each row lasts exactly 12 months and has its own label, L0, L1 and so on, so a row can still be
// recognised after it has moved.
Json dated(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(ligne("01/01/2020", "01/01/2021", ("L" + std::to_string(i)).c_str()));
    return rows;
}

} // namespace

// The period table driven through its widgets: what each field stores when it is left, the red
// marking, the month count and its tip, the delete and type buttons, expanding, sorting from the
// header and the motorcycle mode.
class TestPeriodesTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twelveStoredRowsOpenAsTwenty();
    void dateCommit_data();
    void dateCommit();
    void redMarkingLastsUntilNextLeave();
    void fieldCommit_data();
    void fieldCommit();
    void enterCommitsAndDropsFocus();
    void monthCountAndHoverTip();
    void deleteButtonOnlyOnRowsWithContent();
    void clearingMotoRowGivesAutoRow();
    void typeButtonFlips();
    void drawnTypeAndCrossAct();
    void expandAndCollapse();
    void collapsedRowsStillCount();
    void expandOfEmptyWorkspaceIsNotSaved();
    void headerSortsAndMarks();
    void sortCoversAllTwentyRows_data();
    void sortCoversAllTwentyRows();
    void motoModeHidesPlates();
    void workspaceWithoutReferenceKeepsRowsInList();
    void uncommittedCellTextIsKeptAndShownAgain();
    void followsReloadedWorkspace();
    void rowLayout_data();
    void rowLayout();
    void drawnRowMatchesItsFields_data();
    void drawnRowMatchesItsFields();
    void drawnRowBecomesFieldsWhenReached();
};

void TestPeriodesTable::twelveStoredRowsOpenAsTwenty() {
    PeriodesFixture f;
    Json rows = dated(12);
    // Row 2 lacks the anniversary, the plate and the label, to show which members are added when
    // the table opens.
    rows[2] = Json{{rules::periodes::TYPE, "moto"},
                   {rules::periodes::DEBUT, "05/05/2015"},
                   {rules::periodes::FIN, "04/05/2016"}};
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    // Read before the table is built, so that a save caused merely by opening it would show.
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());

    // The case itself is filled up to twenty rows, not just the display.
    QCOMPARE(ws->data[store::workspaceKeys::periodes].size(), std::size_t(20));
    // A stored row lacking its anniversary and plate gets empty ones.
    QCOMPARE(
        text(ws->data[store::workspaceKeys::periodes][2]),
        uR"({"type":"moto","debut":"05/05/2015","fin":"04/05/2016","echeance":"","immat":""})"_s);
    for (std::size_t i = 12; i < 20; ++i)
        QCOMPARE(text(ws->data[store::workspaceKeys::periodes][i]),
                 text(rules::periodes::ligneParDefaut()));
    // Repairing is not a change.
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(f.version(kRef), version);

    // Twenty rows exist but ten are shown; twelve stored rows do not expand the table by
    // themselves.
    QCOMPARE(h.table().shownRows(), 10);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(h.row(i)->isVisible(), i < 10);
    QCOMPARE(h.field(2, "debut")->text(), u"05/05/2015"_s);
    QCOMPARE(h.typeButton(2)->text(), u"Moto"_s);
    QCOMPARE(h.typeButton(3)->text(), u"Auto"_s);
    QCOMPARE(h.field(0, "debut")->state(), State::Filled);
    QCOMPARE(h.field(0, "indicatif")->text(), u"L0"_s);
    QCOMPARE(h.field(0, "echeance")->placeholderText(), u"JJ/MM"_s);
    QCOMPARE(h.field(0, "immat")->maxCharacters(), 9);
    QCOMPARE(h.field(0, "indicatif")->placeholderText(), u"—"_s);
    QCOMPARE(h.field(0, "indicatif")->maxCharacters(), 20);
    // Rows 10 to 19 are hidden, yet their fields can be reached and are set up like the others.
    QCOMPARE(h.field(11, "debut")->placeholderText(), u"JJ/MM/AAAA"_s);
    QCOMPARE(h.field(11, "fin")->maxCharacters(), 10);
}

void TestPeriodesTable::dateCommit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The same text is expected in the cell and in the stored data, so "shown" also tells what an
    // unreadable entry leaves behind.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("saved");

    // The wiring of each date field: the readings themselves are the rules' table.
    // The row holds 01/01/2020 -> 01/01/2021.
    QTest::newRow("010323 en début")
        << u"debut"_s << u"010323"_s << u"01/03/2023"_s << false << true;
    // An unreadable text puts the previous date back and marks the cell red. Nothing has changed,
    // so nothing is saved.
    QTest::newRow("texte en fin: rouge, valeur gardée")
        << u"fin"_s << u"bientôt"_s << u"01/01/2021"_s << true << false;
    // Emptying a date is a valid change, unlike typing an unreadable one: no red, and a save.
    QTest::newRow("fin effacée") << u"fin"_s << QString() << QString() << false << true;
    // 01.01.2020 reads as the date already stored, so only the spelling differed and no new
    // version is written.
    QTest::newRow("même date autrement écrite")
        << u"debut"_s << u"01.01.2020"_s << u"01/01/2020"_s << false << false;
}

void TestPeriodesTable::dateCommit() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    QFETCH(bool, saved);
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(20)}});
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodeField* edit = h.field(0, field.toLatin1().constData());

    // Leaving the field is what commits it; typing alone stores no value in the row.
    PeriodesTableFixture::typeAndLeave(edit, typed);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(stored(ws, 0, field.toLatin1().constData()), shown);
    // Red goes before the other looks: a cell that got its old date back shows Error, although it
    // has content.
    QCOMPARE(edit->state(), red ? State::Error : (shown.isEmpty() ? State::Normal : State::Filled));
    QCOMPARE(h.row(0)->hasError(field == u"debut"_s ? rules::periodes::Champ::Debut
                                                    : rules::periodes::Champ::Fin),
             red);
    // A commit that changes the value adds exactly one version, any other adds none.
    QCOMPARE(f.version(kRef), saved ? version + 1 : version);
    QCOMPARE(ws->saveState, SaveState::Saved);
    if (saved)
        QCOMPARE(QString::fromStdString(
                     f.contrat(kRef)["data"][store::workspaceKeys::periodes][0][field.toStdString()]
                         .get<std::string>()),
                 shown);
}

void TestPeriodesTable::redMarkingLastsUntilNextLeave() {
    PeriodesFixture f;
    Json rows = dated(20);
    // A row without dates, for the case where an error has no earlier value to fall back on.
    rows[8] = ligne("", "");
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodeField* debut = h.field(4, "debut");
    PeriodeField* fin = h.field(4, "fin");

    // April has 30 days, so the entry looks like a date but is not one, and the stored date comes
    // back.
    PeriodesTableFixture::typeAndLeave(debut, u"31/04/2023"_s);
    QCOMPARE(debut->state(), State::Error);
    QCOMPARE(debut->text(), u"01/01/2020"_s);
    // Another field of the row, and a refresh of the case, leave the marking alone.
    PeriodesTableFixture::typeAndLeave(fin, u"02/02/2022"_s);
    // The marking belongs to the field, not to the row: a good end date does not clear the bad
    // start date.
    QCOMPARE(debut->state(), State::Error);
    QCOMPARE(fin->state(), State::Filled);
    // Leaving it again without change clears the marking.
    debut->setFocus();
    PeriodesTableFixture::leave(debut);
    QCOMPARE(debut->state(), State::Filled);

    // A blank row: red with nothing stored, then cleared by a readable date.
    PeriodeField* vide = h.field(8, "fin");
    // Neither the day nor the month exists. With nothing stored the cell ends up empty, and still
    // red.
    PeriodesTableFixture::typeAndLeave(vide, u"32/13/2020"_s);
    QCOMPARE(vide->state(), State::Error);
    QCOMPARE(vide->text(), QString());
    // A valid entry both clears the marking and is stored; the two-digit year 21 becomes 2021.
    PeriodesTableFixture::typeAndLeave(vide, u"1/1/21"_s);
    QCOMPARE(vide->state(), State::Filled);
    QCOMPARE(stored(ws, 8, "fin"), u"01/01/2021"_s);
}

void TestPeriodesTable::fieldCommit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // "accent" stands for the Filled look and the bold font together. The label does not take it
    // even when it has text.
    QTest::addColumn<bool>("accent");

    // Each field reaches its member through its normaliser (whose table is the rules').
    QTest::newRow("échéance 1/3") << u"echeance"_s << u"1/3"_s << u"01/03"_s << true;
    // Spaces alone count as empty, which equals the stored value, so this case is not saved.
    QTest::newRow("échéance blanche") << u"echeance"_s << u"   "_s << QString() << false;
    QTest::newRow("immat ab123cd") << u"immat"_s << u"ab123cd"_s << u"AB-123-CD"_s << true;
    QTest::newRow("indicatif") << u"indicatif"_s << u"  Allianz  "_s << u"Allianz"_s << false;
    // At most 20 characters as the broker sees them, none cut in half.
    const QString a19(19, u'a');
    // The emoji takes two UTF-16 units, so this text has 21 units but 20 visible characters and
    // must be kept whole. A limit based on QString::size() would cut it.
    QTest::newRow("indicatif, emoji en 20e")
        << u"indicatif"_s << a19 + u"🚗"_s << a19 + u"🚗"_s << false;
    // Nineteen a's and a b fill the 20 places. The emoji would be the 21st character and is
    // dropped entirely, with no half of it left.
    QTest::newRow("indicatif, emoji en 21e")
        << u"indicatif"_s << a19 + u"b🚗"_s << a19 + u"b"_s << false;
    // An e followed by a combining accent is one visible character made of two code points, so it
    // still fits in the 20th place.
    QTest::newRow("indicatif, accent combiné en 20e")
        << u"indicatif"_s << a19 + u"e\u0301"_s << a19 + u"e\u0301"_s << false;
}

void TestPeriodesTable::fieldCommit() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, accent);
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    const QByteArray name = field.toLatin1();
    PeriodeField* edit = h.field(1, name.constData());

    PeriodesTableFixture::typeAndLeave(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(stored(ws, 1, name.constData()), shown);
    // For the label, text is present but the state is not Filled, so this compares with the
    // expected accent and not with whether the cell is empty.
    QCOMPARE(edit->state() == State::Filled, accent);
    QCOMPARE(edit->font().bold(), accent);
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The case starts without a saved contract: -1 means none was written, and 0 is the first
    // version.
    QCOMPARE(f.version(kRef), shown.isEmpty() ? -1 : 0);
}

void TestPeriodesTable::enterCommitsAndDropsFocus() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodeField* indicatif = h.field(3, "indicatif");
    // The surrounding spaces are there to show that Enter normalises the text just as leaving the
    // field does.
    PeriodesTableFixture::typeInto(indicatif, u" Relevé MAAF "_s);
    QTest::keyClick(indicatif, Qt::Key_Return);
    QVERIFY(!indicatif->hasFocus());
    QCOMPARE(stored(ws, 3, "indicatif"), u"Relevé MAAF"_s);
    QCOMPARE(f.version(kRef), 0);

    PeriodeField* debut = h.field(3, "debut");
    PeriodesTableFixture::typeInto(debut, u"010224"_s);
    // The keypad key is Key_Enter and the main one Key_Return. Both must commit and give up the
    // focus.
    QTest::keyClick(debut, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!debut->hasFocus());
    QCOMPARE(debut->text(), u"01/02/2024"_s);
    // One save per Enter: the label made version 0 and the date made version 1. Giving up the
    // focus afterwards does not save a second time.
    QCOMPARE(f.version(kRef), 1);
}

void TestPeriodesTable::monthCountAndHoverTip() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    ui::PeriodeRow* row = h.row(0);
    // The count is drawn by the row itself and has no widget, so its rectangle comes from the row.
    // The same point is used for the whole test.
    const QPoint count = row->moisRect().center();
    QCOMPARE(h.mois(0), QString());
    hover(row, count);
    QVERIFY(!h.tip().isVisible());

    PeriodesTableFixture::typeAndLeave(h.field(0, "debut"), u"01/01/2020"_s);
    // A start without an end gives no count.
    QCOMPARE(h.mois(0), QString());
    PeriodesTableFixture::typeAndLeave(h.field(0, "fin"), u"31/12/2022"_s);
    // The remainder is rounded here but not in the tip: the period is 35 months and 30 days, shown
    // as 36 in the cell and as 2 years, 11 months and 30 days in the tip.
    QCOMPARE(h.mois(0), u"36"_s);
    // The count stands between the end date and the renewal date.
    QCOMPARE(row->moisRect().left(), h.field(0, "fin")->geometry().right() + 1);
    QCOMPARE(row->moisRect().right() + 1, h.field(0, "echeance")->x());

    // Pointer over the count: the tip shows the duration above it; off the count it goes, and
    // it goes too when the pointer moves on into the next cell.
    hover(row, count);
    QVERIFY(h.tip().isVisible());
    QCOMPARE(h.tip().text(), u"2 ans, 11 mois, 30 j"_s);
    // Both values are in the window's coordinates, and the tip must end above the top edge of the
    // row.
    QVERIFY(h.tip().geometry().bottom() < row->mapTo(&h.window(), QPoint(0, 0)).y());
    hover(row, row->numeroRect().center());
    QVERIFY(!h.tip().isVisible());
    hover(row, count);
    QVERIFY(h.tip().isVisible());
    const QPointF inField(4, 4);
    // The field is a separate widget, so the row gets no mouse move when the pointer enters it.
    // The tip has to react to the field's own enter event.
    QEnterEvent enter(inField, inField, inField);
    QApplication::sendEvent(h.field(0, "echeance"), &enter);
    QVERIFY(!h.tip().isVisible());

    // An end that is not after the start: no count and no tip.
    PeriodesTableFixture::typeAndLeave(h.field(0, "fin"), u"01/01/2020"_s);
    // Start and end are now the same day, and the pointer over the empty count must not bring the
    // tip back.
    QCOMPARE(h.mois(0), QString());
    hover(row, count);
    QVERIFY(!h.tip().isVisible());
}

void TestPeriodesTable::deleteButtonOnlyOnRowsWithContent() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // The case is empty, so the row has nothing to delete.
    QVERIFY(!h.deleteButton(0)->isVisible());
    QCOMPARE(h.deleteButton(0)->accessibleName(), u"Effacer la ligne"_s);
    // The title names the row's key for it.
    QCOMPARE(h.deleteButton(0)->toolTip(), u"Effacer la ligne (Ctrl+Del)"_s);
    QCOMPARE(h.deleteButton(0)->size(), QSize(22, 22));

    // An anniversary alone is content (though the row is blank for sorting).
    PeriodesTableFixture::typeAndLeave(h.field(0, "echeance"), u"1/3"_s);
    QVERIFY(h.deleteButton(0)->isVisible());
    // Emptying the only filled cell hides the button again: it follows the content, not the fact
    // that the row was edited.
    PeriodesTableFixture::typeAndLeave(h.field(0, "echeance"), QString());
    QVERIFY(!h.deleteButton(0)->isVisible());
    PeriodesTableFixture::typeAndLeave(h.field(0, "immat"), u"ab123cd"_s);
    QVERIFY(h.deleteButton(0)->isVisible());
    // Vertically centred at the right end of the row.
    const QRect bouton = h.deleteButton(0)->geometry();
    // The geometry is relative to the row, so the button's centre can be compared directly with
    // the centre of rect().
    QCOMPARE(bouton.center().y(), h.row(0)->rect().center().y());
    QVERIFY(h.row(0)->width() - bouton.right() < 10);
}

void TestPeriodesTable::clearingMotoRowGivesAutoRow() {
    PeriodesFixture f;
    Json rows = dated(20);
    // Every cell is filled and the type is moto, so anything that survives the clearing is
    // noticed.
    rows[5] = ligne("01/01/2019", "01/01/2020", "Moto verte", "01/03", "AB-123-CD", "moto");
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QCOMPARE(h.typeButton(5)->text(), u"Moto"_s);
    QCOMPARE(h.mois(5), u"12"_s);

    QTest::mouseClick(h.deleteButton(5), Qt::LeftButton);
    QCOMPARE(text(ws->data[store::workspaceKeys::periodes][5]),
             text(rules::periodes::ligneParDefaut()));
    QCOMPARE(h.typeButton(5)->text(), u"Auto"_s);
    for (const char* name :
         {rules::periodes::DEBUT, rules::periodes::FIN, rules::periodes::ECHEANCE,
          rules::periodes::IMMAT, rules::periodes::INDICATIF}) {
        QCOMPARE(h.field(5, name)->text(), QString());
        // The look goes back to Normal as well: an emptied cell must not keep its Filled state.
        QCOMPARE(h.field(5, name)->state(), State::Normal);
    }
    QCOMPARE(h.mois(5), QString());
    QVERIFY(!h.deleteButton(5)->isVisible());
    // The row above keeps its label, so only the clicked row was cleared.
    QCOMPARE(h.field(4, "indicatif")->text(), u"L4"_s);
    // Six members are reset in one go and make one new version, not one per cell.
    QCOMPARE(f.version(kRef), version + 1);
    QCOMPARE(
        text(f.contrat(kRef)["data"][store::workspaceKeys::periodes][5][rules::periodes::TYPE]),
        u"\"auto\""_s);
}

void TestPeriodesTable::typeButtonFlips() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(20)}});
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    ui::PeriodeTypeButton* type = h.typeButton(2);
    QCOMPARE(type->text(), u"Auto"_s);
    // The capitals come from the font, so text() still returns "Auto" and the comparisons use
    // mixed case.
    QCOMPARE(type->labelFont().capitalization(), QFont::AllUppercase);
    QCOMPARE(type->width(), 58);

    QTest::mouseClick(type, Qt::LeftButton);
    QCOMPARE(type->text(), u"Moto"_s);
    QVERIFY(type->isMoto());
    QCOMPARE(stored(ws, 2, "type"), u"moto"_s);
    QTest::mouseClick(type, Qt::LeftButton);
    QCOMPARE(type->text(), u"Auto"_s);
    QCOMPARE(stored(ws, 2, "type"), u"auto"_s);
    // Each flip is saved separately, even though the second one restores the first type.
    QCOMPARE(f.version(kRef), version + 2);
}

// A press that reaches a row still drawing its parts (no enter event before it) on the type or
// the cross does what their buttons do.
void TestPeriodesTable::drawnTypeAndCrossAct() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(20)}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // The positions come from the layout function, because the buttons do not exist yet. The
    // second argument says that the plate column is not hidden.
    const ui::PeriodeRowLayout parts = ui::periodeRowLayout(h.row(2)->size(), false);

    QVERIFY(!h.row(2)->hasFields());
    // The click is sent to the row. It both performs the action and gives the row its real
    // widgets, which the next checks rely on.
    QTest::mouseClick(h.row(2), Qt::LeftButton, Qt::NoModifier, parts.type.center());
    QCOMPARE(stored(ws, 2, "type"), u"moto"_s);
    QVERIFY(h.row(2)->hasFields());
    QVERIFY(h.typeButton(2)->isMoto());

    QVERIFY(!h.row(3)->hasFields());
    // A second row is used because row 2 has its widgets by now, and its clicks would no longer
    // take the drawn path.
    QTest::mouseClick(h.row(3), Qt::LeftButton, Qt::NoModifier, parts.clear.center());
    QCOMPARE(stored(ws, 3, "debut"), QString());
    QVERIFY(!h.deleteButton(3)->isVisible());
}

void TestPeriodesTable::expandAndCollapse() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(20)}});
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    ui::ExpandButton* bouton = h.expandButton();
    QCOMPARE(bouton->text(), u"Étendre (10 → 20 lignes)"_s);

    // Expanding changes what is stored with the case and is saved, so the choice is kept for the
    // next opening.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(h.table().shownRows(), 20);
    QVERIFY(h.row(19)->isVisible());
    QCOMPARE(bouton->text(), u"Réduire"_s);
    QCOMPARE(text(ws->data[store::workspaceKeys::periodesExpanded]), u"true"_s);
    QCOMPARE(f.version(kRef), version + 1);

    // Collapsing saves as well, which makes two versions for the round trip.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(h.table().shownRows(), 10);
    QVERIFY(!h.row(10)->isVisible());
    QCOMPARE(bouton->text(), u"Étendre (10 → 20 lignes)"_s);
    QCOMPARE(f.version(kRef), version + 2);
    // Hidden rows keep their content.
    QCOMPARE(h.field(15, "indicatif")->text(), u"L15"_s);
    QCOMPARE(stored(ws, 15, "indicatif"), u"L15"_s);
}

void TestPeriodesTable::collapsedRowsStillCount() {
    PeriodesFixture f;
    Json rows = Json::array();
    for (int i = 0; i < 20; ++i)
        rows.push_back(ligne("", ""));
    // One period lies among the first ten rows and one beyond them. They have different plates and
    // follow each other without a gap.
    rows[1] = ligne("01/01/2022", "01/01/2023", "", "", "AB-123-CD");
    rows[14] = ligne("01/01/2023", "01/01/2024", "", "", "EF-456-GH");
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows},
                                      {store::workspaceKeys::periodesExpanded, true}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QCOMPARE(h.table().shownRows(), 20);
    // The case opens expanded, so this click collapses it and hides row 14.
    QTest::mouseClick(h.expandButton(), Qt::LeftButton);
    QCOMPARE(h.table().shownRows(), 10);

    const auto groups = store::PeriodesEditor::getImmatGroups(*ws);
    // The size is checked before the second group is read. That group exists only because of the
    // hidden row.
    QCOMPARE(groups.size(), std::size_t(2));
    QCOMPARE(groups[1].immat, u"EF-456-GH"_s);
    const rules::Couverture couverture =
        rules::calcTotalFrise(ws->data[store::workspaceKeys::periodes], {2024, 1, 1}, u"", 36, 15);
    // 12 months from each row, both inside the 36 months before 01/01/2024. Leaving out the hidden
    // row would give 12.
    QCOMPARE(couverture.total, 24);
}

void TestPeriodesTable::expandOfEmptyWorkspaceIsNotSaved() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.newWorkspace();
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QTest::mouseClick(h.expandButton(), Qt::LeftButton);
    QCOMPARE(h.table().shownRows(), 20);
    // An empty case stays empty: expanding is a matter of display here and must not create
    // something to save.
    QCOMPARE(ws->saveState, SaveState::Empty);
    QVERIFY(f.storedLocalData(ws->id).is_null());
}

void TestPeriodesTable::headerSortsAndMarks() {
    PeriodesFixture f;
    // The rows include two special ones: an end date without a start, and an anniversary alone,
    // which counts as blank when sorting.
    Json rows =
        Json::array({ligne("01/01/2018", "01/01/2019", "B"), ligne("", "", "", "01/03"),
                     ligne("01/01/2010", "01/01/2011", "A"), ligne("", "01/01/2020", "finSeule"),
                     ligne("", ""), ligne("01/01/2014", "01/01/2015", "C")});
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    const int version = f.version(kRef);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // Opening a case marks no column, although its rows are not in order.
    for (const char* colonne : {"type", "debut", "fin", "mois", "echeance", "immat"})
        QCOMPARE(h.sortButton(colonne)->mark(), SortHeaderButton::Mark::None);
    QCOMPARE(h.sortButton("echeance")->text(), u"Échéance"_s);
    QCOMPARE(h.sortButton("debut")->width(), 98);
    QCOMPARE(h.sortButton("debut")->font().capitalization(), QFont::AllUppercase);
    QVERIFY(h.sortButton("debut")->font().bold());

    QTest::mouseClick(h.sortButton("debut"), Qt::LeftButton);
    QCOMPARE(h.sortButton("debut")->mark(), SortHeaderButton::Mark::Asc);
    QCOMPARE(h.sortButton("fin")->mark(), SortHeaderButton::Mark::None);
    // Ascending gives 2010, 2014, 2018, then the row that has an end but no start. The blank rows
    // follow.
    QCOMPARE(h.column("indicatif").mid(0, 6),
             (QStringList{u"A"_s, u"C"_s, u"B"_s, u"finSeule"_s, QString(), QString()}));
    // The row with only an anniversary was above the empty one before the sort and stays above it,
    // so blank rows keep their order.
    QCOMPARE(h.field(4, "echeance")->text(), u"01/03"_s);
    QCOMPARE(f.version(kRef), version + 1);

    QTest::mouseClick(h.sortButton("debut"), Qt::LeftButton);
    QCOMPARE(h.sortButton("debut")->mark(), SortHeaderButton::Mark::Desc);
    // Descending reverses the rows with content, which brings the one without a start to the top.
    // The blank rows stay last in this direction too.
    QCOMPARE(h.column("indicatif").mid(0, 6),
             (QStringList{u"finSeule"_s, u"B"_s, u"C"_s, u"A"_s, QString(), QString()}));
    QCOMPARE(h.column("debut").mid(0, 4),
             (QStringList{QString(), u"01/01/2018"_s, u"01/01/2014"_s, u"01/01/2010"_s}));

    // A row typed afterwards stays where it is; the header keeps its mark.
    PeriodesTableFixture::typeAndLeave(h.field(6, "debut"), u"01/01/2030"_s);
    // The year 2030 would belong near the top of a descending sort, so a row sorted again on
    // commit would not be found here.
    QCOMPARE(h.field(6, "debut")->text(), u"01/01/2030"_s);
    QCOMPARE(h.field(0, "indicatif")->text(), u"finSeule"_s);
    QCOMPARE(h.sortButton("debut")->mark(), SortHeaderButton::Mark::Desc);

    QTest::mouseClick(h.sortButton("mois"), Qt::LeftButton);
    QCOMPARE(h.sortButton("debut")->mark(), SortHeaderButton::Mark::None);
    QCOMPARE(h.sortButton("mois")->mark(), SortHeaderButton::Mark::Asc);
    // The sort column is kept on the case record, not only in the header.
    QCOMPARE(ws->_sortCol, u"mois"_s);
    // Two rows have no count and come first: finSeule and the unlabelled row typed above. B, C and
    // A all last 12 months and keep the order left by the previous sort. Blank rows are still
    // last.
    QCOMPARE(h.column("indicatif").mid(0, 5),
             (QStringList{u"finSeule"_s, QString(), u"B"_s, u"C"_s, u"A"_s}));
}

void TestPeriodesTable::sortCoversAllTwentyRows_data() {
    QTest::addColumn<bool>("expandFirst");
    QTest::newRow("trié puis étendu") << false;
    QTest::newRow("étendu puis trié") << true;
}

void TestPeriodesTable::sortCoversAllTwentyRows() {
    QFETCH(bool, expandFirst);
    PeriodesFixture f;
    Json rows = dated(20);
    // The earliest start lies in a hidden row and the blank row among the visible ones, so a sort
    // limited to the first ten rows would fail at both ends.
    rows[15] = ligne("01/01/2005", "01/01/2006", "premier");
    rows[3] = ligne("", "", "");
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    // Exactly one of the two conditions clicks the button, so both runs end with twenty rows
    // shown.
    if (expandFirst)
        QTest::mouseClick(h.expandButton(), Qt::LeftButton);
    QTest::mouseClick(h.sortButton("debut"), Qt::LeftButton);
    if (!expandFirst)
        QTest::mouseClick(h.expandButton(), Qt::LeftButton);

    QCOMPARE(h.table().shownRows(), 20);
    const QStringList indicatifs = h.column("indicatif");
    QCOMPARE(indicatifs.first(), u"premier"_s);
    // The empty row goes last.
    QCOMPARE(indicatifs.last(), QString());
    QCOMPARE(h.field(19, "debut")->state(), State::Normal);
    QCOMPARE(h.field(0, "debut")->state(), State::Filled);
    // The delete button has to follow the row's new content: row 0 received a period and row 19
    // became blank.
    QVERIFY(h.deleteButton(0)->isVisibleTo(h.row(0)));
    QVERIFY(!h.deleteButton(19)->isVisibleTo(h.row(19)));
    for (int i = 0; i < 20; ++i)
        QVERIFY(h.row(i)->isVisible());
}

void TestPeriodesTable::motoModeHidesPlates() {
    PeriodesFixture f;
    Json rows = dated(20);
    // A plate is stored beforehand, to show that moto mode hides it without erasing it.
    rows[0][rules::periodes::IMMAT] = "AB-123-CD";
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, rows}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QVERIFY(h.sortButton("immat")->isVisible());
    QVERIFY(h.field(0, "immat")->isVisible());

    // Switched while the table is open, so header and fields have to react to the change.
    f.manager().toggleMoto(ws);
    QVERIFY(ws->motoMode);
    QVERIFY(!h.sortButton("immat")->isVisible());
    // Rows shown later follow the mode too.
    QTest::mouseClick(h.expandButton(), Qt::LeftButton);
    for (int i = 0; i < 20; ++i)
        QVERIFY(!h.field(i, "immat")->isVisible());
    // The value is still in the case and, just below, in the saved contract.
    QCOMPARE(stored(ws, 0, "immat"), u"AB-123-CD"_s);
    QCOMPARE(
        text(f.contrat(kRef)["data"][store::workspaceKeys::periodes][0][rules::periodes::IMMAT]),
        u"\"AB-123-CD\""_s);

    f.manager().toggleMoto(ws);
    QVERIFY(h.field(0, "immat")->isVisible());
    // Row 19 was expanded while plates were hidden, and it must show its plate again like the
    // rest.
    QVERIFY(h.field(19, "immat")->isVisible());
    QCOMPARE(h.field(0, "immat")->text(), u"AB-123-CD"_s);
}

void TestPeriodesTable::workspaceWithoutReferenceKeepsRowsInList() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.localWorkspace();
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    PeriodesTableFixture::typeAndLeave(h.field(0, "debut"), u"1/2/24"_s);
    // Without a reference the case is not saved as a contract. Its state is Local and its rows go
    // to the local data read below.
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE(
        text(f.storedLocalData(ws->id)[store::workspaceKeys::periodes][0][rules::periodes::DEBUT]),
        u"\"01/02/2024\""_s);
}

// What is typed in a cell is kept on the case before the cell is left, and a table built for a
// case holding such text (restored after a kill) shows it until the cell commits it.
void TestPeriodesTable::uncommittedCellTextIsKeptAndShownAgain() {
    using store::PeriodesEditor;
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(3)}});
    {
        // The inner block destroys this first table before the second one is built on the same
        // case.
        PeriodesTableFixture h(f, ws->id);
        QVERIFY(h.isActive());
        PeriodesTableFixture::typeInto(h.field(1, "fin"), u"3/4/2"_s);
        // The text is kept exactly as typed, unfinished and not normalised, while the field still
        // has the focus.
        QCOMPARE(PeriodesEditor::draft(*ws, 1, rules::periodes::Champ::Fin).value_or(QString()),
                 u"3/4/2"_s);
        PeriodesTableFixture::leave(h.field(1, "fin"));
        // Leaving the cell ends its draft, whatever the cell then stores.
        QVERIFY(ws->drafts.empty());
    }
    // The draft is put on the case while no table is open, under the key made from row and field,
    // so the next table has to find it when it opens.
    f.manager().keepDraft(ws, PeriodesEditor::draftKey(2, rules::periodes::Champ::Immat),
                          u"AB-1"_s);
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QCOMPARE(h.field(2, "immat")->text(), u"AB-1"_s);
    // Marked as not committed, in the plain look rather than the stored value's, until left.
    QVERIFY(h.field(2, "immat")->isDraft());
    QCOMPARE(h.field(2, "immat")->state(), ui::PeriodeField::State::Normal);
    // The draft concerns one cell; its neighbours in the same row show their stored values.
    QVERIFY(!h.field(2, "debut")->isDraft());
    // Committing replaces the draft: the plate is normalised, the draft is removed from the case
    // and the field takes its normal filled look.
    PeriodesTableFixture::typeAndLeave(h.field(2, "immat"), u"ab-123-cd"_s);
    QCOMPARE(h.field(2, "immat")->text(), u"AB-123-CD"_s);
    QVERIFY(ws->drafts.empty());
    QVERIFY(!h.field(2, "immat")->isDraft());
    QCOMPARE(h.field(2, "immat")->state(), ui::PeriodeField::State::Filled);
}

void TestPeriodesTable::followsReloadedWorkspace() {
    PeriodesFixture f;
    // A second contract is written straight to the store, with one row only, for the open case to
    // load later.
    f.stores().contrats().saveContrat(u"local"_s, u"ZZ999"_s,
                                      Json{{"motoMode", false},
                                           {store::workspaceKeys::periodes,
                                            Json::array({ligne("01/01/2001", "01/01/2002", "Z")})}},
                                      std::nullopt);
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(20)}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());
    QCOMPARE(h.field(0, "indicatif")->text(), u"L0"_s);

    // The reference is given in lower case and must still find ZZ999. The table stays open and
    // follows the case to its new data.
    f.manager().loadByRef(ws, u"zz999"_s);
    QCOMPARE(ws->ref, u"ZZ999"_s);
    QCOMPARE(h.field(0, "indicatif")->text(), u"Z"_s);
    // The loaded contract has one row, so the label L1 of the previous one must be gone.
    QCOMPARE(h.field(1, "indicatif")->text(), QString());
    QCOMPARE(h.mois(0), u"12"_s);
    // The loaded rows are filled up to twenty as well, not only those present when a table opens.
    QCOMPARE(ws->data[store::workspaceKeys::periodes].size(), std::size_t(20));
}

void TestPeriodesTable::rowLayout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("plateHidden");
    QTest::addColumn<QList<int>>("lefts"); // type, start, end, count, due, plate, label
    QTest::addColumn<int>("labelWidth");

    // Each left edge is the previous one plus a width: 28 + 58 = 86, + 98 = 184, + 98 = 282, + 50
    // = 332, + 74 = 406, + 84 = 490. The label takes the rest, 700 - 490 = 210.
    QTest::newRow("auto") << 700 << false << QList<int>{28, 86, 184, 282, 332, 406, 490} << 210;
    // Without the plate's 84 px the label starts at 406 and gets 700 - 406 = 294. The -1 is a
    // placeholder that is not compared.
    QTest::newRow("moto: la plaque ne prend pas de place")
        << 700 << true << QList<int>{28, 86, 184, 282, 332, -1, 406} << 294;
    // The label does not go below 96 px, so the cells then end at 490 + 96 = 586, beyond the width
    // of the row.
    QTest::newRow("plus étroite que la ligne: le libellé garde sa largeur")
        << 400 << false << QList<int>{28, 86, 184, 282, 332, 406, 490} << 96;
    // The table's column of the first window with the default widths: every cell whole.
    QTest::newRow("première fenêtre: chaque cellule entière")
        << 586 << false << QList<int>{28, 86, 184, 282, 332, 406, 490} << 96;
    // The least window leaves the table 418 px inside its card: the cells keep their widths,
    // the count among them, and the plate and the label are reached by scrolling.
    QTest::newRow("plus petite fenêtre: le compte des mois visible")
        << 418 << false << QList<int>{28, 86, 184, 282, 332, 406, 490} << 96;
}

// Where the parts of a row of 32 px stand: the cells one after the other, the fields 26 px high
// and the type 22 px, centred, and the delete button at the right end.
void TestPeriodesTable::rowLayout() {
    QFETCH(int, width);
    QFETCH(bool, plateHidden);
    QFETCH(QList<int>, lefts);
    QFETCH(int, labelWidth);
    using rules::periodes::Champ;
    const ui::PeriodeRowLayout parts = ui::periodeRowLayout(QSize(width, 32), plateHidden);
    QCOMPARE(parts.numero, QRect(0, 0, 28, 32));
    // Centring in 32 px gives the top edges: (32 - 22) / 2 = 5 for the type and (32 - 26) / 2 = 3
    // for the fields.
    QCOMPARE(parts.type, QRect(lefts[0], 5, 58, 22));
    QCOMPARE(parts.field(Champ::Debut), QRect(lefts[1], 3, 98, 26));
    QCOMPARE(parts.field(Champ::Fin), QRect(lefts[2], 3, 98, 26));
    QCOMPARE(parts.mois, QRect(lefts[3], 0, 50, 32));
    QCOMPARE(parts.field(Champ::Echeance), QRect(lefts[4], 3, 74, 26));
    // A hidden plate has a null rectangle, not a zero-width one placed in the row.
    QCOMPARE(parts.field(Champ::Immat), plateHidden ? QRect() : QRect(lefts[5], 3, 84, 26));
    QCOMPARE(parts.field(Champ::Indicatif), QRect(lefts[6], 3, labelWidth, 26));
    // Measured from the right edge of the row and not from the label, so it lies over the end of
    // the label and leaves 4 px free.
    QCOMPARE(parts.clear, QRect(width - 26, 5, 22, 22));
}

void TestPeriodesTable::drawnRowMatchesItsFields_data() {
    QTest::addColumn<Json>("row");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<bool>("moto");
    QTest::addColumn<bool>("dark");

    // Every cell is filled, and the same row serves in light, dark and moto mode.
    const Json full{
        {rules::periodes::TYPE, "auto"},       {rules::periodes::DEBUT, "01/04/2014"},
        {rules::periodes::FIN, "31/03/2015"},  {rules::periodes::ECHEANCE, "01/04"},
        {rules::periodes::IMMAT, "AB-123-CD"}, {rules::periodes::INDICATIF, "Relevé MAA"}};
    // An empty row still has something to draw: its placeholders.
    QTest::newRow("vide: les indications")
        << rules::periodes::ligneParDefaut() << QString() << false << false;
    QTest::newRow("remplie") << full << QString() << false << false;
    QTest::newRow("remplie, sombre") << full << QString() << false << true;
    QTest::newRow("moto: sans plaque") << full << QString() << true << false;
    // The plate is wider than its cell: the cell shows its end, as the field does.
    QTest::newRow("libellé seul") << Json{{rules::periodes::TYPE, "moto"},
                                          {rules::periodes::IMMAT, "WW-888-WW"},
                                          {rules::periodes::INDICATIF, "Relevé 2019-2020"}}
                                  << QString() << false << false;
    QTest::newRow("moto, sombre") << Json{{rules::periodes::TYPE, "moto"},
                                          {rules::periodes::DEBUT, "01/04/2014"}}
                                  << QString() << false << true;
    // A draft is drawn in place of the stored value, before any field exists to hold it.
    QTest::newRow("saisie non validée")
        << rules::periodes::ligneParDefaut() << u"3/4/2"_s << false << false;
}

// Until it is reached, a row draws its cells, its type and its delete cross itself: exactly as
// its fields and buttons then show them.
void TestPeriodesTable::drawnRowMatchesItsFields() {
    QFETCH(Json, row);
    QFETCH(QString, draft);
    QFETCH(bool, moto);
    QFETCH(bool, dark);
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, Json::array({row})}});
    // The mode and the draft are set before the table is built, so that the first drawing already
    // includes them.
    if (moto)
        f.manager().toggleMoto(ws);
    if (!draft.isEmpty())
        f.manager().keepDraft(ws, store::PeriodesEditor::draftKey(0, rules::periodes::Champ::Fin),
                              draft);
    PeriodesTableFixture h(f, ws->id, dark);
    QVERIFY(h.isActive());
    ui::PeriodeRow* drawn = h.row(0);
    // The picture below is only worth comparing if the row has no widgets yet, so that is checked
    // first.
    QVERIFY(!drawn->hasFields());
    QVERIFY(!drawn->findChild<ui::PeriodeTypeButton*>());
    QVERIFY(!drawn->findChild<ui::DeleteRowButton*>());
    // Must be taken before fields() is called, because that call creates the widgets.
    const QImage before = drawn->grab().toImage();
    // Five fields are made even in moto mode, where the plate is merely hidden.
    QCOMPARE(drawn->fields().size(), std::size_t(5));
    QVERIFY(drawn->hasFields());
    QVERIFY(drawn->findChild<ui::PeriodeTypeButton*>());
    QVERIFY(drawn->findChild<ui::DeleteRowButton*>());
    // Compared pixel by pixel: any change to how a field, the type or the cross looks has to be
    // made in the row's own drawing too.
    QCOMPARE(drawn->grab().toImage(), before);
}

// The pointer coming over a row, a press on a drawn cell and Tab from the row before all reach
// real fields.
void TestPeriodesTable::drawnRowBecomesFieldsWhenReached() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        f.workspaceWithRef(kRef, Json{{store::workspaceKeys::periodes, dated(3)}});
    PeriodesTableFixture h(f, ws->id);
    QVERIFY(h.isActive());

    ui::PeriodeRow* pressed = h.row(2);
    // The end date's cell touches the count, so 10 px left of the count falls inside that cell,
    // near its right edge.
    const QPoint inFin = pressed->moisRect().topLeft() + QPoint(-10, pressed->height() / 2);
    QTest::mouseClick(pressed, Qt::LeftButton, Qt::NoModifier, inFin);
    QVERIFY(pressed->hasFields());
    // One press both creates the fields and gives the focus to the one under the pointer.
    QCOMPARE(QApplication::focusWidget(), pressed->field(rules::periodes::Champ::Fin));
    // The press is also passed on to the new field: a click right of "01/01/2021" puts the cursor
    // after its 10 characters.
    QCOMPARE(pressed->field(rules::periodes::Champ::Fin)->cursorPosition(), 10);

    ui::PeriodeRow* pointed = h.row(4);
    QVERIFY(!pointed->hasFields());
    // Sent by hand to a row without content; the pointer coming in is enough, with no press.
    QEnterEvent enter(QPointF(5, 5), pointed->mapToGlobal(QPointF(5, 5)),
                      pointed->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(pointed, &enter);
    QVERIFY(pointed->hasFields());

    // Tab from a row that has fields into one that still draws its cells, and back.
    h.field(5, "indicatif")->setFocus(Qt::TabFocusReason);
    // Asked before any field of row 6 is requested, since requesting fields creates them.
    QVERIFY(!h.row(6)->hasFields());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab cannot stop on a widget that does not exist yet, so the next row must have its fields by
    // the time the focus moves on.
    QCOMPARE(QApplication::focusWidget(), h.row(6)->field(rules::periodes::Champ::Debut));
    QVERIFY(!h.row(8)->hasFields());
    // The first field of row 9, so that one step back has to enter row 8, which still draws
    // itself.
    h.field(9, "debut")->setFocus(Qt::TabFocusReason);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so it is sent in that form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Going backwards enters a row at its last field, the label, and not at its start date.
    QCOMPARE(QApplication::focusWidget(), h.row(8)->field(rules::periodes::Champ::Indicatif));
}

QTEST_MAIN(TestPeriodesTable)
#include "tst_periodes_table.moc"
