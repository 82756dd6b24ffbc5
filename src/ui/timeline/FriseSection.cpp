/*
 * Shows a case's timeline as a column of cards and keeps it in step with the case, the
 * configuration and the theme. Each change of case or configuration ends in refresh, which reduces
 * the case to a Forme, the facts that decide which widgets exist. Only when that differs from the
 * last one does build delete the cards and let buildBlocs make new ones from planFrise; otherwise
 * the existing canvases and totals just receive new inputs. The widgets are created without data,
 * so refresh fills them after any rebuild. friseSectionFactory packages the dependencies so that a
 * section can be made for any case.
 */
#include "ui/timeline/FriseSection.h"

#include "rules/CorrectionsCles.h"
#include "rules/DateCalcul.h"
#include "rules/FormatsFR.h"
#include "rules/Saisies.h"
#include "session/PeriodesEditor.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CardShadow.h"
#include "ui/appearance/ColorMath.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/WrapRow.h"
#include "ui/timeline/FrisePlan.h"
#include "ui/timeline/FriseTotal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

namespace ravelune::ui {

namespace periodes = rules::periodes;

namespace {

constexpr int kBlocGap = 10;
constexpr int kCarteMargeX = 14;
constexpr int kCarteMargeY = 12;
constexpr int kCarteGap = 8;
constexpr qreal kTitrePx = 11;
constexpr qreal kTitreEspacement = 0.6;
constexpr qreal kInvitePx = 12;
constexpr qreal kLegendePx = 11;
constexpr int kLegendeGapX = 12;
constexpr int kLegendeGapY = 6;
constexpr int kPointLegende = 9;
constexpr int kPointLegendeGap = 5;
constexpr qreal kOpacitePointLegende = 0.85;
constexpr qreal kPlaquePx = 10;
constexpr int kPlaqueMarge = 8;
constexpr int kPlaqueGap = 2;
constexpr qreal kBornesPx = 9;
// The window ends sit under the ends of the strip's track, pulled up towards it.
constexpr int kBornesMarge = 8;
// Taken off kCarteGap in finishBloc, leaving 8 - 4 = 4 px between the last strip and the dates.
constexpr int kBornesRemonte = 4;

QLabel* texte(const QString& contenu, qreal pixels, QFont::Weight poids, QWidget* parent) {
    auto* label = new QLabel(contenu, parent);
    setPixelSize(label, pixels, poids);
    return label;
}

QLabel* muet(const QString& contenu, qreal pixels, QFont::Weight poids, QWidget* parent) {
    QLabel* label = texte(contenu, pixels, poids, parent);
    label->setProperty("tone", QStringLiteral("muted"));
    return label;
}

QWidget* elementLegende(const QString& plaque, const QColor& couleur, QWidget* parent) {
    auto* element = new QWidget(parent);
    auto* ligne = new QHBoxLayout(element);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(kPointLegendeGap);
    auto* point = new QLabel(element);
    point->setObjectName(QStringLiteral("pointLegende"));
    point->setFixedSize(kPointLegende, kPointLegende);
    // Integer division makes the radius 4 for a 9 px square, which comes out as nearly a disc.
    point->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                             .arg(cssColour(colors::withAlpha(couleur, kOpacitePointLegende)))
                             .arg(kPointLegende / 2));
    ligne->addWidget(point);
    QLabel* nom = texte(plaque, kLegendePx, QFont::Normal, element);
    nom->setObjectName(QStringLiteral("texteLegende"));
    ligne->addWidget(nom);
    return element;
}

} // namespace

FriseSection::FriseSection(const Appearance& appearance, store::WorkspaceManager& manager,
                           const store::ConfigStore& config, store::TimerScheduler& timers,
                           FrameClock clock, const QString& wsId, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_manager(manager), m_config(config),
      m_timers(timers), m_clock(std::move(clock)), m_wsId(wsId), m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("friseSection"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kBlocGap);
    // With this as the receiver, Qt drops the three connections when the section is destroyed.
    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            &FriseSection::onWorkspaceChanged);
    connect(&config, &store::ConfigStore::configChanged, this, &FriseSection::refresh);
    connect(&appearance, &Appearance::changed, this, &FriseSection::applyColors);
    // The first build happens here: m_forme is still unset, so refresh cannot take the existing
    // cards for current.
    refresh();
}

