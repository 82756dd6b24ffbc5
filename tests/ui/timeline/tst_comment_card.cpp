/*
 * Drives the comment card of a case panel as a user would, by typing, pasting, clicking copy and
 * leaving the field, then reads the effect in the case record, the contract store and the visible
 * widgets. Text goes from the text area into the record at once, and to the store after a delay or
 * when the focus leaves. Time moves only when a test advances the fixture's timers, so delays are
 * checked to the millisecond. Except for the test of a lone text area, each test opens a panel
 * through workspace() before it looks up widgets, since the lookups need a shown card.
 */
#include "WorkspacePanelFixture.h"
#include "store/CommentaireLimit.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/CommentCard.h"
#include "ui/timeline/GrowingTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace ravelune;
using store::SaveState;
using testing::WorkspacePanelFixture;

namespace {

// A case with a reference or a new case with an effect date, its comment card shown.
store::WorkspaceRecord* workspace(WorkspacePanelFixture& f, const QString& reference = {}) {
    // The panel must be open first, because its wsId() is what leads to the record. The returned
    // pointer is owned by the manager and must not outlive the fixture.
    ui::WorkspacePanel* panel = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    if (reference.isEmpty()) {
        // Writing a field of the record tells nobody. markDirty is what makes the manager and the
        // open panel take notice of the effect date.
        ws->dateEffet = rules::DateCivile{2025, 9, 1};
        f.manager().markDirty(ws);
    } else {
        // A reference gives the case a place in the contract store, so its typing ends in Saved
        // there. Without one the case stays Local, as workspaceNouveauResteLocal checks.
        f.manager().loadByRef(ws, reference);
    }
    return ws;
}

// Looked up anew on each call, because showing another case replaces the panel. A pointer kept
// across showPanel would refer to the area of the former panel.
ui::GrowingTextEdit* zone(WorkspacePanelFixture& f) {
    return f.find<ui::GrowingTextEdit>("zoneCommentaire");
}

// The comment stored in the contract store under the reference.
QString commentaireEnregistre(WorkspacePanelFixture& f, const QString& reference) {
    const std::optional<Json> contrat =
        f.stores().contrats().getContrat(QString::fromLatin1(store::keys::userId), reference);
    if (!contrat)
        return QStringLiteral("<absent>");
    // Accepts both shapes of a contract, with its fields under "data" or directly at the top
    // level.
    const Json& data = contrat->contains("data") ? (*contrat)["data"] : *contrat;
    return data.contains(store::workspaceKeys::commentaire)
               ? QString::fromStdString(data[store::workspaceKeys::commentaire].get<std::string>())
               : QStringLiteral("<none>");
}

// The focus has to come before the keys: a later clearFocus() counts as leaving the field only if
// the field had the focus.
void ecrireCommentaire(WorkspacePanelFixture& f, const QString& texte) {
    zone(f)->setFocus(Qt::TabFocusReason);
    testing::taper(zone(f), texte);
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs a slot with the one of the
// same name ending in _data. The fixtures are local to each test, but the system clipboard is
// shared by the whole process, so a test that pastes fills it first.
class TestCommentCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard writable locations to separate test folders, so nothing here
    // touches the files of the person running it. It must be set before the first fixture is
    // built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void carteEtTextes();
    void saisieEnregistreeAuPlusTardUnDelaiApresLaPremiereTouche();
    void quitterLaZoneEnregistreAussitot();
    void workspaceNouveauResteLocal();
    void copieSansBlancsAutour();
    void copieDunCommentaireVideSansEffet();
    void secondeCopieRelanceLaConfirmation();
    void copieRefuseeSansConfirmation();
    void pressePapiersDuSysteme();
    void zoneGranditSansBarreEtSuitLeWorkspace();
    void compteurPresDeLaLimite_data();
    void compteurPresDeLaLimite();
    void collerUnMegaoctetCoupeALaLimite();
    void toucheRefuseeALaLimite();
    void commentaireTropLongMontreEnPartieEtGardeEntier();
    void zoneCacheeMiseEnPageAuPremierAffichage();
    void commentaireTropLongRaccourciGardeLeTexteEntier();
};

void TestCommentCard::carteEtTextes() {
    WorkspacePanelFixture f;
    workspace(f);
    QCOMPARE(zone(f)->hint(), QStringLiteral("MV // dmd RI supp X / X // PC XX/XX/XX // reste ok"));
    // A lower bound and not an exact height, since the height of the text depends on the font in
    // use.
    QVERIFY(zone(f)->height() >= 46);
    auto* copier = f.find<QPushButton>("boutonCopier");
    QCOMPARE(copier->size(), QSize(26, 26));
    QCOMPARE(copier->toolTip(), QStringLiteral("Copier le commentaire"));
    QVERIFY(!f.shown("copieConfirmee"));
}

// The delay runs from the first unsaved key and is not restarted by later ones, so continuous
// typing cannot put off a save for ever. Here the first key comes at 0 ms, "ok" at 799 ms, and the
// save at 800 ms holds both.
void TestCommentCard::saisieEnregistreeAuPlusTardUnDelaiApresLaPremiereTouche() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f, QStringLiteral("AB123"));
    ecrireCommentaire(f, QStringLiteral("MV // "));
    QCOMPARE(ws->saveState, SaveState::Dirty);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("MV // "));
    f.timers().advance(799);
    // Loading an unknown reference creates no contract by itself. "<absent>" shows that nothing at
    // all was written before the delay ended.
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("<absent>"));
    // A key just before the delay ends does not push the write back.
    QTest::keyClicks(zone(f), QStringLiteral("ok"));
    f.timers().advance(1);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("MV // ok"));
    // The next key starts a new delay.
    QTest::keyClicks(zone(f), QStringLiteral("!"));
    // The save at 800 ms ended the first delay, so "!" gets a full one: still Dirty after 799 ms,
    // written at the 800th.
    f.timers().advance(799);
    QCOMPARE(ws->saveState, SaveState::Dirty);
    f.timers().advance(1);
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("MV // ok!"));
}

