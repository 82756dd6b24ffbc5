/*
 * Builds a timeline section in a shown window over in-memory stores and checks the labels, strips
 * and totals it produces. A test puts a date and contract rows into the case through the fixture,
 * calls show(), then moves manual timers forward to reach an exact moment of an animation or a
 * delay. Edits made after show() reach the section through the workspace manager, so the tests
 * also cover how it reacts to changes. Results are read back from child labels found by object
 * name and from the canvases' and totals' own state. Dates are fixed strings, and nearly every
 * case uses 15/06/2024 as effect date, which gives the default window of 36 months from
 * 15/06/2021.
 */
#include "MemoryStores.h"
#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceEditor.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"
#include "ui/timeline/FriseSection.h"
#include "ui/timeline/FriseTotal.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using ui::FriseCanvas;
using ui::FriseSection;
using ui::FriseTotal;

namespace {

// Makes one contract row in the stored form. The dates stay text, so a test can pass one that does
// not exist, such as 31/02/2023. Without further arguments the row is a car contract with no
// plate, label or due date.
Json row(const char* debut, const char* fin, const char* immat = "", const char* type = "auto",
         const char* indicatif = "", const char* echeance = "") {
    return {{rules::periodes::TYPE, type},         {rules::periodes::DEBUT, debut},
            {rules::periodes::FIN, fin},           {rules::periodes::INDICATIF, indicatif},
            {rules::periodes::ECHEANCE, echeance}, {rules::periodes::IMMAT, immat}};
}

// The height of a font in pixels on the widget's screen, whether it was given in points or pixels.
qreal pixelsOf(const QFont& font, const QWidget* widget) {
    // A font sized in points reports a pixel size of -1, so the points are converted: 7.875 pt at
    // 96 dpi gives 7.875 * 96 / 72 = 10.5 px. QFont holds pixel sizes as integers, so a half pixel
    // can only come through this branch.
    return font.pixelSize() > 0 ? font.pixelSize()
                                : font.pointSizeF() * widget->logicalDpiY() / 72.0;
}

// The font the rich text of a label gives to the first run holding `part`.
QFont fontOfRun(const QLabel* label, const QString& part) {
    QTextDocument document;
    // Runs that set no size of their own inherit the label's font; without this line they would
    // report the application's default instead.
    document.setDefaultFont(label->font());
    document.setHtml(label->text());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(part))
                return it.fragment().charFormat().font();
    // Reached when no single run holds the whole of `part`, including when the text is split
    // across two formats. The default font returned then makes the caller's size comparison fail
    // rather than crash.
    return {};
}

