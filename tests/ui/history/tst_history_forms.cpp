/*
 * Drives the car and motorcycle history forms with key presses and clicks, then checks both the
 * case's record and what the widgets show. A case is prepared first, with its rows, values, effect
 * date and mode, because the form is built from it and the mode decides which form that is. Edits
 * go straight into the record's corrections and, for a case with a reference, into the saved
 * contract. Changes made outside the form reach it through the manager or the configuration store.
 * Stored values are compared as compact JSON text, so quotes and key order count.
 */
#include "HistoryFixture.h"
#include "WorkspacePanelFixture.h"
#include "rules/CorrectionsCles.h"
#include "session/PeriodesEditor.h"
#include "store/WorkspaceData.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::WorkspaceRecord;
using H = HistoryFixture;

namespace {

// The reference under which saved contracts are read back; a case from newWorkspace() has none.
const QString kRef = u"AB123"_s;

// Text that does not parse gives a null value and no error, so a slip in a literal shows up as a
// case without rows or values.
Json json(const QString& text) {
    return parseJson(text.toStdString()).value_or(Json());
}

// A string keeps its JSON quotes, which is why expected values are written as "0.85" with the
// quotes included.
QString text(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}

// "null" means that the case has no corrections at all, as opposed to "{}" for an empty set.
QString corrections(const WorkspaceRecord* ws) {
    const auto it = ws->data.find(store::workspaceKeys::corrections);
    return it == ws->data.end() ? u"null"_s : text(*it);
}

// A case under kRef holding these rows and form values, with its effect date and mode.
WorkspaceRecord* workspace(PeriodesFixture& f, const QString& periodes, const QString& valeurs,
                           std::optional<rules::DateCivile> effet = rules::DateCivile{2025, 3, 1},
                           bool moto = false) {
    Json data = Json::object();
    data[store::workspaceKeys::periodes] = json(periodes);
    data[store::workspaceKeys::corrections] = json(valeurs);
    WorkspaceRecord* ws = f.workspaceWithRef(kRef, data);
    // Set directly on the record, with no markDirty(), so nobody is told: call this before the
    // form is built.
    ws->dateEffet = effet;
    ws->motoMode = moto;
    return ws;
}

// Example A of the coverage rules.
const QString kLignesA = uR"([{"type":"auto","debut":"15/01/2021","fin":"14/06/2023"},
    {"type":"auto","debut":"20/06/2023","fin":"31/12/2024"}])"_s;
// A 50 % claim that the row's last anniversary could not take into account.
const QString kLigneD =
    uR"([{"type":"auto","debut":"01/09/2019","fin":"31/08/2024","echeance":"01/09"}])"_s;
// 15/07/2023 is 48 days before 01/09/2023, the last anniversary inside a row that ends on
// 31/08/2024.
const QString kSinistreD = uR"([{"type":"Corporel","date":"15/07/2023","resp":"50%"}])"_s;

} // namespace

// The history forms driven through their widgets: what typing and leaving store, how warnings
// show, the toggle, the claims, the computed rows following every change, the motorcycle tabs
// and mode, and the keyboard.
class TestHistoryForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingAndLeaving_data();
    void typingAndLeaving();
    void warnings_data();
    void warnings();
    void leasingToggles();
    void choiceStoredAndCleared();
    void usageChoosesTheScale();
    void claims_data();
    void claims();
    void removeClaimKeepsKeyboardInTable();
    void computedRowsFollowEveryChange();
    void warningShownOnceTheFormIsUp();
    void choiceFromOpenedList();
    void periodEditOfWorkspaceWithoutReference();
    void motoTabsRememberedNotSaved();
    void switchingToMotoKeepsValues();
    void tabRunsDownTheForm();
};