void TestCommentCard::quitterLaZoneEnregistreAussitot() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f, QStringLiteral("AB123"));
    ecrireCommentaire(f, QStringLiteral("dmd RI"));
    // Proves that a save is still waiting, so that the Saved state below can come only from
    // leaving the field, as no time is advanced in this test.
    QVERIFY(f.manager().hasPendingTimer(ws->id));
    zone(f)->clearFocus();
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The waiting timer has to go with the early save, or the same text would be written a second
    // time when it fired.
    QVERIFY(!f.manager().hasPendingTimer(ws->id));
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("dmd RI"));
    // Leaving again with nothing new saves nothing more.
    const int version = ws->_version.value_or(-1);
    zone(f)->setFocus(Qt::TabFocusReason);
    zone(f)->clearFocus();
    QCOMPARE(ws->_version.value_or(-1), version);
}

void TestCommentCard::workspaceNouveauResteLocal() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    ecrireCommentaire(f, QStringLiteral("PC 01/02/24"));
    // A case without a reference has no contract to write to, so it keeps the state Local before
    // and after the field is left. Its text is safe only in the stored list of open cases.
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("PC 01/02/24"));
    // Like a save, the list waits for the pause in the typing, or for the field to be left.
    QVERIFY(f.manager().hasPendingTimer(ws->id));
    zone(f)->clearFocus();
    QCOMPARE(ws->saveState, SaveState::Local);
    QVERIFY(!f.manager().hasPendingTimer(ws->id));
    // Read from the stored list and not from the record, which held the text from the first key
    // on. This is the step that shows it would survive a restart.
    QVERIFY(f.memoire().stored(store::keys::workspaces)->contains(QStringLiteral("PC 01/02/24")));
}

// Trimming applies to the copy alone. The record keeps "  MV // reste ok \n" with its blanks,
// otherwise a copy made in the middle of typing would change the text under the cursor.
void TestCommentCard::copieSansBlancsAutour() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    ecrireCommentaire(f, QStringLiteral("  MV // reste ok \n"));
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QCOMPARE(f.clipboard, QStringLiteral("MV // reste ok"));
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("  MV // reste ok \n"));
    QVERIFY(f.find<QLabel>("copieConfirmee")->isVisible());
    QCOMPARE(f.find<QLabel>("copieConfirmee")->text(), QStringLiteral("Copié !"));
    // The "copie" property goes with the label: set while the confirmation shows, and cleared with
    // it, as secondeCopieRelanceLaConfirmation checks.
    QVERIFY(f.find<QPushButton>("boutonCopier")->property("copie").toBool());
}