// Labels carry rich text with colours and sizes; going through a document drops the markup, so
// tests compare only the words.
QString plain(const QLabel* label) {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// A case shown in a timeline section over memory stores, manual timers and the manual clock.
class SectionFixture {
public:
    SectionFixture() {
        m_manager = std::make_unique<store::WorkspaceManager>(m_memoire.stores(), timers());
        m_appearance = std::make_unique<ui::Appearance>(m_memoire.stores().kv());
        m_appearance->init();
        m_window = std::make_unique<QWidget>();
        // Applied once now and again on each appearance change, so a switch of mode also restyles
        // the labels. The window is the connection's context, which ends the connection when the
        // window is destroyed.
        const auto style = [this] {
            m_window->setStyleSheet(ui::buildStyleSheet(m_appearance->tokens()) +
                                    ui::panelStyleSheet(m_appearance->tokens()));
        };
        style();
        QObject::connect(m_appearance.get(), &ui::Appearance::changed, m_window.get(), style);
        new QVBoxLayout(m_window.get());
        m_window->resize(640, 900);
        ws = m_manager->wsAdd();
    }
    // The window goes first and takes the section with it, while the manager, appearance, stores
    // and timers that the section was given still exist.
    ~SectionFixture() { m_window.reset(); }

    // Call it once per test, after the data the first display should show. The window owns the
    // section; the fixture keeps only a plain pointer. The section gets the manual clock as a
    // function, so its animations follow the same time as the manual timers.
    FriseSection* show() {
        auto& clock = m_memoire.clock();
        section = new FriseSection(
            *m_appearance, *m_manager, m_memoire.stores().config(), timers(),
            [&clock] { return clock.nowMs(); }, ws->id, m_window.get());
        m_window->layout()->addWidget(section);
        // The stretch takes the spare height of the 900 px window, so the section is not pulled
        // taller than it needs.
        static_cast<QVBoxLayout*>(m_window->layout())->addStretch(1);
        m_window->show();
        // QVERIFY and QFAIL contain a bare return, which a function returning a pointer cannot
        // use, so the failure is recorded directly.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            QTest::qFail("the window was not shown", __FILE__, __LINE__);
        return section;
    }

    // Every growing and count finished.
    void settle() { timers().advance(1000); }

    // Goes through the editor, the path of a committed input, whereas the setters below write the
    // case data themselves and then mark it dirty.
    void setDateEffet(const char* date) {
        store::WorkspaceEditor(*m_manager).commitDateEffet(*ws, QString::fromLatin1(date));
    }
    // Replaces the whole list. Marking comes after the last row is in, so whatever reacts to it
    // reads the finished array.
    void setRows(std::initializer_list<Json> rows) {
        ws->data[store::workspaceKeys::periodes] = Json::array();
        for (const Json& r : rows)
            ws->data[store::workspaceKeys::periodes].push_back(r);
        m_manager->markDirty(ws, store::WorkspaceSection::Periodes);
    }
    // Changes one cell of a row already placed by setRows, so `index` must be below the number of
    // rows. Tests pass `field` as a literal, which has to match the key row() takes from
    // rules::periodes.
    void setField(int index, const char* field, const char* value) {
        ws->data[store::workspaceKeys::periodes][std::size_t(index)][field] = value;
        m_manager->markDirty(ws, store::WorkspaceSection::Periodes);
    }
    // `list` chooses between the car claims and the motorcycle claims; the claims given replace
    // that whole list and leave the other one alone.
    void setSinistres(const char* list, Json claims) {
        ws->data[store::workspaceKeys::corrections][list] = std::move(claims);
        m_manager->markDirty(ws, store::WorkspaceSection::Corrections);
    }

    // Returns texts in the order of the widget tree, so comparisons check order as well. Labels
    // that are hidden, or sit in a hidden parent below the section, are left out: an empty result
    // can mean hidden as well as absent.
    QStringList texts(const char* name) const {
        QStringList found;
        for (const QLabel* label : section->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (label->isVisibleTo(section))
                found << plain(label);
        return found;
    }

    ManualTimerScheduler& timers() { return m_memoire.timers(); }
    store::WorkspaceManager& manager() { return *m_manager; }
    ui::Appearance& appearance() { return *m_appearance; }
    store::ConfigStore& config() { return m_memoire.stores().config(); }

    store::WorkspaceRecord* ws = nullptr;
    // Null until show(), and owned by the window. A test that deletes the section must not use
    // this pointer or texts() afterwards.
    FriseSection* section = nullptr;

private:
    // Declared first, so destroyed last: the manager and the appearance are built on these stores
    // and timers.
    MemoryStores m_memoire;
    std::unique_ptr<store::WorkspaceManager> m_manager;
    std::unique_ptr<ui::Appearance> m_appearance;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

// The timeline section of a case: which blocks and strips a case gets, the totals it shows and
// when strips and counts animate.
class TestFriseSection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutEffectDateOnlyTheHint();
    void motorcycleModeTwoBlocks();
    void plateGroups();
    void plateOnlyOnUnreadableRow();
    void decorationRedrawsStillShapeGrows();
    void darkModeRedrawsAtOnce();
    void widthChangeRedrawsStill();
    void timersGoWithTheSection();
    // Qt Test pairs this with totalsTexts by the _data suffix and runs the test once per row;
    // finalGap_data works the same way.
    void totalsTexts_data();
    void totalsTexts();
    void finalGap_data();
    void finalGap();
    void smallTextsAtTheirPixelSize();
    void noCoverNoTotals();
    void countClimbsAgainOnlyForCoverage();
    void followsConfiguration();
};

void TestFriseSection::withoutEffectDateOnlyTheHint() {
    SectionFixture f;
    f.setRows({row("01/01/2020", "01/01/2024", "AB-123-CD")});
    f.show();
    QCOMPARE(f.texts("friseInvite"),
             QStringList{u"Renseignez la date d'effet pour afficher la frise."_s});
    QVERIFY(f.section->canvases().empty());
    QVERIFY(f.section->totals().empty());
    // Once the date is typed the hint gives way to the strip.
    f.setDateEffet("15/06/2024");
    QVERIFY(f.texts("friseInvite").isEmpty());
    // No timer was advanced since the date was committed, so the strip has to be created within
    // that call, not after a delay.
    QCOMPARE(f.section->canvases().size(), std::size_t(1));
}

void TestFriseSection::motorcycleModeTwoBlocks() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // The only contract is a motorcycle one, so the car block must have claims but no bar, and
    // each claim list must land in its own block.
    f.setRows({row("01/01/2023", "01/01/2024", "", "moto")});
    f.setSinistres(rules::correctionKeys::sinistresSaisis,
                   Json::array({{{rules::correctionKeys::sinistre::type, "Vol"},
                                 {rules::correctionKeys::sinistre::date, "01/02/2023"}}}));
    f.setSinistres(rules::correctionKeys::sinistresSaisisMoto,
                   Json::array({{{rules::correctionKeys::sinistre::type, "Matériel"},
                                 {rules::correctionKeys::sinistre::date, "01/03/2023"},
                                 {rules::correctionKeys::sinistre::resp, "50%"}}}));
    f.manager().toggleMoto(f.ws);
    f.show();
    f.settle();
    QCOMPARE(f.texts("titreFrise"), (QStringList{u"Auto — 24 mois"_s, u"Moto — 24 mois"_s}));
    const auto canvases = f.section->canvases();
    QCOMPARE(canvases.size(), std::size_t(2));
    QVERIFY(canvases[0]->drawing().barres.empty());
    QCOMPARE(canvases[1]->drawing().barres.size(), std::size_t(1));
    QCOMPARE(canvases[0]->drawing().sinistres[0].texte, u"01/02/23 Vol"_s);
    QCOMPARE(canvases[1]->drawing().sinistres[0].texte, u"01/03/23 Mat 50%"_s);
    // Both blocks measure over the motorcycle window.
    QCOMPARE(canvases[0]->drawing().debutFenetre, (rules::DateCivile{2022, 6, 15}));
    // The car block keeps its totals widget but hides it, having no cover. The motorcycle row runs
    // from 01/01/2023 to 01/01/2024, entirely inside the window, hence 12 months.
    QCOMPARE(f.section->totals()[0]->isVisibleTo(f.section), false);
    QCOMPARE(f.section->totals()[1]->figures().couverture.total, 12);
}

void TestFriseSection::plateGroups() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // Two plates and one row without a plate give three strips, the last one listed as "Autres".
    f.setRows({row("01/01/2022", "01/01/2023", "AB-123-CD"),
               row("01/01/2023", "01/01/2024", "EF-456-GH"), row("01/02/2024", "01/06/2024")});
    f.setSinistres(rules::correctionKeys::sinistresSaisis,
                   Json::array({{{rules::correctionKeys::sinistre::type, "Vol"},
                                 {rules::correctionKeys::sinistre::date, "01/02/2023"}}}));
    f.show();
    f.settle();
    QCOMPARE(f.texts("titreFrise"), QStringList{u"Frise antécédents — 36 mois"_s});
    QCOMPARE(f.texts("texteLegende"), (QStringList{u"AB-123-CD"_s, u"EF-456-GH"_s, u"Autres"_s}));
    QStringList dots;
    // Only the first declaration of each dot's style is kept. It is the strip's colour at alpha
    // 217: #6366f1 is 99, 102, 241, while the canvas receives the same colour opaque.
    for (const QLabel* dot : f.section->findChildren<QLabel*>(u"pointLegende"_s))
        dots << dot->styleSheet().section(u';', 0, 0);
    QCOMPARE(dots, (QStringList{u"background: rgba(99, 102, 241, 217)"_s,
                                u"background: rgba(245, 158, 11, 217)"_s,
                                u"background: rgba(16, 185, 129, 217)"_s}));
    // The strip without a plate has no heading, so there are two headings for three canvases.
    QCOMPARE(f.texts("plaqueFrise"), (QStringList{u"● AB-123-CD"_s, u"● EF-456-GH"_s}));
    const auto canvases = f.section->canvases();
    QCOMPARE(canvases.size(), std::size_t(3));
    QCOMPARE(canvases[0]->inputs().barColor, QColor(u"#6366f1"_s));
    QCOMPARE(canvases[2]->inputs().barColor, QColor(u"#10b981"_s));
    // The claim of 01/02/2023 falls within the second plate's contract, yet claims are drawn on
    // the first strip only.
    QCOMPARE(canvases[0]->drawing().sinistres.size(), std::size_t(1));
    QVERIFY(canvases[1]->drawing().sinistres.empty());
    QVERIFY(canvases[2]->drawing().sinistres.empty());
    for (const FriseCanvas* canvas : canvases)
        QCOMPARE(canvas->drawing().barres.size(), std::size_t(1));
    // Totals belong to the block, not to the plate, so three strips share one.
    QCOMPARE(f.section->totals().size(), std::size_t(1));
    const QStringList bornes = [&] {
        QStringList textes;
        for (const QLabel* label :
             f.section->findChild<QWidget*>(u"bornesFenetre"_s)->findChildren<QLabel*>())
            textes << label->text();
        return textes;
    }();
    QCOMPARE(bornes, (QStringList{u"15/06/2021"_s, u"15/06/2024"_s}));
}

