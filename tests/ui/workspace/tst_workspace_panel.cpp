/*
 * Drives the panel of one case through typing, focus changes and clicks, and compares what it
 * shows with the stored record. Text in the reference and date fields stays a draft until Return
 * or the loss of focus commits it; the commit then changes the record, and the panel follows. A
 * new case is Empty and has no body; leaving the date field makes it Local, and a reference makes
 * it Saved. Each test builds its own fixture, so no case passes from one test to the next. Fields
 * are looked up again after showPanel, which puts up another panel.
 */
#include "WorkspacePanelFixture.h"
#include "rules/FormatsFR.h"
#include "session/WorkspaceEditor.h"
#include "ui/appearance/CommitField.h"
#include "ui/timeline/CommentCard.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/SaveStatusDelay.h"
#include "ui/workspace/SaveStatusView.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

using namespace ravelune;
using store::SaveState;
using testing::WorkspacePanelFixture;

// Qt Test runs the private slots in the order they are declared. The slot ending in _data is not a
// test of its own: it supplies the rows for the slot of the same name.
class TestWorkspacePanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and redirects the standard paths to test folders, so the cases
    // saved here stay apart from the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dateCourteReecrite();
    void dateImpossibleEnRougeEtValeurRemise();
    void dateVideSurWorkspaceNouveauMontreLeCorps();
    void entreeRetireSeulementLeFocus();
    void referenceEnMajusculesValideeAuDepart();
    void referenceTapeeOuCollee_data();
    void referenceTapeeOuCollee();
    void referenceVideQuitteeGardeLeWorkspaceNouveau();
    void referenceEffaceeRemetLeWorkspaceAZero();
    void saisieNonValideeGardeeEtRemontree();
    void champAvecFocusSansSaisieSuitLeWorkspace();
    void compagnieDeLaReferenceEnregistree();
    void motoBasculeEtReconstruitLeFormulaire();
    void attenteTantQueLeWorkspaceEstVide();
};

// A short date is completed on commit: 1/2/24 gets its leading zeros and its century and becomes
// 01/02/2024. Day comes before month. The field's text and the stored date are checked separately,
// since either could be right alone.
void TestWorkspacePanel::dateCourteReecrite() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    auto* date = f.find<ui::CommitField>("champDateEffet");
    QCOMPARE(date->placeholderText(), QStringLiteral("JJ/MM/AAAA"));
    QCOMPARE(date->maxCharacters(), 10);
    // typeIn also commits what it types, unlike taper and keyClicks, which leave the text as a
    // draft in the field.
    testing::typeIn(date, QStringLiteral("1/2/24"));
    QCOMPARE(date->text(), QStringLiteral("01/02/2024"));
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), QStringLiteral("01/02/2024"));
    QVERIFY(date->property("filled").toBool());
    QVERIFY(!date->property("error").toBool());
}

void TestWorkspacePanel::dateImpossibleEnRougeEtValeurRemise() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    auto* date = f.find<ui::CommitField>("champDateEffet");
    testing::typeIn(date, QStringLiteral("15/03/2024"));
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());

    // February has no 31st, so the commit is refused: the record keeps 15/03/2024, the field shows
    // that date again, and both the field and the header report the error.
    testing::typeIn(date, QStringLiteral("31/02/2024"));
    QVERIFY(date->property("error").toBool());
    QVERIFY(panel->header()->dateError());
    QCOMPARE(date->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), QStringLiteral("15/03/2024"));
    // What was typed is one undo away.
    date->setFocus(Qt::TabFocusReason);
    // QLineEdit::setText clears the undo history, so the field must put the old date back by an
    // edit that can be undone for this step to find the refused text.
    date->undo();
    QCOMPARE(date->text(), QStringLiteral("31/02/2024"));
    // Committing the same impossible date again must fail again; the undo alone does not make it
    // acceptable.
    QTest::keyClick(date, Qt::Key_Return);
    QVERIFY(date->property("error").toBool());

    // The red goes at the next readable date...
    testing::typeIn(date, QStringLiteral("1/4/24"));
    QVERIFY(!date->property("error").toBool());
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), QStringLiteral("01/04/2024"));
    // ... or at an empty field, which clears the date.
    testing::typeIn(date, QStringLiteral("32/13"));
    QVERIFY(date->property("error").toBool());
    // A lone space counts as empty. The field is in error just before, from day 32 of month 13, so
    // this shows both effects of clearing: the red goes and the stored date has no value.
    testing::typeIn(date, QStringLiteral(" "));
    QVERIFY(!date->property("error").toBool());
    QVERIFY(!ws->dateEffet.has_value());
    QCOMPARE(date->text(), QString());
}

