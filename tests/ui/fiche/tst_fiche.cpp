/*
 * Follows insurance cases held in memory through the making of their analysis sheet. buildFiche()
 * turns a record, the configuration and a given time into a Content; FicheRenderer lays that out
 * as pieces on pages; exportPdf() and print() write it to a file. The tests check each stage: the
 * content as flat lists of text, the page breaks with bare heights, the PDF by extracting its text
 * and reading its rights, and the drawing by comparing pixels. The menu test goes through the
 * window with mouse clicks instead.
 */
#include "WorkspacePanelFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceEditor.h"
#include "store/WorkspaceData.h"
#include "ui/fiche/FicheContent.h"
#include "ui/fiche/FicheRenderer.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::ui::fiche;

namespace {

// A fixed clock, so that the edition line and the dated file name can be compared exactly. The
// single-digit hour and minute show the padding: "09:05".
const QDateTime kMaintenant(QDate(2026, 12, 15), QTime(9, 5));

// A car case insured until 20/03/2022 (a final interruption that costs the bonus), a declared
// coefficient the licence cannot reach, claims of which one is to withdraw.
Json donneesAuto(bool sinistres) {
    // The claims are added to these corrections only on request; without them the key is absent,
    // not an empty list.
    Json corrections = {{rules::correctionKeys::immatriculation, "EZ-123-PT"},
                        {rules::correctionKeys::nomSouscripteur, "Claire Martin"},
                        {rules::correctionKeys::datePermis, "01/06/2020"},
                        {rules::correctionKeys::crmDeclare, "0.50"}};
    // The second claim has an empty date and a null responsibility on purpose: the sheet has to
    // show a dash for both, and "à retirer" after them.
    if (sinistres)
        corrections[rules::correctionKeys::sinistresSaisis] =
            Json::array({{{rules::correctionKeys::sinistre::type, "Matériel"},
                          {rules::correctionKeys::sinistre::date, "14/09/2021"},
                          {rules::correctionKeys::sinistre::resp, "100%"},
                          {rules::correctionKeys::sinistre::retire, false}},
                         {{rules::correctionKeys::sinistre::type, "Vol"},
                          {rules::correctionKeys::sinistre::date, ""},
                          {rules::correctionKeys::sinistre::resp, nullptr},
                          {rules::correctionKeys::sinistre::retire, true}}});
    return {{store::workspaceKeys::periodes, Json::array({{{rules::periodes::TYPE, "auto"},
                                                           {rules::periodes::DEBUT, "01/01/2020"},
                                                           {rules::periodes::FIN, "20/03/2022"},
                                                           {rules::periodes::INDICATIF, "0.85"},
                                                           {rules::periodes::ECHEANCE, "01/01"}}})},
            {store::workspaceKeys::corrections, corrections},
            {store::workspaceKeys::commentaire, "Relevé d'information reçu le 02/12/2026."}};
}

// A motorcycle case keeps two histories side by side: periods told apart by their type, and a
// licence date and declared coefficient for each vehicle. The only claim sits under the
// motorcycle's key, so it must not turn up in the car's group.
Json donneesMoto() {
    Json donnees = {
        {store::workspaceKeys::periodes, Json::array({{{rules::periodes::TYPE, "auto"},
                                                       {rules::periodes::DEBUT, "01/03/2023"},
                                                       {rules::periodes::FIN, "28/02/2025"}},
                                                      {{rules::periodes::TYPE, "moto"},
                                                       {rules::periodes::DEBUT, "01/06/2023"},
                                                       {rules::periodes::FIN, "31/12/2024"}}})},
        {store::workspaceKeys::corrections,
         {{rules::correctionKeys::immatriculation, "FB-456-RX"},
          {rules::correctionKeys::datePermisAuto, "01/06/2020"},
          {rules::correctionKeys::datePermisMoto, "02/03/2024"},
          {rules::correctionKeys::crmDeclare, "0.50"},
          {rules::correctionKeys::crmDeclareMoto, "0.90"},
          {rules::correctionKeys::sinistresSaisisMoto,
           Json::array({{{rules::correctionKeys::sinistre::type, "Matériel"},
                         {rules::correctionKeys::sinistre::date, "02/08/2024"},
                         {rules::correctionKeys::sinistre::resp, "0%"},
                         {rules::correctionKeys::sinistre::retire, false}}})}}}};
    return donnees;
}

// Builds the record for a case named as in the test rows. Only "moto", "sans sinistres" and "sans
// date d'effet" are told apart; another name, "auto" included, gives the car case with its claims
// and an effect date.
store::WorkspaceRecord workspace(const QString& cas) {
    store::WorkspaceRecord ws;
    ws.id = u"ws_1"_s;
    ws.ref = u"AB123"_s;
    ws.dateEffet = rules::FormatsFR::parseDateFR(u"01/03/2025"_s);
    if (cas == u"moto") {
        ws.motoMode = true;
        ws.data = donneesMoto();
    } else {
        // The case without effect date passes here too and keeps its claims; only its date is
        // removed below.
        ws.data = donneesAuto(cas != u"sans sinistres");
    }
    if (cas == u"sans date d'effet")
        ws.dateEffet.reset();
    return ws;
}

// This helper and the three after it flatten part of a Content into strings in its own order, so
// one QCOMPARE checks the texts, their number and their order.
QStringList titresBlocs(const Content& c) {
    QStringList titres;
    for (const FriseBlock& bloc : c.blocs)
        titres << bloc.titre;
    return titres;
}

QStringList titresGroupes(const Content& c) {
    QStringList titres;
    for (const Groupe& groupe : c.groupes)
        titres << groupe.titre;
    return titres;
}

QStringList lignesSinistres(const Content& c) {
    QStringList lignes;
    for (const Groupe& groupe : c.groupes) {
        // The group's title comes first, so the result also tells which history holds the claim.
        // Nothing is replaced here: in "Antécédents: Vol — — à retirer" the two dashes are already
        // the date and the responsibility in the Content.
        for (const LigneSinistre& s : groupe.sinistres)
            lignes << groupe.titre + u": "_s + s.type + u' ' + s.date + u' ' + s.resp +
                          (s.retire ? u" à retirer"_s : QString());
    }
    return lignes;
}

QStringList avertissements(const Content& c) {
    QStringList lignes;
    // Keeps the field and the wording of the level, as in "CRM auto — incohérent". The long text
    // is left to the PDF test.
    for (const Avertissement& a : c.avertissements)
        lignes << a.champ + u" — "_s + a.niveauTexte;
    return lignes;
}

// Many claims and two long warnings: more than one page.
store::WorkspaceRecord heavyWorkspace() {
    // Starts from the motorcycle case because it has two histories, each able to hold a list of
    // claims.
    store::WorkspaceRecord ws = workspace(u"moto"_s);
    // A reference into ws.data: the lists assigned below go straight into the record that is
    // returned.
    Json& corrections = ws.data[store::workspaceKeys::corrections];
    for (const char* liste : {rules::correctionKeys::sinistresSaisis, "sinistres_saisis_moto"}) {
        Json entrees = Json::array();
        // Thirty claims per list. The day is i % 28 + 1, padded to two digits: i = 27 gives
        // 28/01/2024 and i = 28 starts again at 01/01/2024, so the date is valid for every i.
        for (int i = 0; i < 30; ++i)
            entrees.push_back(
                {{rules::correctionKeys::sinistre::type, "Bris de glace"},
                 {rules::correctionKeys::sinistre::date,
                  QStringLiteral("%1/01/2024").arg(i % 28 + 1, 2, 10, QChar(u'0')).toStdString()},
                 {rules::correctionKeys::sinistre::resp, "0%"},
                 {rules::correctionKeys::sinistre::retire, false}});
        corrections[liste] = entrees;
    }
    return ws;
}

} // namespace