void TestCommentCard::copieDunCommentaireVideSansEffet() {
    WorkspacePanelFixture f;
    workspace(f);
    ecrireCommentaire(f, QStringLiteral("  \t "));
    // Counted after the typing, which leaves its own save timer waiting. An equal count after the
    // click means that no confirmation timer was started.
    const int enAttente = f.timers().pendingCount();
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QCOMPARE(f.clipboard, QString());
    QVERIFY(!f.shown("copieConfirmee"));
    QCOMPARE(f.timers().pendingCount(), enAttente);
}

// The confirmation lasts 1800 ms from the latest copy. The second click comes at 1000 ms, so the
// label must still show at 2799 ms and be gone at 2800 ms. If the first timer were left running,
// it would hide the label at 1800 ms, only 800 ms after the second click.
void TestCommentCard::secondeCopieRelanceLaConfirmation() {
    WorkspacePanelFixture f;
    workspace(f);
    ecrireCommentaire(f, QStringLiteral("reste ok"));
    auto* copier = f.find<QPushButton>("boutonCopier");
    QTest::mouseClick(copier, Qt::LeftButton);
    auto* confirmation = f.find<QLabel>("copieConfirmee");
    f.timers().advance(1000);
    QVERIFY(confirmation->isVisible());
    QTest::mouseClick(copier, Qt::LeftButton);
    f.timers().advance(1799);
    QVERIFY(confirmation->isVisible());
    f.timers().advance(1);
    QVERIFY(!confirmation->isVisible());
    QVERIFY(!copier->property("copie").toBool());
}

void TestCommentCard::copieRefuseeSansConfirmation() {
    WorkspacePanelFixture f;
    workspace(f);
    ecrireCommentaire(f, QStringLiteral("reste ok"));
    // Makes the fixture's clipboard turn the text down. The card must then stay silent, since
    // "Copié !" would promise a text that cannot be pasted.
    f.refusingClipboard = true;
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QVERIFY(!f.shown("copieConfirmee"));
}

void TestCommentCard::pressePapiersDuSysteme() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    ws->data[store::workspaceKeys::commentaire] = " MV // dmd RI supp 2 / 2 ";
    // Built by hand, without the clipboard the fixture gives its own card, so copy() reaches the
    // real system clipboard. Declared after the fixture, the card is destroyed first, while the
    // manager and timers it was given still exist.
    ui::CommentCard carte(f.appearance(), f.manager(), f.timers(), ws->id);
    carte.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MV // dmd RI supp 2 / 2"));
    QVERIFY(carte.copied());
}

void TestCommentCard::zoneGranditSansBarreEtSuitLeWorkspace() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    // Height of the empty area, used below as the reference for any text that fits in the least
    // height.
    const int depart = zone(f)->height();
    QStringList lignes;
    for (int i = 1; i <= 12; ++i)
        lignes << QStringLiteral("ligne %1 du commentaire").arg(i);
    ecrireCommentaire(f, lignes.join(QLatin1Char('\n')));
    QVERIFY(zone(f)->height() > depart * 3);
    // A scroll range of 0 means that no line is hidden: the area has grown to hold the whole text
    // and does not scroll inside the card.
    QCOMPARE(zone(f)->verticalScrollBar()->maximum(), 0);
    // Twelve lines joined by line breaks give 11 of them, which shows that the record received the
    // text with its lines intact.
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).count(QLatin1Char('\n')), 11);

    // The comment changed elsewhere (the case reloaded): the area fits it again.
    ws->data[store::workspaceKeys::commentaire] = "court";
    // The direct write to the record reaches the area only through markDirty. Shrinking back to
    // the first height matters as much as growing, or a short comment would keep the space of the
    // long one.
    f.manager().markDirty(ws);
    QCOMPARE(zone(f)->toPlainText(), QStringLiteral("court"));
    QCOMPARE(zone(f)->height(), depart);

    // Another case: a new panel, the other comment and its height.
    store::WorkspaceRecord* autre = f.manager().wsAdd();
    autre->data[store::workspaceKeys::commentaire] =
        lignes.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    autre->dateEffet = rules::DateCivile{2025, 1, 1};
    f.manager().markDirty(autre);
    f.showPanel(*autre);
    // mid(0, 6) takes six lines, hence 5 line breaks. The text must come from the new case and
    // leave nothing of "court" behind.
    QCOMPARE(zone(f)->toPlainText().count(QLatin1Char('\n')), 5);
    QVERIFY(zone(f)->height() > depart);
    QCOMPARE(zone(f)->verticalScrollBar()->maximum(), 0);
}

