/*
 * Checks the look of the history forms by filling them from one stored case, kData, and comparing
 * sizes, palette colours and painted pixels with fixed numbers and the theme's tokens. The form is
 * shown either alone through HistoryFixture or in its column of the case panel through
 * WorkspacePanelFixture. The placement of a claim row and the markup of tips are also checked by
 * calling their functions directly. Tests that show a form build their own fixture, and set the
 * record's data and effective date before the form or panel takes it.
 */
#include "HistoryFixture.h"
#include "WorkspacePanelFixture.h"
#include "store/WorkspaceData.h"
#include "ui/history/HistoryStyle.h"
#include "ui/history/SinistreEntryLayout.h"
#include "ui/workspace/WorkspaceBody.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::WorkspaceRecord;
using H = HistoryFixture;

namespace {

// A busy case: both histories with a withdrawn claim, a car coefficient below what the licence
// allows (red), a motorcycle claim no anniversary could take into account (amber).
const char kData[] = R"({"periodes":[
  {"type":"auto","debut":"01/09/2019","fin":"31/08/2024","echeance":"01/09"},
  {"type":"moto","debut":"01/09/2019","fin":"31/08/2024","echeance":"01/09"}],
 "corrections":{"immatriculation":"AB-123-CD","nom_cg":"Dupont","mode_financement":"Leasing",
  "usage_vehicule":"Professionnel","date_permis":"01/06/2020","date_permis_auto":"01/06/2020",
  "crm_declare":"0.50","nom_souscripteur":"Claire Dupont",
  "sinistres_saisis":[{"type":"Matériel","date":"10/03/2021","resp":"100%"},
   {"type":"Bris de glace","date":"","resp":null,"retire":true}],
  "sinistres_saisis_moto":[{"type":"Corporel","date":"15/07/2023","resp":"50%"}]}})";

WorkspaceRecord* workspace(PeriodesFixture& f, bool moto, bool sansCrm = false) {
    Json data = *parseJson(kData);
    if (sansCrm)
        data[store::workspaceKeys::corrections].erase("crm_declare");
    WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, data);
    ws->dateEffet = rules::DateCivile{2025, 9, 1};
    ws->motoMode = moto;
    return ws;
}

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at.
void grab(QWidget& widget, const QString& name) {
    // Without the variable nothing is written and the tests run the same. QVERIFY returns from
    // this helper alone, so after a failed save the test is marked failed but its caller goes on.
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"_s));
}

// Reads the colour from the palette under the role the widget draws its text with. A colour picked
// only while painting does not show here, which is why the open list is checked pixel by pixel
// instead.
QColor textColour(const QWidget* widget) {
    return widget->palette().color(widget->foregroundRole());
}

} // namespace

// What the forms look like: sizes of the rows, the colours each state takes from the tokens,
// in light and dark mode.
class TestHistoryLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: the one ending in _data runs first and fills the rows, and
    // each QFETCH must use the name and type of one of its columns.
    void look_data();
    void look();
    void inPanel();
    void onlyTheStoredChoiceIsAmber_data();
    void onlyTheStoredChoiceIsAmber();
    void sinistreEntryPlacement_data();
    void sinistreEntryPlacement();
    void sinistreEntryFits_data();
    void sinistreEntryFits();
    void tipMarkupEscapesEachParagraph();
};

void TestHistoryLook::look_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("moto");
    QTest::newRow("voiture, clair") << false << false;
    QTest::newRow("voiture, sombre") << true << false;
    QTest::newRow("moto, clair") << false << true;
    QTest::newRow("moto, sombre") << true << true;
}