// The analysis sheet of a case: what it holds, how it spreads over pages, the PDF it writes and
// the actions menu entries that give it.
class TestFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sections_data();
    void sections();
    void fileName_data();
    void fileName();
    void pagination_data();
    void pagination();
    void manyClaimsBreakPages();
    void pdfHoldsTheAnalysis_data();
    void pdfHoldsTheAnalysis();
    void pdfIsTheOwnersOnly_data();
    void pdfIsTheOwnersOnly();
    void menuEntriesFollowEffectDate();
    void withdrawnClaimIsRedAsOnScreen();
};

void TestFiche::sections_data() {
    // The name handed to workspace(); the other columns are what the helpers above must return for
    // it.
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QStringList>("blocs");
    QTest::addColumn<QStringList>("groupes");
    QTest::addColumn<QStringList>("sinistres");
    QTest::addColumn<QStringList>("alertes");

    QTest::newRow("voiture") << u"auto"_s << QStringList{u"Frise antécédents — 36 mois"_s}
                             << QStringList{u"Véhicule"_s, u"Permis"_s, u"Antécédents"_s}
                             << QStringList{u"Antécédents: Matériel 14/09/2021 100%"_s,
                                            u"Antécédents: Vol — — à retirer"_s}
                             << QStringList{u"CRM déclaré — incohérent"_s};
    // With a motorcycle, the timeline splits into one block per vehicle, "Conducteur" takes the
    // place of "Permis", and each declared coefficient gets its own warning.
    QTest::newRow("moto") << u"moto"_s << QStringList{u"Auto — 24 mois"_s, u"Moto — 24 mois"_s}
                          << QStringList{u"Véhicule"_s, u"Conducteur"_s, u"Antécédents — Auto"_s,
                                         u"Antécédents — Moto"_s}
                          << QStringList{u"Antécédents — Moto: Matériel 02/08/2024 0%"_s}
                          << QStringList{u"CRM auto — incohérent"_s, u"CRM moto — incohérent"_s};
    // Only the claims differ from the car case: the history group and the warning stay.
    QTest::newRow("sans sinistres")
        << u"sans sinistres"_s << QStringList{u"Frise antécédents — 36 mois"_s}
        << QStringList{u"Véhicule"_s, u"Permis"_s, u"Antécédents"_s} << QStringList{}
        << QStringList{u"CRM déclaré — incohérent"_s};
}