namespace limit = store::commentaireLimit;

// Checks both sides of the threshold: 17 999 characters show no counter, 18 000 do. The expected
// texts use the narrow no-break space U+202F to group digits, so an ordinary space would fail the
// comparison.
void TestCommentCard::compteurPresDeLaLimite_data() {
    QTest::addColumn<int>("longueur");
    QTest::addColumn<QString>("compteur"); // empty: hidden
    QTest::newRow("a note") << 40 << QString();
    QTest::newRow("just before") << limit::kCounterFrom - 1 << QString();
    QTest::newRow("near") << limit::kCounterFrom
                          << QStringLiteral("18\u202f000 / 20\u202f000 caractères");
    QTest::newRow("full") << limit::kMax << QStringLiteral("20\u202f000 / 20\u202f000 caractères");
}

void TestCommentCard::compteurPresDeLaLimite() {
    QFETCH(int, longueur);
    QFETCH(QString, compteur);
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    // One character short on purpose: the last one is typed, so the counter is seen reacting to a
    // key and not just to a load. For "full", 19 999 are loaded and "y" makes 20 000.
    ws->data[store::workspaceKeys::commentaire] =
        std::string(static_cast<std::size_t>(longueur - 1), 'x');
    f.manager().markDirty(ws);
    // Ctrl+End puts the cursor after the loaded text, so that the key is added at the end.
    QTest::keyClick(zone(f), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(zone(f), QStringLiteral("y"));
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).size(), longueur);
    QCOMPARE(f.shown("compteurCommentaire"), !compteur.isEmpty());
    if (!compteur.isEmpty())
        QCOMPARE(f.find<QLabel>("compteurCommentaire")->text(), compteur);
    // Reaching the limit exactly is allowed and gives no notice. The notice is for text that was
    // refused or cut, or for a comment already too long.
    QVERIFY(!f.shown("avisCommentaire"));
}

void TestCommentCard::collerUnMegaoctetCoupeALaLimite() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f, QStringLiteral("AB123"));
    ecrireCommentaire(f, QStringLiteral("MV // "));
    // An accented letter written as a letter and its accent falls on the cut: it goes whole.
    QString colle(1 << 20, u'a');
    // "MV // " takes 6 of the 20 000 places and leaves 19 994. The "e" is at index 19 993 of the
    // pasted text, the last that fits, and its combining accent at 19 994, the first that does
    // not. Keeping the "e" alone would change the letter, so both go: 6 + 19 993 = 19 999, or kMax
    // - 1.
    colle[limit::kMax - 7] = u'e';
    colle.insert(limit::kMax - 6, QChar(0x0301));
    QGuiApplication::clipboard()->setText(colle);
    QTest::keyClick(zone(f), Qt::Key_V, Qt::ControlModifier);
    const QString garde = store::CommentaireEditor::commentaire(*ws);
    QCOMPARE(garde.size(), limit::kMax - 1);
    QVERIFY(garde.startsWith(QStringLiteral("MV // aaa")));
    QVERIFY(garde.endsWith(u'a'));
    QCOMPARE(zone(f)->toPlainText(), garde);
    auto* avis = f.find<QLabel>("avisCommentaire");
    QVERIFY(avis->isVisible());
    QCOMPARE(
        avis->text(),
        QStringLiteral("Texte collé coupé : le commentaire est limité à 20\u202f000 caractères."));
    QCOMPARE(f.find<QLabel>("compteurCommentaire")->text(),
             QStringLiteral("19\u202f999 / 20\u202f000 caractères"));
    // Saved like any typing, cut as shown.
    f.timers().advance(store::kSaveDebounceMs);
    // The store must hold what the area shows. A difference here would mean that the part cut off
    // was still saved.
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), garde);
    // Room again: the notice goes.
    QTest::keyClick(zone(f), Qt::Key_Backspace);
    QVERIFY(!avis->isVisible());
}