// Leaving the empty date field is enough to start a new case, without typing anything. The state
// goes from Empty to Local, the body appears, and the date itself remains unset.
void TestWorkspacePanel::dateVideSurWorkspaceNouveauMontreLeCorps() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    QCOMPARE(ws->saveState, SaveState::Empty);
    QVERIFY(!panel->isBodyShown());
    QVERIFY(f.find<QWidget>("attenteDossier")->isVisible());

    auto* date = f.find<ui::CommitField>("champDateEffet");
    // The field has to gain the focus before it can lose it: the commit tested here comes from
    // leaving the field.
    date->setFocus(Qt::TabFocusReason);
    date->clearFocus();

    QCOMPARE(ws->saveState, SaveState::Local);
    QVERIFY(panel->isBodyShown());
    // The text telling how to start has gone with the empty case.
    QVERIFY(!f.find<QWidget>("attenteDossier"));
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé localement"));
    // The three columns and the timeline's text asking for the date.
    QVERIFY(panel->body()->column(ui::WorkspaceBody::History)->isVisible());
    QVERIFY(panel->body()->column(ui::WorkspaceBody::Periodes)->isVisible());
    // The timeline's message is searched by its words among all labels of the body. Visibility
    // counts too, since a hidden label with the same text would prove nothing.
    bool texteFrise = false;
    for (const QLabel* label : panel->body()->findChildren<QLabel*>())
        texteFrise |=
            label->isVisible() &&
            label->text() == QStringLiteral("Renseignez la date d'effet pour afficher la frise.");
    QVERIFY(texteFrise);
    QVERIFY(testing::named<ui::CommentCard>(*panel, "carteCommentaire")->isVisible());
}

void TestWorkspacePanel::entreeRetireSeulementLeFocus() {
    WorkspacePanelFixture f;
    f.openPanel();
    auto* date = f.find<ui::CommitField>("champDateEffet");
    date->setFocus(Qt::TabFocusReason);
    // Six digits without separators are read in pairs: 010325 is day 01, month 03, year 25, shown
    // as 01/03/2025 after the commit.
    QTest::keyClicks(date, QStringLiteral("010325"));
    // The spy is set up after the typing, so it counts only what Enter causes. Enter commits and
    // also takes the focus away, which by itself commits as well; the count of 1 shows that the
    // two do not add up.
    QSignalSpy validations(date, &ui::CommitField::committed);
    QTest::keyClick(date, Qt::Key_Enter);
    QVERIFY(!date->hasFocus());
    QCOMPARE(validations.count(), 1);
    QCOMPARE(date->text(), QStringLiteral("01/03/2025"));
}

void TestWorkspacePanel::referenceEnMajusculesValideeAuDepart() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    auto* reference = f.find<ui::CommitField>("champReference");
    QCOMPARE(reference->placeholderText(), QStringLiteral("Ex : 810MIA"));
    QCOMPARE(reference->maxCharacters(), 40);
    QCOMPARE(reference->width(), 140);
    QCOMPARE(f.find<QLineEdit>("champDateEffet")->width(), 108);
    reference->setFocus(Qt::TabFocusReason);
    // Capitals appear while typing, accented letters included, but the record's reference stays
    // empty until the focus leaves the field.
    testing::taper(reference, QStringLiteral("ab 12é"));
    QCOMPARE(reference->text(), QStringLiteral("AB 12É"));
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    QCOMPARE(ws->ref, QString());

    reference->clearFocus();
    QCOMPARE(ws->ref, QStringLiteral("AB 12É"));
    // A reference alone is enough for Saved; no date has been entered here.
    QCOMPARE(ws->saveState, SaveState::Saved);
    QVERIFY(reference->property("filled").toBool());
    QVERIFY(panel->isBodyShown());
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé"));
}

