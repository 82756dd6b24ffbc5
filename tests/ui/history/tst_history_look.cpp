#include "CaseFixture.h"
#include "HistoryHarness.h"
#include "ui/workspace/WorkspaceBody.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::WorkspaceRecord;
using H = HistoryHarness;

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

WorkspaceRecord* dossier(PeriodesFixture& f, bool moto, bool sansCrm = false) {
    Json data = *parseJson(kData);
    if (sansCrm)
        data["corrections"].erase("crm_declare");
    WorkspaceRecord* ws = f.caseWithRef(u"AB123"_s, data);
    ws->dateEffet = rules::DateCivile{2025, 9, 1};
    ws->motoMode = moto;
    return ws;
}

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at.
void grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"_s));
}

QColor textColour(const QWidget* widget) {
    return widget->palette().color(widget->foregroundRole());
}

} // namespace

// What the forms look like: sizes of the rows, the colours each state takes from the tokens,
// in light and dark mode.
class TestHistoryLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void look_data();
    void look();
    void inPanel();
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
    WorkspaceRecord* ws = dossier(f, moto);
    H h(f, ws->id, dark);
    QVERIFY(h.isActive());
    const ui::TokenSet& tokens = h.appearance().tokens();
    const QString suffix = (moto ? u"moto"_s : u"auto"_s) + (dark ? u"_sombre"_s : u"_clair"_s);
    ui::ValidationForm& form = h.form();

    ui::ValField* row = form.row("nom_cg");
    QCOMPARE(row->label()->parentWidget()->width(), 96);
    QCOMPARE(row->height(), 28);
    QCOMPARE(row->control()->height(), 28);
    // A value typed stands out in amber; a computed one in the accent colour.
    QCOMPARE(textColour(h.input("nom_cg")), tokens[ui::Token::Amber]);
    QCOMPARE(textColour(form.mois(ui::ValidationForm::Automobile)), tokens[ui::Token::Accent]);
    QCOMPARE(textColour(form.interruption(ui::ValidationForm::Automobile)),
             tokens[ui::Token::Amber]);
    QCOMPARE(textColour(h.input("resiliation")), tokens[ui::Token::Text]);

    ui::VigilBadge* badge = form.crmRow(ui::ValidationForm::Automobile)->badge();
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->size(), QSize(14, 14));
    QCOMPARE(badge->vigil()->level, rules::VigilLevel::Red);
    // Just after the label's text.
    QCOMPARE(badge->x() - form.crmRow(ui::ValidationForm::Automobile)->label()->geometry().right(),
             5);
    ui::SinistreSaisieForm* claims = h.claims();
    QVERIFY(claims->rowWithdrawn(1));
    QCOMPARE(textColour(claims->findChildren<QLabel*>(u"tagRetire"_s).at(1)),
             tokens[ui::Token::Red]);
    grab(h.card(), u"formulaire_"_s + suffix);

    if (!moto)
        return;
    ui::ValidationMoto* formMoto = h.moto();
    QCOMPARE(formMoto->tabButton(ui::ValidationForm::Automobile)->height(), 26);
    QCOMPARE(textColour(formMoto->tabButton(ui::ValidationForm::Automobile)),
             tokens[ui::Token::Accent]);
    QCOMPARE(textColour(formMoto->tabButton(ui::ValidationForm::Moto)), tokens[ui::Token::Muted]);
    QTest::mouseClick(formMoto->tabButton(ui::ValidationForm::Moto), Qt::LeftButton);
    QTRY_COMPARE(formMoto->highlight()->geometry(),
                 formMoto->tabButton(ui::ValidationForm::Moto)->geometry());
    ui::CorrInput* crmMoto = h.input("crm_declare_moto");
    QCOMPARE(crmMoto->look(), ui::CorrInput::Look::Amber);
    QCOMPARE(crmMoto->placeholderText(), u"⚠ 0.00"_s);
    QCOMPARE(crmMoto->palette().color(QPalette::PlaceholderText), tokens[ui::Token::Amber]);
    grab(h.card(), u"formulaire_"_s + suffix + u"_onglet_moto"_s);
}

void TestHistoryLook::inPanel() {
    // The form in its column of the case panel, beside the stand-ins of the other columns.
    CaseFixture f;
    f.colonnes.history = ui::historyFormFactory(f.appearance(), f.manager(), f.stores().config());
    WorkspaceRecord* ws = f.dossierAvecReference(u"AB123"_s);
    ws->data = parseJson(kData).value_or(Json());
    ws->dateEffet = rules::DateCivile{2025, 9, 1};
    ui::WorkspacePanel* panel = f.showPanel(*ws);
    QWidget* history = panel->body()->column(ui::WorkspaceBody::History);
    const auto* form = f.find<ui::ValidationForm>("validationAuto");
    QVERIFY(form && form->isVisible());
    // The whole form fits its column at the window's size.
    QVERIFY(form->width() <= history->width());
    QVERIFY(form->row("nom_cg")->control()->width() > 100);
    grab(f.window(), u"panneau_auto_clair"_s);
}

QTEST_MAIN(TestHistoryLook)
#include "tst_history_look.moc"