// The last two columns hold the stored JSON, quotes included, or "absent" when the key is not
// there. They differ where leaving the field rewrites what was typed.
void TestHistoryForms::typingAndLeaving_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("afterLeaving");

    // Stored as typed at first; on leaving, day and month are padded and the year 24 becomes 2024.
    QTest::newRow("date 1/2/24") << u"date_permis"_s << u"1/2/24"_s << uR"("1/2/24")"_s
                                 << uR"("01/02/2024")"_s;
    // January has no 32nd: what cannot be read as a date is kept as typed, not dropped.
    QTest::newRow("date 32/01/2024 gardée")
        << u"date_naissance"_s << u"32/01/2024"_s << uR"("32/01/2024")"_s << uR"("32/01/2024")"_s;
    // Without a decimal mark the number counts as hundredths: 85 gives 0.85.
    QTest::newRow("CRM 85") << u"crm_declare"_s << u"85"_s << uR"("85")"_s << uR"("0.85")"_s;
    // Same rule at its low end: 1 gives 0.01, not 1.00.
    QTest::newRow("CRM 1") << u"crm_declare"_s << u"1"_s << uR"("1")"_s << uR"("0.01")"_s;
    QTest::newRow("plaque") << u"immatriculation"_s << u"ab 123 cd"_s << uR"("ab 123 cd")"_s
                            << uR"("AB-123-CD")"_s;
    // The case starts with "Dupont" under this key, so "absent" shows that blanks remove a stored
    // value.
    QTest::newRow("espaces seuls") << u"nom_cg"_s << u"   "_s << u"absent"_s << u"absent"_s;
}

void TestHistoryForms::typingAndLeaving() {
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, whileTyping);
    QFETCH(QString, afterLeaving);
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, uR"({"nom_cg":"Dupont"})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    // Keeps the key's bytes alive for the whole test, as the calls below take a plain char
    // pointer.
    const QByteArray cle = key.toLatin1();
    ui::CorrInput* input = h.input(cle.constData());
    // Reads the record anew at each call, so it can be compared before and after leaving.
    const auto stored = [&] {
        const Json& c = ws->data[store::workspaceKeys::corrections];
        return c.contains(cle.constData()) ? text(c[cle.constData()]) : u"absent"_s;
    };

    H::typeInto(input, typed);
    QCOMPARE(stored(), whileTyping);
    // Saved at every keystroke, not after a delay.
    QCOMPARE(text(f.contrat(kRef)["data"][store::workspaceKeys::corrections]), corrections(ws));
    // Tab ends the edit and brings on the rewriting; the rewritten value has to reach the saved
    // contract too.
    H::leave(input);
    QCOMPARE(stored(), afterLeaving);
    QCOMPARE(text(f.contrat(kRef)["data"][store::workspaceKeys::corrections]), corrections(ws));
    const bool filled = afterLeaving != u"absent"_s;
    // Strips the two JSON quotes to get the text of the field. When nothing is stored the field
    // still shows the blanks as typed.
    QCOMPARE(input->text(), filled ? afterLeaving.mid(1, afterLeaving.size() - 2) : typed);
    QCOMPARE(input->look(), filled ? ui::CorrInput::Look::Value : ui::CorrInput::Look::Plain);
}

// Each row sets up a history and the values beside it, then says how the coefficient field and its
// badge must look. Every one of them is judged at the effect date of 1 September 2025.
void TestHistoryForms::warnings_data() {
    QTest::addColumn<QString>("periodes");
    QTest::addColumn<QString>("valeurs");
    QTest::addColumn<ui::CorrInput::Look>("look");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("badge"); // level shown, "" when hidden
    QTest::addColumn<int>("paragraphs");

    using Look = ui::CorrInput::Look;
    // A JSON member without its braces; each row below puts it in an object, alone or after other
    // values.
    const QString sinistre = uR"("sinistres_saisis":)"_s + kSinistreD;
    // With the coefficient empty the warning shows in the field as well, as an amber hint with a
    // sign.
    QTest::newRow("CRM vide, sinistre non pris en compte")
        << kLigneD << u"{"_s + sinistre + u'}' << Look::Amber << u"⚠ 0.00"_s << u"amber"_s << 1;
    // Once a coefficient is typed the field looks ordinary and the warning is left to the badge.
    QTest::newRow("CRM saisi: le badge seul")
        << kLigneD << uR"({"crm_declare":"0.90",)"_s + sinistre + u'}' << Look::Value << u"0.00"_s
        << u"amber"_s << 1;
    // Two warnings of different levels share one badge: it takes the red level and its tooltip
    // holds both texts.
    QTest::newRow("rouge et ambre, deux paragraphes")
        << kLigneD << uR"({"crm_declare":"0.64","date_permis":"15/06/2015",)"_s + sinistre + u'}'
        << Look::Value << u"0.00"_s << u"red"_s << 2;
    QTest::newRow("sans avertissement")
        << kLignesA << uR"({"crm_declare":"0.64","date_permis":"15/06/2015"})"_s << Look::Value
        << u"0.00"_s << QString() << 0;
}