void TestWorkspacePanel::referenceTapeeOuCollee_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("ref");

    // The capital of ß is two letters, so the text grows while it is typed: three characters in,
    // four out.
    QTest::newRow("ß en tête") << QStringLiteral("ßab") << QString() << QStringLiteral("SSAB");
    QTest::newRow("nom de rue") << QStringLiteral("straße-çà") << QString()
                                << QStringLiteral("STRASSE-ÇÀ");
    // The tab, the control characters and the zero-width space vanish, while the line break
    // becomes a space. So "ab", tab, "c" gives ABC and the letters d to g close up to DEFG.
    QTest::newRow("collée avec des contrôles")
        << QString() << QStringLiteral("ab\tc\nd\u0001e\u001Bf\u007Fg\u200B")
        << QStringLiteral("ABC DEFG");
    // Typed and pasted text end up in one reference. The leading U+FEFF is dropped and the pair
    // \r\n gives one space, not two, so SS is followed by X Y.
    QTest::newRow("tapée puis collée")
        << QStringLiteral("ß") << QStringLiteral("\uFEFFx\r\ny") << QStringLiteral("SSX Y");
}

void TestWorkspacePanel::referenceTapeeOuCollee() {
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, ref);
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    auto* reference = f.find<ui::CommitField>("champReference");
    reference->setFocus(Qt::TabFocusReason);
    testing::taper(reference, typed);
    // The text goes through the clipboard and Ctrl+V, as a user's would, because setText would not
    // exercise pasting. Rows without pasted text skip this and leave the clipboard alone.
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(reference, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(reference->text(), ref);
    // The cursor must follow the converted text. For "ßab" it belongs at 4; a position counted
    // from the three typed characters would put the next letter before the B.
    QCOMPARE(reference->cursorPosition(), ref.size());

    reference->clearFocus();
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    QCOMPARE(ws->ref, ref);
}

void TestWorkspacePanel::referenceVideQuitteeGardeLeWorkspaceNouveau() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    // A date without a reference gives a case that is only Local. That is the state the empty
    // reference field could destroy, because erasing a stored reference resets the case.
    testing::typeIn(f.find<QLineEdit>("champDateEffet"), QStringLiteral("01/09/2025"));
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    QCOMPARE(ws->saveState, SaveState::Local);
    // Passing through the empty reference field loses nothing.
    testing::typeIn(f.find<QLineEdit>("champReference"), QString());
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), QStringLiteral("01/09/2025"));
    QVERIFY(panel->isBodyShown());
}