void TestFiche::sections() {
    QFETCH(QString, cas);
    QFETCH(QStringList, blocs);
    QFETCH(QStringList, groupes);
    QFETCH(QStringList, sinistres);
    QFETCH(QStringList, alertes);
    testing::MemoryStores memoire;
    // The stores live in memory, so the configuration does not depend on files of the machine.
    const std::optional<Content> c =
        buildFiche(workspace(cas), memoire.stores().config(), kMaintenant);
    // buildFiche() may return nothing, so this must come before the first use of c; QVERIFY leaves
    // the test when it fails.
    QVERIFY(c);
    QCOMPARE(c->reference, u"AB123"_s);
    QCOMPARE(c->dateEffet, u"01/03/2025"_s);
    QCOMPARE(c->edition, u"Éditée le 15/12/2026 à 09:05"_s);
    QCOMPARE(titresBlocs(*c), blocs);
    QCOMPARE(titresGroupes(*c), groupes);
    QCOMPARE(lignesSinistres(*c), sinistres);
    QCOMPARE(avertissements(*c), alertes);
    // A history without claims still says so.
    QVERIFY(std::any_of(c->groupes.begin(), c->groupes.end(),
                        [](const Groupe& g) { return g.avecSinistres; }));
}

void TestFiche::fileName_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("nom");
    QTest::newRow("reference") << u"AB123"_s << u"fiche-AB123-2026-12-15.pdf"_s;
    // An empty reference is replaced by words, so the name has no gap between its hyphens.
    QTest::newRow("none") << QString() << u"fiche-sans-reference-2026-12-15.pdf"_s;
    // The slash would otherwise be read as a folder. It and the space each become an underscore:
    // "AB/12 3" gives "AB_12_3".
    QTest::newRow("slash") << u"AB/12 3"_s << u"fiche-AB_12_3-2026-12-15.pdf"_s;
}

void TestFiche::fileName() {
    QFETCH(QString, reference);
    QFETCH(QString, nom);
    QCOMPARE(nomFichierFiche(reference, kMaintenant.date()), nom);
}