FriseSection::~FriseSection() = default;

void FriseSection::onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections) {
    // The parts of a case that formeDe and refresh read. Anything more they come to read must be
    // added here, or its changes will not reach the strip.
    constexpr store::WorkspaceSections kLues =
        store::WorkspaceSection::DateEffet | store::WorkspaceSection::MotoMode |
        store::WorkspaceSection::Periodes | store::WorkspaceSection::Corrections;
    if (wsId == m_wsId && (sections & kLues))
        refresh();
}

// Holds only what changes the set of widgets. Without an effective date the other fields keep
// their defaults, so editing rows or mode then triggers no rebuild. The date enters only as
// present or absent: moving it from one day to another keeps the cards.
FriseSection::Forme FriseSection::formeDe(const store::WorkspaceRecord& ws) const {
    Forme forme;
    forme.dateEffet = ws.dateEffet.has_value();
    if (!forme.dateEffet)
        return forme;
    const store::RiMois mois = m_config.cfgRiMois();
    forme.moto = ws.motoMode;
    forme.mois = ws.motoMode ? mois.motoMois : mois.autoMois;
    // Plates matter only in car mode, and rows without plate only once some plate group exists,
    // which matches what planFrise uses.
    if (!ws.motoMode) {
        forme.groupes = store::PeriodesEditor::getImmatGroups(ws);
        if (!forme.groupes.empty())
            forme.autres = frise::lignesSansPlaque(frise::memberOf(ws.data, periodes::PERIODES));
    }
    return forme;
}

// Block by block, then strip by strip from top to bottom. The pointers last only until the next
// build, which deletes the cards that own the canvases.
std::vector<FriseCanvas*> FriseSection::canvases() const {
    std::vector<FriseCanvas*> liste;
    for (const Bloc& bloc : m_blocs) {
        for (const Strip& strip : bloc.strips)
            liste.push_back(strip.canvas);
    }
    return liste;
}

std::vector<FriseTotal*> FriseSection::totals() const {
    std::vector<FriseTotal*> liste;
    for (const Bloc& bloc : m_blocs) {
        // The card that asks for a date never goes through finishBloc and has no total.
        if (bloc.total)
            liste.push_back(bloc.total);
    }
    return liste;
}

// Adds an empty card at the bottom of the column. The reference returned points into m_blocs, so
// it should be used up before the next call, which may move the elements; buildBlocs works on one
// block at a time for this reason.
FriseSection::Bloc& FriseSection::addBloc(const QString& titre) {
    auto* carte = new QFrame(this);
    carte->setObjectName(QStringLiteral("carteBloc"));
    new CardShadow(*carte, m_appearance, kCardRadius);
    auto* contenu = new QVBoxLayout(carte);
    contenu->setContentsMargins(kCarteMargeX, kCarteMargeY, kCarteMargeX, kCarteMargeY);
    contenu->setSpacing(kCarteGap);
    if (!titre.isEmpty()) {
        QLabel* label = muet(titre, kTitrePx, QFont::Bold, carte);
        label->setObjectName(QStringLiteral("titreFrise"));
        QFont police = label->font();
        police.setCapitalization(QFont::AllUppercase);
        police.setLetterSpacing(QFont::AbsoluteSpacing, kTitreEspacement);
        label->setFont(police);
        contenu->addWidget(label);
    }
    m_column->addWidget(carte);
    m_blocs.push_back(Bloc{carte, {}});
    return m_blocs.back();
}

// The filters, colour and claim choice are only stored beside the canvas; refresh later combines
// them with the case's rows into the canvas's inputs.
void FriseSection::addStrip(Bloc& bloc, QVBoxLayout* pile, const QString& filterType,
                            const QString& immatFilter, const QColor& barColor,
                            frise::ListeSinistres sinistres) {
    auto* canvas = new FriseCanvas(m_appearance, m_timers, m_clock, bloc.carte);
    pile->addWidget(canvas);
    bloc.strips.push_back({canvas, filterType, immatFilter, barColor, sinistres});
}