// Reference and date typed but not left are kept on the case (a kill does not lose them) and a
// panel built for a case holding them (restored) shows them until they are committed.
void TestWorkspacePanel::saisieNonValideeGardeeEtRemontree() {
    // The two halves cover both directions: first typing fills a draft on the record and a commit
    // empties it, then drafts placed on the record fill the fields of a new panel.
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    auto* reference = f.find<ui::CommitField>("champReference");
    reference->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(reference, QStringLiteral("ab12"));
    using Field = store::WorkspaceEditor::Field;
    // The draft holds the text as the field shows it, already in capitals, not the keys as they
    // were pressed.
    QCOMPARE(store::WorkspaceEditor::draft(*ws, Field::Reference).value_or(QString()),
             QStringLiteral("AB12"));
    QTest::keyClick(reference, Qt::Key_Return);
    QCOMPARE(ws->ref, QStringLiteral("AB12"));
    QVERIFY(ws->drafts.empty());

    // Both texts are unfinished on purpose: "1/9/2" has no full year yet. A panel must show them
    // as they are, without correcting or refusing them. The names "ref" and "dateEffet" are the
    // keys behind Field::Reference and Field::DateEffet.
    f.manager().keepDraft(ws, QStringLiteral("ref"), QStringLiteral("AB"));
    f.manager().keepDraft(ws, QStringLiteral("dateEffet"), QStringLiteral("1/9/2"));
    f.showPanel(*ws);
    QCOMPARE(f.find<QLineEdit>("champReference")->text(), QStringLiteral("AB"));
    QCOMPARE(f.find<QLineEdit>("champDateEffet")->text(), QStringLiteral("1/9/2"));
    // Both are marked as not committed yet, until each is.
    auto* date = f.find<ui::CommitField>("champDateEffet");
    // The earlier pointer belongs to the panel shown before showPanel, so the field is looked up
    // again before its draft mark is read.
    reference = f.find<ui::CommitField>("champReference");
    QVERIFY(reference->isDraft());
    QVERIFY(date->isDraft());
    QCOMPARE(date->toolTip(), QString::fromUtf8(ui::CommitField::kDraftTip));
    testing::typeIn(date, QStringLiteral("1/9/25"));
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), QStringLiteral("01/09/2025"));
    // A commit removes the draft of its own field alone. The date's is gone, while the reference
    // still waits with "AB".
    QVERIFY(!store::WorkspaceEditor::draft(*ws, Field::DateEffet));
    QVERIFY(!date->isDraft());
    QVERIFY(reference->isDraft());
    // A draft that holds the committed text is no draft to mark.
    f.manager().keepDraft(ws, QStringLiteral("dateEffet"), QStringLiteral("01/09/2025"));
    // The kept text equals the stored date in its written form, 01/09/2025, so the field has
    // nothing uncommitted to point out although a draft exists.
    f.showPanel(*ws);
    QVERIFY(!f.find<ui::CommitField>("champDateEffet")->isDraft());
}

void TestWorkspacePanel::referenceEffaceeRemetLeWorkspaceAZero() {
    WorkspacePanelFixture f;
    // The reference is given in small letters and stored in capitals. It has to be stored before
    // it is erased: leaving a field that never held one does not reset the case.
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("zz42"));
    testing::typeIn(f.find<QLineEdit>("champDateEffet"), QStringLiteral("01/09/2025"));
    QCOMPARE(ws->ref, QStringLiteral("ZZ42"));
    auto* reference = f.find<ui::CommitField>("champReference");
    reference->setFocus(Qt::TabFocusReason);
    reference->selectAll();
    QTest::keyClick(reference, Qt::Key_Delete);
    // Return commits the now empty field. The whole case goes back to its start, not just the
    // reference: the date is dropped, the waiting text returns and the status shows a dash.
    QTest::keyClick(reference, Qt::Key_Return);
    QCOMPARE(ws->ref, QString());
    QCOMPARE(ws->saveState, SaveState::Empty);
    QVERIFY(!ws->dateEffet.has_value());
    QCOMPARE(f.find<QLineEdit>("champDateEffet")->text(), QString());
    QVERIFY(!reference->property("filled").toBool());
    QVERIFY(f.find<QWidget>("attenteDossier")->isVisible());
    QCOMPARE(f.texteEtat(), QStringLiteral("—"));
}