void TestCommentCard::toucheRefuseeALaLimite() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f);
    zone(f)->setFocus(Qt::TabFocusReason);
    // Starts one below the limit, so that "y" takes the last place and "z" is the first key
    // refused. The notice then speaks of the limit, not of a cut paste.
    QGuiApplication::clipboard()->setText(QString(limit::kMax - 1, u'x'));
    QTest::keyClick(zone(f), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(zone(f), QStringLiteral("yz"));
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).size(), limit::kMax);
    QVERIFY(store::CommentaireEditor::commentaire(*ws).endsWith(QStringLiteral("xy")));
    auto* avis = f.find<QLabel>("avisCommentaire");
    QVERIFY(avis->isVisible());
    QCOMPARE(avis->text(), QStringLiteral("Le commentaire est limité à 20\u202f000 caractères."));
    // Enter is refused too; a key over a selection replaces it.
    QTest::keyClick(zone(f), Qt::Key_Return);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).size(), limit::kMax);
    // Shift+Left selects the final "y". Replacing it frees one place before it fills one, so a
    // full comment can still be corrected.
    QTest::keyClick(zone(f), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(zone(f), QStringLiteral("!"));
    QVERIFY(store::CommentaireEditor::commentaire(*ws).endsWith(QStringLiteral("x!")));
    // What an input method commits is cut to the room left.
    QTest::keyClick(zone(f), Qt::Key_Backspace);
    QTest::keyClick(zone(f), Qt::Key_Backspace);
    // An input method delivers text as an event and not as key presses, so it would pass by a
    // limit placed on keys alone. The empty first argument means that no composition is in
    // progress.
    QInputMethodEvent compose(QString(), {});
    compose.setCommitString(QStringLiteral("éèàç"));
    QApplication::sendEvent(zone(f), &compose);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).size(), limit::kMax);
    QVERIFY(store::CommentaireEditor::commentaire(*ws).endsWith(QStringLiteral("xéè")));
}

void TestCommentCard::commentaireTropLongMontreEnPartieEtGardeEntier() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f, QStringLiteral("AB123"));
    // 4 + 10 485 760 + 4 characters give the 10 485 768 quoted in the notice. The blanks at both
    // ends are there for the copy check further down.
    const std::string enregistre = " MV " + std::string(10 << 20, 'n') + " ok ";
    ws->data[store::workspaceKeys::commentaire] = enregistre;
    f.manager().markDirty(ws);
    QCOMPARE(zone(f)->toPlainText().size(), limit::kMax);
    // Editing the part on show would save 20 000 characters over the whole text, so the area must
    // refuse input for as long as it shows just a part.
    QVERIFY(zone(f)->isReadOnly());
    auto* avis = f.find<QLabel>("avisCommentaire");
    QVERIFY(avis->isVisible());
    QCOMPARE(avis->text(),
             QStringLiteral(
                 "Ce commentaire compte 10\u202f485\u202f768 caractères : seuls les 20\u202f000 "
                 "premiers sont affichés, sans modification possible. Le texte entier "
                 "reste enregistré et « Copier le commentaire » le copie en entier."));
    QVERIFY(!f.shown("compteurCommentaire"));
    // Keys change nothing, leaving writes nothing, and the text stays whole.
    const int version = ws->_version.value_or(-1);
    zone(f)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(zone(f), QStringLiteral("abc"));
    zone(f)->clearFocus();
    // Passing the delay as well catches a late write, not just one made on leaving.
    f.timers().advance(store::kSaveDebounceMs);
    QCOMPARE(ws->_version.value_or(-1), version);
    QCOMPARE(ws->data[store::workspaceKeys::commentaire].get<std::string>(), enregistre);
    // Copied whole.
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    // Two fewer: the single blank at each end is trimmed. The text is plain ASCII, so bytes in the
    // record and characters in the clipboard count alike.
    QCOMPARE(f.clipboard.size(), qsizetype(enregistre.size()) - 2);

    // Another comment of the case (loaded, restored): editable again.
    ws->data[store::workspaceKeys::commentaire] = "court";
    f.manager().markDirty(ws);
    QVERIFY(!zone(f)->isReadOnly());
    QVERIFY(!avis->isVisible());
}