void TestHistoryLook::look() {
    QFETCH(bool, dark);
    QFETCH(bool, moto);
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, moto);
    // Declared after f, so it is destroyed before the fixture it was built on.
    H h(f, ws->id, dark);
    QVERIFY(h.isActive());
    const ui::TokenSet& tokens = h.appearance().tokens();
    const QString suffix = (moto ? u"moto"_s : u"auto"_s) + (dark ? u"_sombre"_s : u"_clair"_s);
    ui::ValidationForm& form = h.form();

    // The control starts at 96 px, which leaves that width for the label painted by the row
    // itself.
    ui::ValField* row = form.row("nom_cg");
    QCOMPARE(testing::named<QWidget>(*row, "nom_cg")->x(), 96);
    // The label the row paints names its control for a screen reader.
    QCOMPARE(testing::named<QWidget>(*row, "nom_cg")->accessibleName(), u"Nom carte grise"_s);
    QCOMPARE(row->height(), 28);
    QCOMPARE(testing::named<QWidget>(*row, "nom_cg")->height(), 28);
    // A value typed stands out in amber; a computed one in the accent colour.
    QCOMPARE(textColour(h.input("nom_cg")), tokens[ui::Token::Amber]);
    QCOMPARE(textColour(testing::computedValue(form, ui::ValidationForm::Automobile, false)),
             tokens[ui::Token::Accent]);
    QCOMPARE(textColour(testing::computedValue(form, ui::ValidationForm::Automobile, true)),
             tokens[ui::Token::Amber]);
    // kData holds no "resiliation", so this field stands for one nobody filled in and keeps the
    // plain text colour.
    QCOMPARE(textColour(h.input("resiliation")), tokens[ui::Token::Text]);

    // The badge is red because of the 0.50 declared in kData; another coefficient or licence date
    // there could change its level.
    ui::VigilBadge* badge = form.crmRow(ui::ValidationForm::Automobile)->badge();
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->size(), QSize(14, 14));
    QCOMPARE(badge->vigil()->level, rules::VigilLevel::Red);
    // Just after the label's text.
    QCOMPARE(badge->x() - form.crmRow(ui::ValidationForm::Automobile)->labelRect().right(), 5);
    ui::SinistreSaisieForm* claims = h.claims();
    // Rows count from zero: row 1 is the second car claim of kData, the one stored with "retire"
    // set to true.
    QVERIFY(claims->rowWithdrawn(1));
    QCOMPARE(textColour(claims->withdrawnTag(1)), tokens[ui::Token::Red]);
    grab(h.card(), u"formulaire_"_s + suffix);

    // The car form has no history tabs, so its two data rows end here.
    if (!moto)
        return;
    ui::ValidationMoto* formMoto = h.moto();
    // The form opens on the car history: that tab takes the accent colour and the motorcycle one
    // stays muted until it is clicked.
    QCOMPARE(testing::historyTab(*formMoto, ui::ValidationForm::Automobile)->height(), 26);
    QCOMPARE(textColour(testing::historyTab(*formMoto, ui::ValidationForm::Automobile)),
             tokens[ui::Token::Accent]);
    QCOMPARE(textColour(testing::historyTab(*formMoto, ui::ValidationForm::Moto)),
             tokens[ui::Token::Muted]);
    QTest::mouseClick(testing::historyTab(*formMoto, ui::ValidationForm::Moto), Qt::LeftButton);
    // The highlight may reach the clicked tab some time after the click, so the comparison is
    // retried until it matches or times out.
    QTRY_COMPARE(formMoto->highlight()->geometry(),
                 testing::historyTab(*formMoto, ui::ValidationForm::Moto)->geometry());
    // kData has no "crm_declare_moto", so the field is empty and the warning shows as its
    // placeholder. That text has its own palette role, hence the direct palette read rather than
    // textColour.
    ui::CorrInput* crmMoto = h.input("crm_declare_moto");
    QCOMPARE(crmMoto->look(), ui::CorrInput::Look::Amber);
    QCOMPARE(crmMoto->placeholderText(), u"⚠ 0.00"_s);
    QCOMPARE(crmMoto->palette().color(QPalette::PlaceholderText), tokens[ui::Token::Amber]);
    grab(h.card(), u"formulaire_"_s + suffix + u"_onglet_moto"_s);
}

void TestHistoryLook::onlyTheStoredChoiceIsAmber_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("clair") << false;
    QTest::newRow("sombre") << true;
}

// The open list of "Usage" shows the stored choice in amber, the other choices in plain text.
void TestHistoryLook::onlyTheStoredChoiceIsAmber() {
    QFETCH(bool, dark);
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, false);
    H h(f, ws->id, dark);
    QVERIFY(h.isActive());
    const QColor amber = h.appearance().tokens()[ui::Token::Amber];
    auto* usage = testing::named<QComboBox>(*h.form().row("usage_vehicule"), "usage_vehicule");
    QVERIFY(usage);
    QCOMPARE(usage->currentText(), u"Professionnel"_s);
    usage->showPopup();
    QAbstractItemView* view = usage->view();
    QTRY_VERIFY(view->isVisible());
    // The highlight moved off the stored choice, as the pointer or the arrows move it.
    view->setCurrentIndex(view->model()->index(1, 0));
    QCoreApplication::processEvents();
    // The grab is in device pixels while visualRect counts in logical ones, hence the ratio
    // applied to x and y: at a ratio of 2, logical pixel 10 is read at 20.
    const QImage list = view->viewport()->grab().toImage();
    grab(*view->window(), dark ? u"liste_usage_sombre"_s : u"liste_usage_clair"_s);
    // One pixel close to amber is enough for a row to count. The margin of 8 on each channel
    // absorbs small differences in rendering: a channel of 200 accepts 192 to 208.
    const auto showsAmber = [&](int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor pixel =
                    list.pixelColor(x * list.devicePixelRatio(), y * list.devicePixelRatio());
                if (qAbs(pixel.red() - amber.red()) <= 8 &&
                    qAbs(pixel.green() - amber.green()) <= 8 &&
                    qAbs(pixel.blue() - amber.blue()) <= 8)
                    return true;
            }
        return false;
    };
    // Checked both ways: the stored choice must show amber and the other rows must not show a
    // single such pixel. Moving the view's current row left the combo box's own currentIndex on
    // the stored choice.
    for (int row = 0; row < usage->count(); ++row)
        QVERIFY2(showsAmber(row) == (row == usage->currentIndex()),
                 qPrintable(usage->itemText(row)));
    usage->hidePopup();
}