void TestWorkspacePanel::champAvecFocusSansSaisieSuitLeWorkspace() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    auto* reference = f.find<ui::CommitField>("champReference");
    auto* date = f.find<ui::CommitField>("champDateEffet");
    reference->setFocus(Qt::TabFocusReason);
    // The case changes elsewhere while the field has the focus but nothing typed in it.
    f.manager().loadByRef(ws, QStringLiteral("QX9"));
    // The record is written directly, past the field, so markDirty is needed to tell the panel.
    // The field with the focus takes over QX9 because nothing was typed in it; otherwise leaving
    // it would commit its old empty text and reset the case.
    ws->dateEffet = rules::DateCivile{2025, 2, 1};
    f.manager().markDirty(ws);
    QCOMPARE(reference->text(), QStringLiteral("QX9"));
    QCOMPARE(date->text(), QStringLiteral("01/02/2025"));
    // Leaving it keeps the case as it is.
    date->setFocus(Qt::TabFocusReason);
    QCOMPARE(ws->ref, QStringLiteral("QX9"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    // A field being typed in keeps what is typed (Tab selected the whole text).
    QTest::keyClicks(date, QStringLiteral("03"));
    // A second notice of change arrives during typing. The stored date is still 01/02/2025, but
    // writing it into the field would wipe out the "03".
    f.manager().markDirty(ws);
    QCOMPARE(date->text(), QStringLiteral("03"));
}

void TestWorkspacePanel::compagnieDeLaReferenceEnregistree() {
    WorkspacePanelFixture f;
    // The company is found through the start of the reference: 810 is the product code and 810MIA
    // begins with it.
    f.addProduct("810", "Mutuelle Ouest Auto");
    f.openPanel();
    QVERIFY(!f.shown("valeurCompagnie"));
    auto* reference = f.find<QLineEdit>("champReference");
    reference->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(reference, QStringLiteral("810mia"));
    // Typed but not committed: the company follows the stored reference only.
    QVERIFY(!f.shown("valeurCompagnie"));
    QTest::keyClick(reference, Qt::Key_Return);
    // The block two levels above the label is what appears and disappears as a whole, so its
    // visibility is checked and not only the label's.
    QWidget* compagnie = f.find<QLabel>("valeurCompagnie")->parentWidget()->parentWidget();
    QVERIFY(compagnie->isVisible());
    QCOMPARE(f.find<QLabel>("valeurCompagnie")->text(), QStringLiteral("Mutuelle Ouest Auto"));
    QCOMPARE(f.find<QFrame>("filetCompagnie")->size(), QSize(1, 34));
    // No product was added for ZZ1, so the block must hide again and not go on showing the
    // previous company.
    testing::typeIn(reference, QStringLiteral("ZZ1"));
    QVERIFY(!compagnie->isVisible());
}

void TestWorkspacePanel::motoBasculeEtReconstruitLeFormulaire() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    // The date comes first because an empty case has no body, and the labels compared below belong
    // to the body.
    testing::typeIn(f.find<QLineEdit>("champDateEffet"), QStringLiteral("01/09/2025"));
    const store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    // The labels are collected anew at each call. Switching the mode rebuilds the form, so a list
    // of label pointers taken before the click could point at deleted widgets.
    const auto titres = [&] {
        QStringList textes;
        for (const QLabel* label :
             panel->body()->content(ui::WorkspaceBody::History)->findChildren<QLabel*>())
            textes << label->text();
        return textes;
    };
    QVERIFY(titres().contains(QStringLiteral("Permis")));
    auto* moto = f.find<QPushButton>("boutonMoto");
    QCOMPARE(moto->text(), QStringLiteral("Moto"));
    QTest::mouseClick(moto, Qt::LeftButton);
    QVERIFY(ws->motoMode);
    QVERIFY(moto->property("actif").toBool());
    QVERIFY(titres().contains(QStringLiteral("Conducteur")));
    // The second click goes back to the first mode, on the record as well as on the button.
    QTest::mouseClick(moto, Qt::LeftButton);
    QVERIFY(!ws->motoMode);
    QVERIFY(!moto->property("actif").toBool());
}

void TestWorkspacePanel::attenteTantQueLeWorkspaceEstVide() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    // While the case is empty the body does not exist at all, so body() is null and code using it
    // must check first.
    QVERIFY(!panel->body());
    QCOMPARE(f.texteEtat(), QStringLiteral("—"));
    const QString texte = f.find<QLabel>("texteAttente")->text();
    // The label's text is rich text, hence the <br> in the expected words. contains() leaves room
    // for other markup around them.
    QVERIFY(texte.contains(
        QStringLiteral("Saisissez une référence contrat pour charger un dossier existant,<br>ou "
                       "une date d'effet pour démarrer une affaire nouvelle.")));
    // Motorcycle mode on an empty case changes the mode only.
    QTest::mouseClick(f.find<QPushButton>("boutonMoto"), Qt::LeftButton);
    // The mode is not content: switching it must neither start a case nor build the body, unlike
    // leaving the date field.
    QCOMPARE(f.manager().getWs(panel->wsId())->saveState, SaveState::Empty);
    QVERIFY(!panel->body());
}

QTEST_MAIN(TestWorkspacePanel)
#include "tst_workspace_panel.moc"