void TestHistoryForms::warnings() {
    QFETCH(QString, periodes);
    QFETCH(QString, valeurs);
    QFETCH(ui::CorrInput::Look, look);
    QFETCH(QString, placeholder);
    QFETCH(QString, badge);
    QFETCH(int, paragraphs);
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, periodes, valeurs, rules::DateCivile{2025, 9, 1});
    H h(f, ws->id);
    // Visibility is checked below, and a widget counts as visible only once its window is shown.
    QVERIFY(h.isActive());
    ui::CorrInput* crm = h.input("crm_declare");
    ui::VigilBadge* shown = h.form().crmRow(ui::ValidationForm::Automobile)->badge();

    QCOMPARE(crm->look(), look);
    QCOMPARE(crm->placeholderText(), placeholder);
    QCOMPARE(shown->isVisible(), !badge.isEmpty());
    // A hidden badge has no warning to look into, so the checks that dereference it stop here.
    if (badge.isEmpty())
        return;
    QCOMPARE(rules::vigilLevelText(shown->vigil()->level), badge);
    // Each warning is one HTML paragraph of the tooltip, so counting the tags counts the warnings.
    QCOMPARE(shown->toolTip().count(u"<p>"_s), paragraphs);
    // The claim is named in every row that shows a badge, the red one included.
    QVERIFY(shown->toolTip().contains(u"Sinistre Corp 50% du 15/07/2023"_s));
    QCOMPARE(shown->cursor().shape(), Qt::WhatsThisCursor);
    if (look == ui::CorrInput::Look::Amber)
        QCOMPARE(crm->palette().color(QPalette::PlaceholderText),
                 h.appearance().color(ui::Token::Amber));
}

void TestHistoryForms::leasingToggles() {
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, u"{}"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    auto* tri = h.form().row("mode_financement")->findChild<ui::TriButtons*>();
    QPushButton* leasing = tri->button(0);
    QCOMPARE(leasing->text(), u"Leasing"_s);

    // A second click on the chosen button takes the choice back and removes its key, instead of
    // storing an empty value. The loop ends with Leasing on, so that Space below has something to
    // turn off.
    for (const bool active : {true, false, true}) {
        QTest::mouseClick(leasing, Qt::LeftButton);
        QCOMPARE(corrections(ws), active ? uR"({"mode_financement":"Leasing"})"_s : u"{}"_s);
        QCOMPARE(leasing->property("actif").toBool(), active);
    }
    // The keyboard toggles it too.
    leasing->setFocus(Qt::TabFocusReason);
    QTest::keyClick(leasing, Qt::Key_Space);
    QCOMPARE(corrections(ws), u"{}"_s);
}