void TestHistoryLook::inPanel() {
    // The form in its column of the case panel, beside the stand-ins of the other columns.
    WorkspacePanelFixture f;
    // Set before showPanel, like the data and the date below, so that the panel is shown with the
    // real history form.
    f.colonnes.history = ui::historyFormFactory(f.appearance(), f.manager(), f.stores().config());
    WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s);
    ws->data = parseJson(kData).value_or(Json());
    ws->dateEffet = rules::DateCivile{2025, 9, 1};
    ui::WorkspacePanel* panel = f.showPanel(*ws);
    QWidget* history = panel->body()->column(ui::WorkspaceBody::History);
    const auto* form = f.find<ui::ValidationForm>("validationAuto");
    QVERIFY(form && form->isVisible());
    // The whole form fits its column at the window's size.
    QVERIFY(form->width() <= history->width());
    // A form squeezed to fit would pass the check above, so the input must also keep a usable
    // width.
    QVERIFY(testing::named<QWidget>(*form->row("nom_cg"), "nom_cg")->width() > 100);
    grab(f.window(), u"panneau_auto_clair"_s);
}

void TestHistoryLook::sinistreEntryPlacement_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("respWidth");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<int>("typeWidth");
    QTest::addColumn<int>("dateWidth");
    // Type ≥ 72, date 82 to 100, responsibility 64, buttons 28, 4 px between lines.
    QTest::newRow("large : date à son maximum") << 500 << 64 << false << 280 << 100;
    // Responsibility and two buttons take 64 + 56 = 120, leaving 154, exactly the least widths 72
    // + 82.
    QTest::newRow("juste assez") << 274 << 64 << false << 72 << 82;
    // With 153 left the fixed part goes to a second line, and the whole 273 is shared as 173 +
    // 100.
    QTest::newRow("un pixel de moins") << 273 << 64 << true << 173 << 100;
    // No responsibility: the buttons alone take 56, and 210 leaves the same 154.
    QTest::newRow("sans responsabilité") << 210 << 0 << false << 72 << 82;
    // A date at its maximum of 100 would leave the type 60, under its least 72, so the date falls
    // back to 82.
    QTest::newRow("étroit") << 160 << 64 << true << 78 << 82;
}

void TestHistoryLook::sinistreEntryPlacement() {
    QFETCH(int, width);
    QFETCH(int, respWidth);
    QFETCH(bool, wrapped);
    QFETCH(int, typeWidth);
    QFETCH(int, dateWidth);
    // The order matters: least type width, least and greatest date widths, responsibility, button,
    // gap between lines.
    const ui::SinistreEntrySizes sizes{72, 82, 100, respWidth, 28, 4};
    const ui::SinistreEntryPlacement p = ui::placeSinistreEntry(width, sizes);
    QCOMPARE(p.wrapped, wrapped);
    QCOMPARE(p.type, QRect(0, 0, typeWidth, 28));
    QCOMPARE(p.date, QRect(typeWidth, 0, dateWidth, 28));
    // The fixed part ends at the right edge, on the first line or below it.
    const int top = wrapped ? 32 : 0;
    // At 500 the buttons start at 472 and 444 and the responsibility at 380, just where the date
    // ends (280 + 100).
    QCOMPARE(p.withdraw, QRect(width - 28, top, 28, 28));
    // QRect::right() is the last pixel inside the rectangle, so the + 1 means the two buttons
    // touch without overlapping.
    QCOMPARE(p.add.right() + 1, p.withdraw.left());
    QCOMPARE(p.resp, QRect(width - 56 - respWidth, top, respWidth, 28));
    QCOMPARE(p.height, top + 28);
}