void TestCommentCard::zoneCacheeMiseEnPageAuPremierAffichage() {
    // This local name hides the zone() helper. The area stands alone, with no panel or case, so
    // that it can be filled before it is first shown.
    ui::GrowingTextEdit zone(2, 46);
    const QString texte = QStringLiteral("MV // dmd RI supp 2 / 2 // reste ok");
    zone.replaceText(texte);
    // Hidden, it has no width to lay the text out at: nothing is laid out yet.
    QVERIFY(zone.document()->isEmpty());
    zone.resize(300, 46);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    QCOMPARE(zone.toPlainText(), texte);
    // The layout width must be that of the visible viewport. With another width, lines would break
    // in the wrong places and the computed height would not match.
    QCOMPARE(zone.document()->textWidth(), qreal(zone.viewport()->width()));
}

// The way back to quick typing in a case an earlier version let grow: shortened on demand, the
// whole text kept among the case's versions.
void TestCommentCard::commentaireTropLongRaccourciGardeLeTexteEntier() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = workspace(f, QStringLiteral("AB123"));
    // 3 + 20 000 + 4 = 20 007 characters, just over the limit, so shortening has to cut the last
    // 7.
    const std::string enregistre = "MV " + std::string(limit::kMax, 'n') + " fin";
    ws->data[store::workspaceKeys::commentaire] = enregistre;
    f.manager().markDirty(ws);
    auto* raccourcir = f.find<QPushButton>("boutonRaccourcir");
    QVERIFY(raccourcir->isVisible());
    QCOMPARE(raccourcir->text(), QStringLiteral("Raccourcir à 20\u202f000 caractères"));
    // Tab reaches it right after the copy button.
    QWidget* suivant = f.find<QPushButton>("boutonCopier")->nextInFocusChain();
    // The focus chain also holds widgets that Tab skips, so these are passed over until one
    // accepts it. The chain is a ring, so the walk comes to an end.
    while (!(suivant->focusPolicy() & Qt::TabFocus))
        suivant = suivant->nextInFocusChain();
    QCOMPARE(suivant, raccourcir);

    QTest::mouseClick(raccourcir, Qt::LeftButton);
    // No time is advanced after the click: shortening must write at once. The size alone is
    // compared here, while the full text is looked for among the kept versions.
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")).size(), limit::kMax);
    QVERIFY(!zone(f)->isReadOnly());
    QVERIFY(!raccourcir->isVisible());
    QVERIFY(!f.shown("avisCommentaire"));
    const std::vector<Json> gardees = f.manager().keptVersions(ws);
    QVERIFY(!gardees.empty());
    QCOMPARE(gardees.front()["data"][store::workspaceKeys::commentaire].get<std::string>(),
             enregistre);

    // A new case holds its comment only in the list of open cases: nothing would keep the
    // whole text, so it is not offered there.
    WorkspacePanelFixture g;
    // A second fixture gives a case that never had a reference, with the same overlong comment.
    // Only the way the case is stored differs, so that alone explains the hidden button.
    store::WorkspaceRecord* local = workspace(g);
    local->data[store::workspaceKeys::commentaire] = enregistre;
    g.manager().markDirty(local);
    QVERIFY(!g.shown("boutonRaccourcir"));
}

// The widgets need a full QApplication, which this macro creates. The .moc include must follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCommentCard)
#include "tst_comment_card.moc"