// Completes a card once all its strips are in pile: the window's dates go under the last strip,
// then the pile and the total go into the card. The two date labels stay empty until refresh
// writes them.
void FriseSection::finishBloc(Bloc& bloc, QVBoxLayout* pile, const QString& filterType) {
    auto* bornes = new QWidget(bloc.carte);
    bornes->setObjectName(QStringLiteral("bornesFenetre"));
    auto* ligne = new QHBoxLayout(bornes);
    ligne->setContentsMargins(kBornesMarge, 0, kBornesMarge, 0);
    bloc.debut = muet({}, kBornesPx, QFont::Bold, bornes);
    bloc.fin = muet({}, kBornesPx, QFont::Bold, bornes);
    ligne->addWidget(bloc.debut);
    ligne->addStretch(1);
    ligne->addWidget(bloc.fin);
    pile->addSpacing(kCarteGap - kBornesRemonte);
    pile->addWidget(bornes);
    // The cast holds because addBloc gives every card a QVBoxLayout.
    auto* contenu = static_cast<QVBoxLayout*>(bloc.carte->layout());
    // Until this call pile belongs to no widget; adding it hands its ownership to the card's
    // layout.
    contenu->addLayout(pile);
    bloc.total = new FriseTotal(m_appearance, m_timers, bloc.carte);
    bloc.filterType = filterType;
    contenu->addWidget(bloc.total);
}

void FriseSection::build(const Forme& forme) {
    // Deleting a card also deletes its child widgets, so the pointers kept in m_blocs are dead at
    // once and the list is cleared before anything reads it.
    for (Bloc& bloc : m_blocs)
        delete bloc.carte;
    m_blocs.clear();
    m_forme = forme;
    buildBlocs(forme);
    // Shown once filled, so that every part shows at once on a section already visible.
    for (Bloc& bloc : m_blocs)
        bloc.carte->show();
    applyColors();
}

void FriseSection::buildBlocs(const Forme& forme) {
    // Without an effective date there is no window to draw, so one card with a prompt takes the
    // place of the plan.
    if (!forme.dateEffet) {
        Bloc& bloc = addBloc({});
        QLabel* invite = muet(QStringLiteral("Renseignez la date d'effet pour afficher la frise."),
                              kInvitePx, QFont::Normal, bloc.carte);
        invite->setObjectName(QStringLiteral("friseInvite"));
        invite->setAlignment(Qt::AlignCenter);
        invite->setWordWrap(true);
        bloc.carte->layout()->addWidget(invite);
        return;
    }

    for (const frise::PlanBloc& plan :
         frise::planFrise(forme.moto, forme.mois, forme.groupes, forme.autres)) {
        Bloc& bloc = addBloc(plan.titre);
        auto* strips = new QVBoxLayout;
        strips->setContentsMargins(0, 0, 0, 0);
        // No automatic spacing: the gaps inside the pile are added by hand, so a plate's name
        // stays close to its own strip.
        strips->setSpacing(0);
        if (!plan.legende.empty()) {
            auto* legende = new QWidget(bloc.carte);
            legende->setObjectName(QStringLiteral("legendeFrise"));
            auto* rangee = new WrapRow(kLegendeGapX, kLegendeGapY, legende);
            rangee->setContentsMargins(0, 0, 0, 0);
            for (const periodes::ImmatGroup& groupe : plan.legende)
                rangee->addWidget(elementLegende(groupe.immat, QColor(groupe.color), legende),
                                  false);
            // The legend goes straight into the card, while the strips wait in their own layout
            // until finishBloc, so it ends up under the title and above the strips.
            bloc.carte->layout()->addWidget(legende);
        }
        for (const frise::PlanBande& bande : plan.bandes) {
            // The strip for rows without plate has an empty plaque, so only the legend's "Autres"
            // entry names it.
            if (!bande.plaque.isEmpty()) {
                QLabel* plaque =
                    texte(QStringLiteral("● ") + bande.plaque, kPlaquePx, QFont::Bold, bloc.carte);
                plaque->setObjectName(QStringLiteral("plaqueFrise"));
                plaque->setStyleSheet(QStringLiteral("color: %1;").arg(bande.barColor.name()));
                plaque->setContentsMargins(kPlaqueMarge, 0, kPlaqueMarge, 0);
                strips->addWidget(plaque);
                strips->addSpacing(kPlaqueGap);
            }
            addStrip(bloc, strips, bande.filterType, bande.immatFilter, bande.barColor,
                     bande.sinistres);
        }
        finishBloc(bloc, strips, plan.filterType);
    }
}