void TestHistoryLook::sinistreEntryFits_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("withResp");
    // Keyboard steps of the separator from the default widths: the narrowest history column up
    // to one that holds the whole row on one line.
    for (const int steps : {-40, 0, 20})
        for (const bool withResp : {false, true})
            QTest::addRow("%d pas%s", steps, withResp ? ", responsabilité" : "")
                << steps << withResp;
}

// Resizes the history column as the keyboard would, then checks that the visible controls of the
// claim entry are whole, no narrower than their minimum and clear of each other.
void TestHistoryLook::sinistreEntryFits() {
    QFETCH(int, steps);
    QFETCH(bool, withResp);
    WorkspacePanelFixture f;
    f.colonnes.history = ui::historyFormFactory(f.appearance(), f.manager(), f.stores().config());
    WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s);
    ws->data = parseJson(kData).value_or(Json());
    ws->dateEffet = rules::DateCivile{2025, 9, 1};
    ui::WorkspacePanel* panel = f.showPanel(*ws);
    // Pixels for one unit of column width, taken once before the separator moves.
    const double ppu = panel->body()->width() / ui::kWidthSum;
    for (int i = 0; i < std::abs(steps); ++i)
        f.largeurs().redimClavier(ui::SeparatorKey::History,
                                  steps < 0 ? Qt::Key_Left : Qt::Key_Right, ppu);
    auto* history = panel->body()->column(ui::WorkspaceBody::History)->findChild<QScrollArea*>();
    QVERIFY(history);
    auto* claims = f.find<ui::SinistreSaisieForm>("sinistres_sinistres_saisis");
    QVERIFY(claims && claims->isVisible());
    // Choosing this type is what brings up the responsibility control; otherwise it stays hidden,
    // as the check below confirms.
    if (withResp)
        testing::named<QComboBox>(*claims, "sinistreType")
            ->setCurrentIndex(
                testing::named<QComboBox>(*claims, "sinistreType")->findText(u"Matériel"_s));
    // Delivers the posted layout requests now, so the positions measured below are those of the
    // new widths.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(testing::named<QComboBox>(*claims, "sinistreResp")->isVisible(), withResp);
    grab(*panel->body()->column(ui::WorkspaceBody::History),
         u"sinistres_%1pas%2"_s.arg(steps).arg(withResp ? u"_resp"_s : QString()));
    // What the column can show: its content, scrolled sideways when wider than the column.
    QWidget* content = history->widget();
    // When positive, the scroll bar's range must cover the excess, or part of the form could not
    // be reached.
    const int overflow = content->width() - history->viewport()->width();
    if (overflow > 0)
        QVERIFY(history->horizontalScrollBar()->isVisible() &&
                history->horizontalScrollBar()->maximum() >= overflow);
    // The bounds are those of the scrolled content, not of the viewport: a control may lie out of
    // view as long as scrolling reaches it.
    const QRect seen = content->rect();
    QList<QRect> taken;
    for (QWidget* control :
         {static_cast<QWidget*>(testing::named<QComboBox>(*claims, "sinistreType")),
          static_cast<QWidget*>(testing::named<ui::CommitField>(*claims, "sinistreDate")),
          static_cast<QWidget*>(testing::named<QComboBox>(*claims, "sinistreResp")),
          static_cast<QWidget*>(claims->addButton()),
          static_cast<QWidget*>(testing::named<QPushButton>(*claims, "sinistreDeclarer"))}) {
        // A hidden responsibility control takes no room, and its leftover geometry could seem to
        // overlap the others.
        if (!control->isVisible())
            continue;
        // Positions are relative to each control's parent, so they are mapped to the content
        // before being compared.
        const QRect place(control->mapTo(content, QPoint(0, 0)), control->size());
        // Whole, and apart from the others.
        QVERIFY2(place.left() >= seen.left() && place.right() <= seen.right(),
                 qPrintable(control->objectName()));
        QVERIFY(place.width() >= control->minimumWidth());
        for (const QRect& other : taken)
            QVERIFY2(!other.intersects(place), qPrintable(control->objectName()));
        taken << place;
    }
}

// A blank line separates paragraphs, and each is escaped before it is wrapped, so text that looks
// like markup is shown as typed. An entity already in the text has its ampersand escaped again;
// the apostrophe stays as it is.
void TestHistoryLook::tipMarkupEscapesEachParagraph() {
    QCOMPARE(ui::historyStyle::tipMarkup(u"<b>\"Tom & Jerry\"</b> l'an\n\n&lt;"_s),
             u"<p>&lt;b&gt;&quot;Tom &amp; Jerry&quot;&lt;/b&gt; l'an</p><p>&amp;lt;</p>"_s);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestHistoryLook)
#include "tst_history_look.moc"