void TestFiche::pagination_data() {
    QTest::addColumn<QList<double>>("hauteurs");
    // True for a piece that must share its page with the next one, as a title does.
    QTest::addColumn<QList<bool>>("titres");
    QTest::addColumn<QList<int>>("pages");
    // Page height 100, 10 of space before each piece.
    QTest::newRow("fits") << QList<double>{40, 40} << QList<bool>{false, false} << QList<int>{0, 0};
    // Two pieces and the space between them take 40 + 10 + 40 = 90; a third of 40 cannot follow.
    QTest::newRow("overflows") << QList<double>{40, 40, 40} << QList<bool>{false, false, false}
                               << QList<int>{0, 0, 1};
    // The title alone would still fit, ending at 40 + 10 + 20 = 70, but its piece would end at 70
    // + 10 + 30 = 110. Both move to page 1.
    QTest::newRow("title kept with its piece")
        << QList<double>{40, 20, 30} << QList<bool>{false, true, false} << QList<int>{0, 1, 1};
    // Two titles in a row tie three pieces together: 30 + 10 + 10 + 10 + 20 + 10 + 20 = 110, so
    // the whole chain moves, although its first pieces would fit.
    QTest::newRow("chain kept whole")
        << QList<double>{30, 10, 20, 20} << QList<bool>{false, true, true, false}
        << QList<int>{0, 1, 1, 1};
    // The chain needs 10 + 10 + 30 + 10 + 30 + 10 + 30 = 130, more than an empty page has. Moving
    // it would not help, so it starts where it stands and breaks at the first piece that no longer
    // fits: 30 + 10 + 10 + 10 + 30 = 90 stays, the next 30 does not.
    QTest::newRow("chain longer than a page: cut")
        << QList<double>{30, 10, 30, 30, 30} << QList<bool>{false, true, true, true, false}
        << QList<int>{0, 0, 0, 1, 1};
    // A piece of 150 fits nowhere: it gets page 1 to itself and the next piece starts page 2.
    QTest::newRow("taller than a page")
        << QList<double>{20, 150, 20} << QList<bool>{false, false, false} << QList<int>{0, 1, 2};
}

void TestFiche::pagination() {
    QFETCH(QList<double>, hauteurs);
    QFETCH(QList<bool>, titres);
    QFETCH(QList<int>, pages);
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < hauteurs.size(); ++i)
        pieces.push_back({hauteurs[i], 10, titres[i]});
    // One page number per piece, counted from 0, in the order of the pieces.
    const std::vector<int> obtenues = paginate(pieces, 100);
    QCOMPARE(QList<int>(obtenues.begin(), obtenues.end()), pages);
}

void TestFiche::manyClaimsBreakPages() {
    testing::MemoryStores memoire;
    // The result can be dereferenced directly because the case has an effect date; without one
    // buildFiche() returns nothing, as the menu test checks.
    const FicheRenderer court(
        *buildFiche(workspace(u"auto"_s), memoire.stores().config(), kMaintenant));
    QCOMPARE(court.pages(), 1);

    const FicheRenderer long_(
        *buildFiche(heavyWorkspace(), memoire.stores().config(), kMaintenant));
    QVERIFY(long_.pages() > 1);
    // Every piece lies inside the writable part of its page.
    const double utile = kHauteurPage - 2 * kMarge - kPied;
    // pieceTops() runs parallel to pieces(). The bound leaves out both margins and the footer, so
    // tops are counted from the start of the writable part. The 0.01 absorbs rounding in the sums.
    for (std::size_t i = 0; i < long_.pieces().size(); ++i)
        QVERIFY(long_.pieceTops()[i] + long_.pieces()[i].hauteur <= utile + 0.01);
}

void TestFiche::pdfHoldsTheAnalysis_data() {
    QTest::addColumn<bool>("parImpression");
    QTest::newRow("export") << false;
    // The print path, with Qt's PDF printer standing for a real one.
    QTest::newRow("print") << true;
}