void FriseSection::refresh() {
    const store::WorkspaceRecord* ws = m_manager.getWs(m_wsId);
    // When the manager has no such case, what is on screen stays as it is.
    if (!ws)
        return;
    const Forme forme = formeDe(*ws);
    if (!m_forme || !(*m_forme == forme))
        build(forme);
    // Everything below dereferences the date, and the prompt card has nothing to fill.
    if (!forme.dateEffet)
        return;

    const Json& lignes = frise::memberOf(ws->data, periodes::PERIODES);
    // Rows and claims are read once here and then handed to every strip, which applies its own
    // filters.
    const std::vector<frise::FriseRow> lues = frise::readRows(lignes);
    const std::vector<rules::Sinistre> sinistresAuto =
        frise::workspaceSinistres(*ws, rules::correctionKeys::sinistresSaisis);
    const std::vector<rules::Sinistre> sinistresMoto =
        frise::workspaceSinistres(*ws, rules::correctionKeys::sinistresSaisisMoto);
    const store::FriseConfig cfg = m_config.cfgFrise();
    // The window ends at the effective date and starts forme.mois months earlier, the same length
    // as the strips and totals are given.
    const QString debut =
        rules::FormatsFR::formatDateFR(rules::reculerMois(*ws->dateEffet, forme.mois));
    const QString fin = rules::FormatsFR::formatDateFR(ws->dateEffet);

    for (Bloc& bloc : m_blocs) {
        for (const Strip& strip : bloc.strips) {
            // The claims start empty and stay so for a strip marked Aucune, such as the second
            // plate's, so a claim is not repeated on each strip of a block.
            FriseInputs inputs{
                ws->dateEffet, forme.mois, strip.filterType, strip.immatFilter, strip.barColor,
                lues,          {}};
            if (strip.sinistres == frise::ListeSinistres::Auto)
                inputs.sinistres = sinistresAuto;
            else if (strip.sinistres == frise::ListeSinistres::Moto)
                inputs.sinistres = sinistresMoto;
            strip.canvas->setInputs(std::move(inputs));
        }
        if (bloc.debut) {
            bloc.debut->setText(debut);
            bloc.fin->setText(fin);
        }
        if (bloc.total)
            bloc.total->setInputs({lignes.is_array() ? lignes : Json::array(), *ws->dateEffet,
                                   bloc.filterType, forme.mois, cfg.reliquatJours,
                                   cfg.interruptionMois});
    }
}

void FriseSection::applyColors() {
    // Room under the last card for its shadow.
    const Shadow& ombre = m_appearance.tokens().shadow();
    // The room is the shadow's offset plus half its blur: an offset of 4 and a blur of 24 would
    // give 16 px. It is worked out again at each theme change because the shadow comes from the
    // tokens.
    m_column->setContentsMargins(0, 0, 0, ombre.offsetY + ombre.blur / 2);
}

// The returned function keeps references to the appearance, manager, configuration and timers,
// which must outlive it and the sections it makes. Only the clock is copied.
std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>
friseSectionFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                    const store::ConfigStore& config, store::TimerScheduler& timers,
                    FrameClock clock) {
    // The default clock counts milliseconds on steady_clock, which never runs backwards when the
    // system time is changed.
    if (!clock)
        clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    return [&appearance, &manager, &config, &timers, clock](store::WorkspaceRecord& ws,
                                                            QWidget* parent) -> QWidget* {
        // Only the case's id is passed on; the section asks the manager for the record again at
        // every refresh instead of holding this reference.
        return new FriseSection(appearance, manager, config, timers, clock, ws.id, parent);
    };
}

} // namespace ravelune::ui
