#include "CaseFixture.h"
#include "store/StoreKeys.h"
#include "ui/timeline/CommentCard.h"
#include "ui/timeline/GrowingTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace ravelune;
using store::SaveState;
using testing::CaseFixture;

namespace {

// A case with a reference or a new case with an effect date, its comment card shown.
store::WorkspaceRecord* dossier(CaseFixture& f, const QString& reference = {}) {
    ui::WorkspacePanel* panel = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    if (reference.isEmpty()) {
        ws->dateEffet = rules::DateCivile{2025, 9, 1};
        f.manager().markDirty(ws);
    } else {
        f.manager().loadByRef(ws, reference);
    }
    return ws;
}

ui::GrowingTextEdit* zone(CaseFixture& f) {
    return f.find<ui::GrowingTextEdit>("zoneCommentaire");
}

// The comment stored in the contract store under the reference.
QString commentaireEnregistre(CaseFixture& f, const QString& reference) {
    const std::optional<Json> contrat =
        f.stores().contrats().getContrat(QString::fromLatin1(store::keys::userId), reference);
    if (!contrat)
        return QStringLiteral("<absent>");
    const Json& data = contrat->contains("data") ? (*contrat)["data"] : *contrat;
    return data.contains("commentaire")
               ? QString::fromStdString(data["commentaire"].get<std::string>())
               : QStringLiteral("<none>");
}

void ecrireCommentaire(CaseFixture& f, const QString& texte) {
    zone(f)->setFocus(Qt::TabFocusReason);
    testing::taper(zone(f), texte);
}

} // namespace

class TestCommentCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void carteEtTextes();
    void saisieEnregistreeAuPlusTard800msApresLaPremiereTouche();
    void quitterLaZoneEnregistreAussitot();
    void affaireNouvelleResteLocale();
    void copieSansBlancsAutour();
    void copieDunCommentaireVideSansEffet();
    void secondeCopieRelanceLaConfirmation();
    void copieRefuseeSansConfirmation();
    void pressePapiersDuSysteme();
    void zoneGranditSansBarreEtSuitLeDossier();
};

void TestCommentCard::carteEtTextes() {
    CaseFixture f;
    dossier(f);
    QCOMPARE(zone(f)->hint(), QStringLiteral("MV // dmd RI supp X / X // PC XX/XX/XX // reste ok"));
    QVERIFY(zone(f)->height() >= 46);
    auto* copier = f.find<QPushButton>("boutonCopier");
    QCOMPARE(copier->size(), QSize(26, 26));
    QCOMPARE(copier->toolTip(), QStringLiteral("Copier le commentaire"));
    QCOMPARE(f.find<QLabel>("copieConfirmee")->text(), QStringLiteral("Copié !"));
    QVERIFY(!f.find<QLabel>("copieConfirmee")->isVisible());
}

void TestCommentCard::saisieEnregistreeAuPlusTard800msApresLaPremiereTouche() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f, QStringLiteral("AB123"));
    ecrireCommentaire(f, QStringLiteral("MV // "));
    QCOMPARE(ws->saveState, SaveState::Dirty);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("MV // "));
    f.timers().advance(799);
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("<absent>"));
    // A key just before the delay ends does not push the write back.
    QTest::keyClicks(zone(f), QStringLiteral("ok"));
    f.timers().advance(1);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("MV // ok"));
    // The next key starts a new delay.
    QTest::keyClicks(zone(f), QStringLiteral("!"));
    f.timers().advance(799);
    QCOMPARE(ws->saveState, SaveState::Dirty);
    f.timers().advance(1);
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("MV // ok!"));
}

void TestCommentCard::quitterLaZoneEnregistreAussitot() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f, QStringLiteral("AB123"));
    ecrireCommentaire(f, QStringLiteral("dmd RI"));
    QVERIFY(f.manager().hasPendingTimer(ws->id));
    zone(f)->clearFocus();
    QCOMPARE(ws->saveState, SaveState::Saved);
    QVERIFY(!f.manager().hasPendingTimer(ws->id));
    QCOMPARE(commentaireEnregistre(f, QStringLiteral("AB123")), QStringLiteral("dmd RI"));
    // Leaving again with nothing new saves nothing more.
    const int version = ws->_version.value_or(-1);
    zone(f)->setFocus(Qt::TabFocusReason);
    zone(f)->clearFocus();
    QCOMPARE(ws->_version.value_or(-1), version);
}