void TestFriseSection::plateOnlyOnUnreadableRow() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // The second row ends on 31/02/2023, a day that does not exist. Its plate must still get a
    // legend entry and a strip, with no bar on it.
    f.setRows({row("01/01/2022", "01/01/2023", "AB-123-CD"),
               row("01/01/2023", "31/02/2023", "ZZ-999-ZZ")});
    f.show();
    f.settle();
    QCOMPARE(f.texts("texteLegende"), (QStringList{u"AB-123-CD"_s, u"ZZ-999-ZZ"_s}));
    const auto canvases = f.section->canvases();
    QCOMPARE(canvases.size(), std::size_t(2));
    QVERIFY(canvases[1]->drawing().barres.empty());
}

void TestFriseSection::decorationRedrawsStillShapeGrows() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("01/01/2022", "01/01/2023")});
    f.show();
    FriseCanvas* canvas = f.section->canvases()[0];
    // Shown: the bars grow, then stand still.
    QVERIFY(canvas->animating());
    // Progress moves on frame ticks, so two frames are added to the growing time to be sure the
    // last tick has run.
    f.timers().advance(ui::kFriseGrowMs + 2 * ui::kFrameMs);
    QVERIFY(!canvas->animating());
    QCOMPARE(canvas->lastProgress(), 1.0);

    // A due date changes no bar, so it leads to a single still drawing, exactly when the quiet
    // time ends: nothing one millisecond before, one drawing at the full delay.
    f.setField(0, "echeance", "01/09");
    const int before = canvas->drawings();
    f.timers().advance(ui::kFriseQuietMs - 1);
    QCOMPARE(canvas->drawings(), before);
    f.timers().advance(1);
    QCOMPARE(canvas->drawings(), before + 1);
    QVERIFY(!canvas->animating());
    QCOMPARE(canvas->drawing().echeances.size(), std::size_t(1));

    // A later change within the quiet time replaces the earlier one, kind included.
    f.setField(0, "indicatif", "Allianz");
    f.timers().advance(40);
    f.setField(0, "fin", "01/06/2023");
    f.timers().advance(ui::kFriseQuietMs + ui::kFrameMs);
    QVERIFY(canvas->animating());
    QVERIFY(canvas->lastProgress() < 1);
    // Half way: the bars grow from their centres, the labels wait for the last frame.
    f.timers().advance(ui::kFriseGrowMs / 2);
    // A linear course would be near 0.5 here; being past 0.8 shows that the growth starts fast and
    // slows towards its end.
    QVERIFY(canvas->lastProgress() > 0.8 && canvas->lastProgress() < 1);
    f.timers().advance(ui::kFriseGrowMs);
    QVERIFY(!canvas->animating());
    QCOMPARE(canvas->lastProgress(), 1.0);
    QCOMPARE(canvas->drawing().labels[0].lignes, QStringList{u"Allianz"_s});
}