void TestHistoryForms::choiceStoredAndCleared() {
    PeriodesFixture f;
    // "Marsien" is in none of the choices, as an older or imported value might be.
    WorkspaceRecord* ws = workspace(f, u"[]"_s, uR"({"origine_permis":"Marsien"})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    auto* usage = h.form().row("usage_vehicule")->findChild<ui::CorrSelect*>();
    auto* origine = h.form().row("origine_permis")->findChild<ui::CorrSelect*>();
    QCOMPARE(usage->itemText(0), u"—"_s);
    // A stored value outside the list is shown as it is.
    QCOMPARE(origine->currentText(), u"Marsien"_s);
    QCOMPARE(origine->property("rempli").toBool(), true);

    // The keyboard steps through the closed list one item at a time, so choices in between are
    // passed on the way; only the last one counts.
    H::choose(usage, u"Professionnel"_s);
    QCOMPARE(
        text(ws->data[store::workspaceKeys::corrections][rules::correctionKeys::usageVehicule]),
        uR"("Professionnel")"_s);
    QCOMPARE(usage->property("rempli").toBool(), true);
    H::choose(usage, u"—"_s);
    // The dash is the empty choice: it removes the key and is not stored itself.
    QVERIFY(!ws->data[store::workspaceKeys::corrections].contains(
        rules::correctionKeys::usageVehicule));
    QCOMPARE(usage->property("rempli").toBool(), false);
}

// The lowest coefficient allowed depends on the use of the vehicle. Taking off 5 % a year, cut to
// two decimals, gives 0.95, 0.90, 0.85, 0.80, 0.76, 0.72 after six years; taking off 7 % gives
// 0.93, 0.86, 0.79, 0.73, 0.67, 0.62. So 0.62 is too low on the first scale and just right on the
// second.
void TestHistoryForms::usageChoosesTheScale() {
    PeriodesFixture f;
    // 6 complete years: 0.62 is reachable only for a vehicle used for all journeys.
    WorkspaceRecord* ws =
        workspace(f, u"[]"_s, uR"({"date_permis":"01/01/2019","crm_declare":"0.62"})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    auto* usage = h.form().row("usage_vehicule")->findChild<ui::CorrSelect*>();
    ui::VigilBadge* badge = h.form().crmRow(ui::ValidationForm::Automobile)->badge();
    // With no use chosen the 5 % scale applies, so the badge is there from the start.
    QVERIFY(badge->isVisible());
    H::choose(usage, u"Tous déplacements"_s);
    QVERIFY(badge->isHidden());
    H::choose(usage, u"Professionnel"_s);
    QVERIFY(badge->isVisible());
    // Back on the first scale, the title names its value for six years.
    QVERIFY(badge->vigil()->title.endsWith(u"atteignable 0,72."_s));
}

// A fourth entry, where there is one, is a type chosen after the responsibility. An empty row
// means that the button must refuse the entry.
void TestHistoryForms::claims_data() {
    QTest::addColumn<QStringList>("entry"); // type, date, resp chosen before each button
    QTest::addColumn<QString>("button");    // "+" or "−"
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("withdrawn");

    // Theft carries no responsibility: the 50 % chosen for the earlier type is dropped and null is
    // stored.
    QTest::newRow("Vol après 50 %: sans responsabilité")
        << QStringList{u"Matériel"_s, u"1/2/24"_s, u"50%"_s, u"Vol"_s} << u"+"_s
        << uR"([{"type":"Vol","date":"01/02/2024","resp":null}])"_s
        << QStringList{u"Vol"_s, u"01/02/2024"_s, u"—"_s} << false;
    // A missing date is stored as an empty string and a missing responsibility as null; both show
    // as a dash.
    QTest::newRow("Matériel seul: deux tirets")
        << QStringList{u"Matériel"_s, QString(), QString()} << u"+"_s
        << uR"([{"type":"Matériel","date":"","resp":null}])"_s
        << QStringList{u"Matériel"_s, u"—"_s, u"—"_s} << false;
    // Text that is no date is accepted and kept as it is.
    QTest::newRow("Corporel 100 %") << QStringList{u"Corporel"_s, u"texte"_s, u"100%"_s} << u"+"_s
                                    << uR"([{"type":"Corporel","date":"texte","resp":"100%"}])"_s
                                    << QStringList{u"Corporel"_s, u"texte"_s, u"100%"_s} << false;
    // A claim to withdraw is stored without its date, even when one was typed, and is marked by
    // "retire".
    QTest::newRow("− avec une date: retirée sans date")
        << QStringList{u"Matériel"_s, u"01/02/2024"_s, u"0%"_s} << u"−"_s
        << uR"([{"type":"Matériel","date":"","resp":"0%","retire":true}])"_s
        << QStringList{u"Matériel à retirer"_s, u"—"_s, u"0%"_s} << true;
    QTest::newRow("sans type: rien") << QStringList{QString(), u"01/02/2024"_s, QString()} << u"+"_s
                                     << u"absent"_s << QStringList() << false;
}

void TestHistoryForms::claims() {
    QFETCH(QStringList, entry);
    QFETCH(QString, button);
    QFETCH(QString, stored);
    QFETCH(QStringList, row);
    QFETCH(bool, withdrawn);
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, u"{}"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    ui::SinistreSaisieForm* claims = h.claims();
    QVERIFY(testing::named<QWidget>(*claims, "tableSinistres")->isHidden());

    if (!entry[0].isEmpty())
        H::choose(testing::named<QComboBox>(*claims, "sinistreType"), entry[0]);
    // Responsibility can be chosen only for these two types; the list is hidden for the others and
    // while no type is chosen.
    QCOMPARE(testing::named<QComboBox>(*claims, "sinistreResp")->isVisible(),
             entry[0] == u"Matériel" || entry[0] == u"Corporel");
    if (!entry[1].isEmpty()) {
        // Leaving the field is what turns 1/2/24 into 01/02/2024, so it comes before the button.
        H::typeInto(testing::named<ui::CommitField>(*claims, "sinistreDate"), entry[1]);
        H::leave(testing::named<ui::CommitField>(*claims, "sinistreDate"));
    }
    if (!entry[2].isEmpty())
        H::choose(testing::named<QComboBox>(*claims, "sinistreResp"), entry[2]);
    // Changing the type now must hide the responsibility already chosen, and the stored claim must
    // not carry it.
    if (entry.size() > 3) {
        H::choose(testing::named<QComboBox>(*claims, "sinistreType"), entry[3]);
        QVERIFY(testing::named<QComboBox>(*claims, "sinistreResp")->isHidden());
    }
    // The add button has an accessor; the one that declares a withdrawal is found by its object
    // name.
    QTest::mouseClick(button == u"+" ? claims->addButton()
                                     : testing::named<QPushButton>(*claims, "sinistreDeclarer"),
                      Qt::LeftButton);

    const Json& c = ws->data[store::workspaceKeys::corrections];
    QCOMPARE(c.contains(rules::correctionKeys::sinistresSaisis)
                 ? text(c[rules::correctionKeys::sinistresSaisis])
                 : u"absent"_s,
             stored);
    // A refused entry stores nothing and is not emptied either: the date stays, so the user only
    // has to add the type.
    if (row.isEmpty()) {
        QVERIFY(testing::named<QWidget>(*claims, "tableSinistres")->isHidden());
        QCOMPARE(testing::named<ui::CommitField>(*claims, "sinistreDate")->text(), entry[1]);
        return;
    }
    QVERIFY(testing::named<QWidget>(*claims, "tableSinistres")->isVisible());
    QCOMPARE(claims->rowTexts(0), row);
    QCOMPARE(claims->rowWithdrawn(0), withdrawn);
    // The entry row is emptied, and nothing of it is saved.
    QCOMPARE(testing::named<QComboBox>(*claims, "sinistreType")->currentIndex(), 0);
    QCOMPARE(testing::named<ui::CommitField>(*claims, "sinistreDate")->text(), QString());
    QCOMPARE(testing::named<QComboBox>(*claims, "sinistreResp")->currentIndex(), 0);
    QVERIFY(testing::named<QComboBox>(*claims, "sinistreResp")->isHidden());
}

// Removing a row destroys the button that has the focus, so the form has to pass the focus on each
// time or the keyboard user loses their place.
void TestHistoryForms::removeClaimKeepsKeyboardInTable() {
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, uR"({"sinistres_saisis":[{"type":"Vol","date":""},
        {"type":"Incendie","date":"02/02/2022"}]})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    ui::SinistreSaisieForm* claims = h.claims();
    QCOMPARE(claims->rowCount(), 2);

    claims->removeButton(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(claims->removeButton(0), Qt::Key_Space);
    // The remaining claim is stored exactly as it was: no "resp" is added, though its row shows a
    // dash for it.
    QCOMPARE(
        text(ws->data[store::workspaceKeys::corrections][rules::correctionKeys::sinistresSaisis]),
        uR"([{"type":"Incendie","date":"02/02/2022"}])"_s);
    QCOMPARE(claims->rowTexts(0), (QStringList{u"Incendie"_s, u"02/02/2022"_s, u"—"_s}));
    // Index 0 is now the button of the claim that moved up.
    QVERIFY(claims->removeButton(0)->hasFocus());
    QTest::keyClick(claims->removeButton(0), Qt::Key_Space);
    QVERIFY(testing::named<QWidget>(*claims, "tableSinistres")->isHidden());
    // With the last row gone the table is hidden, so the focus goes to the entry row's first
    // field.
    QVERIFY(testing::named<QComboBox>(*claims, "sinistreType")->hasFocus());
}