void TestFiche::pdfHoldsTheAnalysis() {
    QFETCH(bool, parImpression);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    // The text can only be read back with this outside tool, so a machine without it skips the
    // test rather than failing it.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed (scripts/install-deps.sh)");
    testing::MemoryStores memoire;
    // Kept under a name because the expected texts below are taken from it, not only from
    // literals.
    const Content contenu =
        *buildFiche(workspace(u"auto"_s), memoire.stores().config(), kMaintenant);
    const FicheRenderer rendu(contenu);
    QTemporaryDir outputFolder;
    const QString chemin = outputFolder.filePath(u"fiche.pdf"_s);
    if (parImpression) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chemin);
        print(rendu, printer);
    } else {
        QString erreur;
        QVERIFY2(exportPdf(rendu, chemin, &erreur), qPrintable(erreur));
        // Only the finished file is there: the temporary one was renamed.
        QCOMPARE(QDir(outputFolder.path()).entryList(QDir::Files), QStringList{u"fiche.pdf"_s});
    }

    QProcess process;
    // The last "-" sends the text to standard output instead of a file; UTF-8 is asked for so that
    // the accents compare correctly.
    process.start(pdftotext, {u"-enc"_s, u"UTF-8"_s, chemin, u"-"_s});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    // Lines wrapped on the page come out as line breaks. simplified() turns each run of white
    // space into one space, so a wrapped sentence can be found whole; expected texts that may hold
    // such runs go through it too.
    const QString texte = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    QVERIFY(texte.contains(QString::fromUtf16(kTitre)));
    QVERIFY(texte.contains(u"Référence : AB123"_s));
    QVERIFY2(texte.contains(contenu.blocs.front().couverture), qPrintable(texte));
    QVERIFY(texte.contains(contenu.blocs.front().figures.alerte.simplified()));
    // Without this, an empty list would let the loop below pass without checking anything.
    QVERIFY(!contenu.avertissements.empty());
    for (const Avertissement& a : contenu.avertissements) {
        // Paragraphs are looked for one by one, so what the layout puts between them does not
        // matter.
        for (const QString& paragraph : a.texte.split(u"\n\n"_s))
            QVERIFY2(texte.contains(paragraph.simplified()), qPrintable(paragraph));
    }
}

void TestFiche::pdfIsTheOwnersOnly_data() {
    // The same two rows, export and print, since both ways of writing the file must meet the same
    // rule.
    pdfHoldsTheAnalysis_data();
}

// The sheet names the client and tells their history: nobody but the user may read it, even
// under the usual umask that leaves new files readable by all.
void TestFiche::pdfIsTheOwnersOnly() {
#ifdef Q_OS_WIN
    QSKIP("rights follow the user's profile on Windows");
#else
    QFETCH(bool, parImpression);
    // With this mask a file created with the common mode 0666 ends up as 0644, readable by all.
    // The 0600 expected below can therefore not come from the environment of the test run.
    const mode_t umaskAvant = ::umask(022);
    // The mask belongs to the whole process. The guard puts the old one back even when a failing
    // check returns early, so later tests are not affected.
    const auto remettre = qScopeGuard([umaskAvant] { ::umask(umaskAvant); });
    testing::MemoryStores memoire;
    const FicheRenderer rendu(
        *buildFiche(workspace(u"auto"_s), memoire.stores().config(), kMaintenant));
    QTemporaryDir outputFolder;
    const QString chemin = outputFolder.filePath(u"fiche.pdf"_s);
    if (parImpression) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chemin);
        print(rendu, printer);
    } else {
        QString erreur;
        // The first export creates the file whose rights are then loosened; the second has to
        // replace it without inheriting them.
        QVERIFY2(exportPdf(rendu, chemin, &erreur), qPrintable(erreur));
        // Written again over a file left readable by all: the new one is the owner's alone.
        QVERIFY(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
        QVERIFY2(exportPdf(rendu, chemin, &erreur), qPrintable(erreur));
    }
    // The word struct is needed: a function has the same name, stat.
    struct stat etat {};
    QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
    // 0777 keeps the permission bits and drops the file type that st_mode also carries; 0600 is
    // read and write for the owner alone.
    QCOMPARE(etat.st_mode & 0777, mode_t(0600));
#endif
}