void TestFriseSection::darkModeRedrawsAtOnce() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("01/01/2022", "01/01/2023")});
    f.show();
    FriseCanvas* canvas = f.section->canvases()[0];
    f.timers().advance(ui::kFriseGrowMs + 2 * ui::kFrameMs);
    // A point of the bare track, left of the bar.
    const auto track = [canvas] {
        const qreal q = canvas->image().devicePixelRatio();
        return qAlpha(canvas->image().pixel(int(10 * q), int(42 * q)));
    };
    QCOMPARE(track(), 18);
    const int before = canvas->drawings();
    // No timer moves between the switch and the checks: the redraw happens inside toggle(), once
    // and at full progress.
    f.appearance().toggle();
    QCOMPARE(canvas->drawings(), before + 1);
    QCOMPARE(canvas->lastProgress(), 1.0);
    QCOMPARE(track(), 36);
}

void TestFriseSection::widthChangeRedrawsStill() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("01/01/2022", "01/01/2023")});
    f.show();
    FriseCanvas* canvas = f.section->canvases()[0];
    // A resize stops the growing and draws at the new width, still.
    QVERIFY(canvas->animating());
    f.section->window()->resize(900, 900);
    // Lets the resize and the new layout reach the canvas before its width is read.
    QCoreApplication::processEvents();
    QVERIFY(!canvas->animating());
    QCOMPARE(canvas->lastProgress(), 1.0);
    QCOMPARE(canvas->drawing().largeur, double(canvas->width()));
    QCOMPARE(canvas->image().width(), qRound(canvas->width() * canvas->image().devicePixelRatio()));
    // Once the window stops changing size it is drawn once more.
    const int before = canvas->drawings();
    // The second drawing waits for its own delay, counted from the last resize, and must not come
    // a millisecond early.
    f.timers().advance(ui::kFriseResizeQuietMs - 1);
    QCOMPARE(canvas->drawings(), before);
    f.timers().advance(1);
    QCOMPARE(canvas->drawings(), before + 1);
}