// Changes one input after another, the effect date, the licence, the coefficient and a setting,
// and checks after each that the form has followed without being rebuilt.
void TestHistoryForms::computedRowsFollowEveryChange() {
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, kLignesA, uR"({"crm_declare":"0.64"})"_s, std::nullopt);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    ui::FriseValResult* mois =
        testing::computedValue(h.form(), ui::ValidationForm::Automobile, false);
    ui::FriseValResult* interruption =
        testing::computedValue(h.form(), ui::ValidationForm::Automobile, true);
    ui::VigilBadge* badge = h.form().crmRow(ui::ValidationForm::Automobile)->badge();
    // Reads both boxes at each call, so one comparison covers the pair.
    const auto shown = [&] { return QStringList{mois->text(), interruption->text()}; };
    // Without an effect date there is no window to count in, so both show a dash.
    QCOMPARE(shown(), (QStringList{u"—"_s, u"—"_s}));
    QCOMPARE(mois->property("etat").toString(), u"vide"_s);

    // The effect date, as the header sets it.
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    // Changing the record tells nobody; this call is what makes the form compute again.
    f.manager().markDirty(ws, store::WorkspaceSection::DateEffet);
    // The window is the 36 months from 01/03/2022 to 01/03/2025. Cover stops on 31/12/2024, which
    // leaves 2 months of interruption and 34 insured; the few days between the two rows in June
    // 2023 do not show in whole months.
    QCOMPARE(shown(), (QStringList{u"34 mois"_s, u"2 mois"_s}));
    QCOMPARE(mois->property("etat").toString(), u"valeur"_s);
    QCOMPARE(interruption->property("etat").toString(), u"interruption"_s);

    // The licence typed: 9 complete years allow 0.60, then 0.50 is too low.
    H::typeInto(h.input("date_permis"), u"15/06/2015"_s);
    H::leave(h.input("date_permis"));
    // From 15/06/2015 to 01/03/2025 there are 9 complete years. At 5 % a year, cut to two
    // decimals, that continues 0.72 with 0.68, 0.64 and 0.60, so the declared 0.64 is within
    // reach.
    QVERIFY(badge->isHidden());
    H::typeInto(h.input("crm_declare"), u"0.5"_s);
    // Checked before the field is left: the warning follows the typing.
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->vigil()->level, rules::VigilLevel::Red);

    // A setting of the rule configuration: a shorter window starts later.
    f.stores().config().saveModule("ravelune", Json{{"ri_mois", {{"auto", 34}}}});
    QCOMPARE(shown(), (QStringList{u"32 mois"_s, u"2 mois"_s}));
}