void TestFiche::menuEntriesFollowEffectDate() {
    testing::WorkspacePanelFixture f;
    // The reason for the disabled entries: without an effect date there is no sheet to export or
    // print.
    QVERIFY(!buildFiche(workspace(u"sans date d'effet"_s), f.stores().config(), kMaintenant));
    ui::WorkspacePanel* panel = f.openPanel();
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    ui::ActionsMenu* menu = f.find<ui::ActionsMenu>("coucheMenuActions");
    // The pointer is tested first, so a menu that was not found fails here instead of crashing in
    // the lines that use it.
    QVERIFY(menu && menu->isOpen());
    QCOMPARE(menu->exportButton()->text(), u"Exporter la fiche (PDF)"_s);
    QCOMPARE(menu->printButton()->text(), u"Imprimer…"_s);
    QVERIFY(!menu->exportButton()->isEnabled());
    QVERIFY(!menu->printButton()->isEnabled());
    // Closed before the date is given, so that the next click opens the menu again and the entries
    // are read in the new state.
    menu->close();

    store::WorkspaceEditor editor(f.manager());
    // The date goes through the editor, as text, into the record the open panel shows; the panel
    // itself is not reloaded by the test.
    editor.commitDateEffet(*f.manager().getWs(panel->wsId()), u"01/03/2025"_s);
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    // The pointer found earlier is used again, so this relies on the same menu object serving each
    // opening.
    QVERIFY(menu->exportButton()->isEnabled());
    QVERIFY(menu->printButton()->isEnabled());
    // Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at in both modes.
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty()) {
        QVERIFY(f.window().grab().save(dir + u"/menu_fiche_clair.png"_s));
        // The button opens the menu again after the change of appearance, so the second picture
        // also shows it open.
        menu->close();
        f.appearance().toggle();
        QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
        QVERIFY(f.window().grab().save(dir + u"/menu_fiche_sombre.png"_s));
    }
}

namespace {

// The sheet of one page, at twice its size in points, on white.
QImage onePage(const Content& contenu) {
    const FicheRenderer rendu(contenu);
    // QCOMPARE contains a plain return, which does not compile in a function that returns an
    // image; the lambda gives it a void function to leave. A failure is recorded, but the drawing
    // still goes on.
    [&rendu] { QCOMPARE(rendu.pages(), 1); }();
    // Rounded up so that a fractional page size does not lose its last row or column of pixels.
    QImage page(QSize(qCeil(kLargeurPage * 2), qCeil(kHauteurPage * 2)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without this fill, two drawings of the same sheet could
    // differ.
    page.fill(Qt::white);
    QPainter painter(&page);
    // The renderer keeps drawing in points, and the painter doubles them to match the image.
    painter.scale(2, 2);
    rendu.paint(painter, [] {});
    return page;
}

} // namespace

// A claim to withdraw is drawn as the form shows it: red, never amber.
void TestFiche::withdrawnClaimIsRedAsOnScreen() {
    testing::MemoryStores memoire;
    const Content avec = *buildFiche(workspace(u"auto"_s), memoire.stores().config(), kMaintenant);
    // Makes sure there is a withdrawn claim to draw before any pixel is compared.
    QVERIFY(lignesSinistres(avec).contains(u"Antécédents: Vol — — à retirer"_s));
    // A copy that differs by this flag alone, so a pixel that differs between the two pages comes
    // from the way a withdrawal is drawn.
    Content sans = avec;
    for (Groupe& groupe : sans.groupes)
        for (LigneSinistre& s : groupe.sinistres)
            s.retire = false;
    const QImage marked = onePage(avec);
    const QImage plain = onePage(sans);
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(marked.save(dir + u"/fiche-retire.png"_s));
    // What the withdrawal changes on the page: its coloured pixels are all red.
    int red = 0;
    int other = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            const QColor pixel = marked.pixelColor(x, y);
            // Skips what both pages share, then greys and pale edges of letters. The saturation
            // test must come before the hue is read: hsvHue() gives -1 for a grey, which would
            // count as red below.
            if (pixel == plain.pixelColor(x, y) || pixel.hsvSaturation() < 100)
                continue;
            const int hue = pixel.hsvHue();
            // Hue is a circle of 0 to 359 degrees with red at 0, so red lies at both ends: 5 and
            // 355 both count, while an amber near 40 goes to the other counter.
            if (hue <= 12 || hue >= 348)
                ++red;
            else
                ++other;
        }
    }
    // A minimum number of red pixels, since a sheet that did not mark the claim at all would also
    // have no other colour.
    QVERIFY(red > 50);
    QCOMPARE(other, 0);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestFiche)
#include "tst_fiche.moc"