void TestFriseSection::timersGoWithTheSection() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("01/01/2022", "01/01/2023")});
    // Taken after the edits but before the section exists, so it counts only what the rest of the
    // fixture has pending.
    const int pending = f.timers().pendingCount();
    f.show();
    f.setField(0, "fin", "01/06/2023");
    QVERIFY(f.timers().pendingCount() > pending);
    // Deleting the section also removes it from its window, so the fixture does not delete it
    // again. Any timer it left behind would keep the count above the starting value.
    delete f.section;
    QCOMPARE(f.timers().pendingCount(), pending);
}

void TestFriseSection::totalsTexts_data() {
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("couverture");
    QTest::addColumn<QString>("interruption");

    // The rows start on 15/06/2021, so 35 whole months end on 15/05/2024. Ending on 04/06 leaves
    // 20 days, which count as one more month: 36. Ending on 25/05 leaves 10 days, which are shown
    // but not counted, so one month of interruption remains.
    QTest::newRow("remainder counted")
        << u"04/06/2024"_s << u"Couverture : 36 mois — 35 mois pleins + 20j reliquat → +1"_s
        << u"Interruption : 0 mois"_s;
    QTest::newRow("remainder not counted")
        << u"25/05/2024"_s
        << u"Couverture : 35 mois — 35 mois pleins + 10j reliquat non comptabilisé"_s
        << u"Interruption : 1 mois"_s;
    QTest::newRow("no remainder") << u"15/05/2024"_s << u"Couverture : 35 mois"_s
                                  << u"Interruption : 1 mois"_s;
}

void TestFriseSection::totalsTexts() {
    QFETCH(QString, fin);
    QFETCH(QString, couverture);
    QFETCH(QString, interruption);
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid while the row is built and stored.
    f.setRows({row("15/06/2021", fin.toLatin1().constData())});
    f.show();
    f.settle();
    QCOMPARE(f.texts("couvertureTexte"), QStringList{couverture});
    QCOMPARE(f.texts("interruptionTexte"), QStringList{interruption});
}

void TestFriseSection::finalGap_data() {
    QTest::addColumn<QString>("fin");
    QTest::addColumn<bool>("perte");

    // From 15/12/2021 to 15/06/2024 is 30 months, above the 24 at which the bonus is lost; from
    // 15/10/2022 it is 20 months, below it.
    QTest::newRow("30 months before the effect date") << u"15/12/2021"_s << true;
    QTest::newRow("20 months before the effect date") << u"15/10/2022"_s << false;
    QTest::newRow("fully covered") << u"15/06/2024"_s << false;
}

void TestFriseSection::finalGap() {
    QFETCH(QString, fin);
    QFETCH(bool, perte);
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("01/01/2019", fin.toLatin1().constData())});
    f.show();
    f.settle();
    // Searched without regard to visibility, so an empty list means that no badge was created at
    // all.
    const QList<QLabel*> badges = f.section->findChildren<QLabel*>(u"badgeTrou"_s);
    const QLabel* interruption = f.section->findChild<QLabel*>(u"interruptionTexte"_s);
    if (fin == u"15/06/2024"_s) {
        QVERIFY(badges.isEmpty());
        QCOMPARE(f.texts("interruptionTexte"), QStringList{u"Interruption : 0 mois"_s});
        QVERIFY(
            interruption->text().contains(ui::cssColour(f.appearance().color(ui::Token::Green))));
        return;
    }
    QVERIFY(interruption->text().contains(ui::cssColour(f.appearance().color(ui::Token::Amber))));
    QCOMPARE(badges.size(), 1);
    // The property follows the loss, not the position: the 20-month gap also runs up to the effect
    // date and must have it false, with no hover text.
    QCOMPARE(badges[0]->property("finale").toBool(), perte);
    QCOMPARE(badges[0]->property(ui::HoverTip::kTextProperty).toString().isEmpty(), !perte);
    QCOMPARE(
        f.texts("alertePerte"),
        perte ? QStringList{u"Interruption de plus de 24 mois jusqu'à la date d'effet — perte du "
                            u"bonus (CRM à 1,00)"_s}
              : QStringList{});
    // The final badge is red, the others amber.
    const QColor ink = badges[0]->palette().color(QPalette::WindowText);
    QCOMPARE(ink, f.appearance().color(perte ? ui::Token::Red : ui::Token::Amber));
}