void TestHistoryForms::warningShownOnceTheFormIsUp() {
    // No warning when the form is shown: the first one shows its badge after the label's text,
    // and the keyboard still goes from the field to the next row.
    PeriodesFixture f;
    // No coefficient is stored, so the badge first appears while the form is already on screen.
    WorkspaceRecord* ws = workspace(f, kLignesA, uR"({"date_permis":"15/06/2015"})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    ui::ValField* row = h.form().crmRow(ui::ValidationForm::Automobile);
    H::typeInto(h.input("crm_declare"), u"0.5"_s);
    auto* badge = row->findChild<ui::VigilBadge*>();
    QVERIFY(badge && badge->isVisible());
    QCOMPARE(badge->vigil()->level, rules::VigilLevel::Red);
    QVERIFY(badge->toolTip().contains(u"<p>"_s));
    // The badge gets its place when the layout runs, after it is shown, hence the retry. It must
    // stand 5 pixels to the right of the label's text.
    QTRY_COMPARE(badge->x() - row->labelRect().right(), 5);
    H::leave(h.input("crm_declare"));
    // The badge must not become a stop for Tab on the way to the next row.
    QCOMPARE(QApplication::focusWidget(), h.input("resiliation"));
}

void TestHistoryForms::choiceFromOpenedList() {
    // The list opened for the first time after the theme changed: its choices in the sheet's
    // colours, one taken with the keyboard is stored.
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, u"{}"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    // The window's sheet is not built again here, so the opened list has to take the new colours
    // by itself.
    h.appearance().toggle();
    auto* usage = h.form().row("usage_vehicule")->findChild<ui::CorrSelect*>();
    usage->setFocus(Qt::TabFocusReason);
    // F4 opens a combo box from the keyboard.
    QTest::keyClick(usage, Qt::Key_F4);
    QAbstractItemView* view = usage->view();
    QVERIFY(view->isVisible());
    QCOMPARE(view->palette().color(QPalette::Base), h.appearance().color(ui::Token::Card));
    QCOMPARE(view->palette().color(QPalette::Text), h.appearance().color(ui::Token::Text));
    // The opened list sits in a window of its own, whose font has to match the closed box.
    QCOMPARE(view->window()->font(), usage->font());
    // Row 0 is the dash; row 3 is "Professionnel".
    view->setCurrentIndex(view->model()->index(3, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
    QCOMPARE(QApplication::focusWidget(), usage);
    QCOMPARE(
        text(ws->data[store::workspaceKeys::corrections][rules::correctionKeys::usageVehicule]),
        uR"("Professionnel")"_s);
}

// A case that cannot be saved for want of a reference must still keep its computed rows up to
// date.
void TestHistoryForms::periodEditOfWorkspaceWithoutReference() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.newWorkspace();
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    H h(f, ws->id);
    QVERIFY(h.isActive());
    QCOMPARE(testing::computedValue(h.form(), ui::ValidationForm::Automobile, false)->text(),
             u"—"_s);
    const store::PeriodesEditor periodes(f.manager(), rules::DureesFrise());
    // Returns the rows inside the record, so the assignment below changes the case itself.
    Json& lignes = store::PeriodesEditor::ensurePeriodes(*ws);
    lignes[0] = json(uR"({"type":"auto","debut":"01/01/2020","fin":"01/03/2025"})"_s);
    // Reports the change; writing the row alone would leave the form as it was.
    periodes.onPeriodeChange(*ws);
    // Stays Empty: the change was passed on but nothing was saved.
    QCOMPARE(ws->saveState, SaveState::Empty);
    // The row covers 62 months, but only the 36 of the window before the effect date count.
    QCOMPARE(testing::computedValue(h.form(), ui::ValidationForm::Automobile, false)->text(),
             u"36 mois"_s);
    // The row runs up to the effect date itself, so no interruption is left.
    QCOMPARE(testing::computedValue(h.form(), ui::ValidationForm::Automobile, true)->text(),
             u"Aucune"_s);
}

// The chosen tab belongs to the open case and survives a rebuilt form, but is no reason to save
// the contract.
void TestHistoryForms::motoTabsRememberedNotSaved() {
    PeriodesFixture f;
    WorkspaceRecord* ws = workspace(f, u"[]"_s, u"{}"_s, rules::DateCivile{2025, 3, 1}, true);
    // Read before the form exists, so that a save made by building it would show too.
    const int version = f.version(kRef);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    ui::ValidationMoto* moto = h.moto();
    QVERIFY(moto);
    QCOMPARE(testing::historyTab(*moto, ui::ValidationForm::Automobile)->text(), u"Auto"_s);
    QVERIFY(testing::named<QWidget>(*moto, "pageAuto")->isVisible());
    QVERIFY(testing::named<QWidget>(*moto, "pageMoto")->isHidden());

    QTest::mouseClick(testing::historyTab(*moto, ui::ValidationForm::Moto), Qt::LeftButton);
    QVERIFY(testing::named<QWidget>(*moto, "pageMoto")->isVisible());
    QVERIFY(testing::named<QWidget>(*moto, "pageAuto")->isHidden());
    QCOMPARE(testing::historyTab(*moto, ui::ValidationForm::Moto)->property("active").toBool(),
             true);
    QCOMPARE(ws->_antecTab, u"moto"_s);
    // The highlight may reach its tab later than the click, so this is tried until it does.
    QTRY_COMPARE(moto->highlight()->target(),
                 testing::historyTab(*moto, ui::ValidationForm::Moto)->geometry());
    // Same version as before: choosing a tab wrote nothing.
    QCOMPARE(f.version(kRef), version);

    // Deletes the form and builds another from the same record; the earlier moto pointer must not
    // be used after this.
    h.build();
    QVERIFY(testing::named<QWidget>(*h.moto(), "pageMoto")->isVisible());

    // By the keyboard: from the tabs into the shown tab's rows.
    moto = h.moto();
    testing::historyTab(*moto, ui::ValidationForm::Moto)->setFocus(Qt::BacktabFocusReason);
    // Goes back one stop, from the second tab to the first, without changing the page; Space does
    // that.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(),
             testing::historyTab(*moto, ui::ValidationForm::Automobile));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(testing::named<QWidget>(*moto, "pageAuto")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The first Tab reaches the second tab, the next one enters the page shown, at its first
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), h.input("crm_declare"));
}