void TestCommentCard::affaireNouvelleResteLocale() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f);
    ecrireCommentaire(f, QStringLiteral("PC 01/02/24"));
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("PC 01/02/24"));
    // Like a save, the list waits for the pause in the typing, or for the field to be left.
    QVERIFY(f.manager().hasPendingTimer(ws->id));
    zone(f)->clearFocus();
    QCOMPARE(ws->saveState, SaveState::Local);
    QVERIFY(!f.manager().hasPendingTimer(ws->id));
    QVERIFY(f.memoire().stored(store::keys::workspaces)->contains(QStringLiteral("PC 01/02/24")));
}

void TestCommentCard::copieSansBlancsAutour() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f);
    ecrireCommentaire(f, QStringLiteral("  MV // reste ok \n"));
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QCOMPARE(f.clipboard, QStringLiteral("MV // reste ok"));
    QCOMPARE(store::CommentaireEditor::commentaire(*ws), QStringLiteral("  MV // reste ok \n"));
    QVERIFY(f.find<QLabel>("copieConfirmee")->isVisible());
    QVERIFY(f.find<QPushButton>("boutonCopier")->property("copie").toBool());
}

void TestCommentCard::copieDunCommentaireVideSansEffet() {
    CaseFixture f;
    dossier(f);
    ecrireCommentaire(f, QStringLiteral("  \t "));
    const int enAttente = f.timers().pendingCount();
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QCOMPARE(f.clipboard, QString());
    QVERIFY(!f.find<QLabel>("copieConfirmee")->isVisible());
    QCOMPARE(f.timers().pendingCount(), enAttente);
}

void TestCommentCard::secondeCopieRelanceLaConfirmation() {
    CaseFixture f;
    dossier(f);
    ecrireCommentaire(f, QStringLiteral("reste ok"));
    auto* copier = f.find<QPushButton>("boutonCopier");
    auto* confirmation = f.find<QLabel>("copieConfirmee");
    QTest::mouseClick(copier, Qt::LeftButton);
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
    CaseFixture f;
    dossier(f);
    ecrireCommentaire(f, QStringLiteral("reste ok"));
    f.refusingClipboard = true;
    QTest::mouseClick(f.find<QPushButton>("boutonCopier"), Qt::LeftButton);
    QVERIFY(!f.find<QLabel>("copieConfirmee")->isVisible());
}

void TestCommentCard::pressePapiersDuSysteme() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f);
    ws->data["commentaire"] = " MV // dmd RI supp 2 / 2 ";
    ui::CommentCard carte(f.appearance(), f.manager(), f.timers(), ws->id);
    carte.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MV // dmd RI supp 2 / 2"));
    QVERIFY(carte.copied());
}

void TestCommentCard::zoneGranditSansBarreEtSuitLeDossier() {
    CaseFixture f;
    store::WorkspaceRecord* ws = dossier(f);
    const int depart = zone(f)->height();
    QStringList lignes;
    for (int i = 1; i <= 12; ++i)
        lignes << QStringLiteral("ligne %1 du commentaire").arg(i);
    ecrireCommentaire(f, lignes.join(QLatin1Char('\n')));
    QVERIFY(zone(f)->height() > depart * 3);
    QCOMPARE(zone(f)->verticalScrollBar()->maximum(), 0);
    QCOMPARE(store::CommentaireEditor::commentaire(*ws).count(QLatin1Char('\n')), 11);

    // The comment changed elsewhere (the case reloaded): the area fits it again.
    ws->data["commentaire"] = "court";
    f.manager().markDirty(ws);
    QCOMPARE(zone(f)->toPlainText(), QStringLiteral("court"));
    QCOMPARE(zone(f)->height(), depart);

    // Another case: a new panel, the other comment and its height.
    store::WorkspaceRecord* autre = f.manager().wsAdd();
    autre->data["commentaire"] = lignes.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    autre->dateEffet = rules::DateCivile{2025, 1, 1};
    f.manager().markDirty(autre);
    f.showPanel(*autre);
    QCOMPARE(zone(f)->toPlainText().count(QLatin1Char('\n')), 5);
    QVERIFY(zone(f)->height() > depart);
    QCOMPARE(zone(f)->verticalScrollBar()->maximum(), 0);
}

QTEST_MAIN(TestCommentCard)
#include "tst_comment_card.moc"