void TestFriseSection::smallTextsAtTheirPixelSize() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // 35 whole months and 10 days, and a gap before the effect date.
    f.setRows({row("15/06/2021", "25/05/2024")});
    f.show();
    f.settle();
    const QLabel* couverture = f.section->findChild<QLabel*>(u"couvertureTexte"_s);
    QVERIFY(couverture);
    // The three sizes sit in one label, so they are read from its runs and not from the label's
    // own font.
    QCOMPARE(pixelsOf(fontOfRun(couverture, u"reliquat"_s), couverture), 10.5);
    QCOMPARE(pixelsOf(fontOfRun(couverture, u"Couverture"_s), couverture), 11.0);
    QCOMPARE(pixelsOf(fontOfRun(couverture, u"35 mois"_s), couverture), 13.0);
    const QList<QLabel*> badges = f.section->findChildren<QLabel*>(u"badgeTrou"_s);
    QCOMPARE(badges.size(), 1);
    QCOMPARE(pixelsOf(badges[0]->font(), badges[0]), 10.5);
    // What is drawn is that size too: the badge's line is no taller than 10.5 px text needs.
    QVERIFY(QFontMetricsF(badges[0]->font()).height() < 14.5);
}

void TestFriseSection::noCoverNoTotals() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    // The contract ends in 2018, before the window opens on 15/06/2021, so the totals widget
    // exists but stays hidden.
    f.setRows({row("01/01/2015", "01/01/2018")});
    f.show();
    f.settle();
    QVERIFY(!f.section->totals()[0]->isVisibleTo(f.section));
}

void TestFriseSection::countClimbsAgainOnlyForCoverage() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("15/06/2021", "04/06/2024")});
    f.show();
    FriseTotal* total = f.section->totals()[0];
    QCOMPARE(total->shownCount(), 0);
    // One frame takes a twentieth of the 36 months, 1.8, shown as 2. The interruption text stays
    // hidden until the count is complete.
    f.timers().advance(ui::kFrameMs);
    // Steps of a twentieth, rounded up.
    QCOMPARE(total->shownCount(), 2);
    QVERIFY(f.texts("interruptionTexte").isEmpty());
    f.settle();
    QVERIFY(total->complete());
    QCOMPARE(total->shownCount(), 36);

    // Neither the label nor the due date changes the months covered, so the finished count must
    // not start over.
    f.setField(0, "indicatif", "Allianz");
    f.setField(0, "echeance", "01/09");
    QVERIFY(total->complete());

    // Coverage falls from 36 to 35 months. The count returns to zero within the call, without the
    // quiet time the canvas waits for, and the interruption and its badge hide until it ends.
    f.setField(0, "fin", "25/05/2024");
    QCOMPARE(total->shownCount(), 0);
    QVERIFY(f.texts("interruptionTexte").isEmpty());
    QVERIFY(f.texts("badgeTrou").isEmpty());
    f.settle();
    QVERIFY(total->complete());
    QCOMPARE(f.texts("interruptionTexte"), QStringList{u"Interruption : 1 mois"_s});
}

void TestFriseSection::followsConfiguration() {
    SectionFixture f;
    f.setDateEffet("15/06/2024");
    f.setRows({row("15/06/2021", "04/06/2024")});
    f.show();
    // The section must pick up the saved setting without being rebuilt by the test or any timer
    // advancing: title and canvas go from 36 to 12 months.
    f.config().saveModule("ravelune", Json{{"ri_mois", {{"auto", 12}}}});
    QCOMPARE(f.texts("titreFrise"), QStringList{u"Frise antécédents — 12 mois"_s});
    QCOMPARE(f.section->canvases()[0]->inputs().totalMonths, 12);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code is included
// here, after the definition it depends on.
QTEST_MAIN(TestFriseSection)
#include "tst_frise_section.moc"