void TestHistoryForms::switchingToMotoKeepsValues() {
    // In the case panel, whose header switches the mode and which builds the form again.
    WorkspacePanelFixture f;
    // Given to the panel before it is shown, as the panel builds its history form with it.
    f.colonnes.history = ui::historyFormFactory(f.appearance(), f.manager(), f.stores().config());
    WorkspaceRecord* ws = f.workspaceWithRef(kRef);
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    f.showPanel(*ws);
    // Looks the form up by name at each call: the switch replaces it, so a kept pointer would go
    // stale.
    const auto form = [&] {
        return f.find<ui::ValidationForm>(ws->motoMode ? "validationMoto" : "validationAuto");
    };
    QVERIFY(form() && !form()->isMoto());
    typeIn(form()->input("date_permis"), u"01/06/2020"_s);
    // A comma is accepted as the decimal mark; the value comes back as 0.50 in the new form.
    typeIn(form()->input("crm_declare"), u"0,5"_s);
    ui::SinistreSaisieForm* claims =
        testing::named<ui::SinistreSaisieForm>(*form(), "sinistres_sinistres_saisis");
    H::choose(testing::named<QComboBox>(*claims, "sinistreType"), u"Vol"_s);
    QTest::mouseClick(claims->addButton(), Qt::LeftButton);
    // From 01/06/2020 to 01/03/2025 there are 4 complete years, for which the 5 % scale goes down
    // to 0.80; 0.50 is too low.
    QVERIFY(form()->crmRow(ui::ValidationForm::Automobile)->badge()->isVisible());

    QTest::mouseClick(f.find<QPushButton>("boutonMoto"), Qt::LeftButton);
    QVERIFY(ws->motoMode);
    // The new form may come only once events are processed, hence the retry.
    QTRY_VERIFY(form() && form()->isMoto());
    QCOMPARE(form()->input("crm_declare")->text(), u"0.50"_s);
    QCOMPARE(
        testing::named<ui::SinistreSaisieForm>(*form(), "sinistres_sinistres_saisis")->rowTexts(0),
        (QStringList{u"Vol"_s, u"—"_s, u"—"_s}));
    // The car licence of the car form is not the motorcycle form's "Permis auto".
    QCOMPARE(form()->input("date_permis_auto")->text(), QString());
    // The same 0.50 raises no warning here, because the motorcycle form has no car licence date to
    // judge it by.
    QVERIFY(form()->crmRow(ui::ValidationForm::Automobile)->badge()->isHidden());
    // The date is not shown in this form but stays stored, so going back to the car form would
    // find it again.
    QCOMPARE(text(ws->data[store::workspaceKeys::corrections][rules::correctionKeys::datePermis]),
             uR"("01/06/2020")"_s);
    QCOMPARE(text(f.stores()
                      .contrats()
                      .getContrat(u"local"_s, kRef)
                      ->at("data")[store::workspaceKeys::corrections]),
             corrections(ws));
}

// Follows Tab through the whole form and writes down each stop. The stored claim is there so that
// its remove button is among them.
void TestHistoryForms::tabRunsDownTheForm() {
    PeriodesFixture f;
    WorkspaceRecord* ws =
        workspace(f, u"[]"_s, uR"({"sinistres_saisis":[{"type":"Vol","date":""}]})"_s);
    H h(f, ws->id);
    QVERIFY(h.isActive());
    h.input("immatriculation")->setFocus(Qt::TabFocusReason);
    QStringList order;
    // The form has 20 stops; four more presses show that Tab goes round to the top.
    for (int i = 0; i < 24; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QString name = focused->objectName();
        // These buttons share one object name, so the text tells which one has the focus.
        if (auto* tri = qobject_cast<QPushButton*>(focused); tri && name == u"triBouton")
            name = tri->text();
        // A choice list is known by the name of the row that holds it.
        if (qobject_cast<ui::CorrSelect*>(focused))
            name = focused->parentWidget()->objectName();
        order << name;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The claim's responsibility list is not among the stops, as it is hidden while no type is
    // chosen.
    QCOMPARE(order, (QStringList{u"immatriculation"_s,
                                 u"date_immatriculation"_s,
                                 u"nom_cg"_s,
                                 u"Leasing"_s,
                                 u"puissance_fiscale"_s,
                                 u"ligne_usage_vehicule"_s,
                                 u"date_acquisition"_s,
                                 u"nom_souscripteur"_s,
                                 u"date_naissance"_s,
                                 u"date_permis"_s,
                                 u"type_permis"_s,
                                 u"ligne_origine_permis"_s,
                                 u"date_non_assurance"_s,
                                 u"crm_declare"_s,
                                 u"resiliation"_s,
                                 u"sinistreRetirer"_s,
                                 u"sinistreType"_s,
                                 u"sinistreDate"_s,
                                 u"sinistreAjouter"_s,
                                 u"sinistreDeclarer"_s,
                                 u"immatriculation"_s,
                                 u"date_immatriculation"_s,
                                 u"nom_cg"_s,
                                 u"Leasing"_s}));
}

QTEST_MAIN(TestHistoryForms)
#include "tst_history_forms.moc"
