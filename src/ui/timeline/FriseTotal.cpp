/*
 * Shows the totals of one timeline as a climbing count, then the details. setInputs works out the
 * figures at once; the number drawn, m_shown, then runs from 0 to the total in timer steps, and
 * refresh writes the texts from both. The interruption line, the badges and the loss box wait
 * until the two are equal. A token raised at each cancel stops the steps of an earlier climb.
 * Colours are written into the rich text, so a change of appearance has to redo texts and badges
 * along with the style sheet.
 */
#include "ui/timeline/FriseTotal.h"

#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/WrapRow.h"
#include "ui/common/WrappedLabel.h"
#include "ui/timeline/FriseCanvas.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace periodes = rules::periodes;

namespace {

constexpr int kBadgeGap = 4;
constexpr int kLigneInterruption = 2;
constexpr int kAvantBadges = 4;
constexpr int kAvantAlerte = 5;
constexpr qreal kOpaciteDuree = 0.75;
constexpr qreal kOpaciteBordAmbre = 0.3;
constexpr qreal kBadgePx = 10.5;
constexpr qreal kReliquatPx = 10.5;

constexpr char kRules[] = R"(
QLabel#badgeTrou { color: @amber@; background: @amberBg@; border: 1px solid @amberFaint@;
  border-radius: 5px; padding: 1px 6px; }
QLabel#badgeTrou[finale="true"] { color: @red@; background: @redBg@; border-color: @red@; }
QLabel#alertePerte { color: @red@; background: @redBg@; border: 1px solid @red@;
  border-radius: 6px; padding: 4px 8px; font-size: 11px; font-weight: bold; }
)";

// Sizes go in points at the label's density: rich text reads a pixel size as a whole number
// and drops one with a fraction, which left 10.5 px text at the window's size.
QString span(const QWidget* label, const QColor& couleur, qreal pixels, bool gras,
             const QString& texte) {
    // At 96 dpi, 10.5 px gives 10.5 * 72 / 96 = 7.875 pt. The text is escaped here, so callers
    // pass it plain; the four values go in with one arg call, so a "%1" inside the text is not
    // replaced in turn.
    return QStringLiteral("<span style=\"color:%1; font-size:%2pt;%3\">%4</span>")
        .arg(cssColour(couleur), QString::number(pixels * 72.0 / label->logicalDpiY(), 'f', 4),
             gras ? QStringLiteral(" font-weight:bold;") : QString(), texte.toHtmlEscaped());
}

// The stored texts the coverage reads, with the window and the threshold.
QString cleCouverture(const FriseTotalInputs& e) {
    // The interruption threshold is left out on purpose of the key: changing it from 24 to 12
    // months moves the bonus loss but not the coverage, so the count stays where it is.
    QString cle = rules::FormatsFR::formatDateFR(e.dateEffet) + u'|' +
                  QString::number(e.totalMonths) + u'|' + e.filterType + u'|' +
                  QString::number(e.reliquatJours);
    // Rows that are not an array add nothing to the key; of each row only the type and the two
    // dates count, so editing another field does not restart the climb.
    if (e.periodes.is_array()) {
        for (const Json& ligne : e.periodes)
            cle += u'|' + periodes::champ(ligne, periodes::TYPE) + u';' +
                   periodes::champ(ligne, periodes::DEBUT) + u';' +
                   periodes::champ(ligne, periodes::FIN);
    }
    return cle;
}

} // namespace

FriseTotal::FriseTotal(const Appearance& appearance, store::TimerScheduler& timers, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_timers(timers),
      m_couverture(new WrappedLabel(this)), m_interruption(new WrappedLabel(this)),
      m_badges(new QWidget(this)), m_badgeRow(new WrapRow(kBadgeGap, kBadgeGap, m_badges)) {
    setObjectName(QStringLiteral("friseTotal"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_couverture->setObjectName(QStringLiteral("couvertureTexte"));
    m_interruption->setObjectName(QStringLiteral("interruptionTexte"));
    // A narrow timeline column puts the remainder on a line of its own rather than running off
    // (the labels wrap).
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_couverture);
    column->addSpacing(kLigneInterruption);
    column->addWidget(m_interruption);
    column->addSpacing(kAvantBadges);
    column->addWidget(m_badges);
    // This gap ends the column until refresh appends the loss box behind it, so its height is
    // there even without a box.
    column->addSpacing(kAvantAlerte);
    connect(&appearance, &Appearance::changed, this, [this] {
        applyStyle();
        rebuildBadges();
        refresh();
    });
    applyStyle();
    // Hidden explicitly, so that showing the parent does not show an empty panel; refresh shows it
    // once something is covered.
    hide();
}

// The pending step holds a bare pointer to this panel and must not outlive it.
FriseTotal::~FriseTotal() {
    cancelClimb();
}

void FriseTotal::applyStyle() {
    const TokenSet& tokens = m_appearance.tokens();
    setStyleSheet(fillStyleSheet(
        QLatin1String(kRules), tokens,
        {{"amberFaint", cssColour(colors::withAlpha(tokens[Token::Amber], kOpaciteBordAmbre))}}));
}

// The figures are computed anew at each call; the key only decides whether the count starts again
// from 0.
void FriseTotal::setInputs(FriseTotalInputs inputs) {
    m_inputs = std::move(inputs);
    const std::vector<frise::Badge> avant = std::move(m_figures.badges);
    // Compared apart from the badges: a new threshold can change the hover text while dates,
    // durations and the final mark stay equal, and the label holds the old text.
    const QString aideAvant = m_figures.aideFinale;
    m_figures = frise::calcTotalFigures(m_inputs.periodes, m_inputs.dateEffet, m_inputs.filterType,
                                        m_inputs.totalMonths, m_inputs.reliquatJours,
                                        m_inputs.interruptionMois);
    QString cle = cleCouverture(m_inputs);
    if (cle != m_cle) {
        m_cle = std::move(cle);
        restartClimb();
    } else {
        // Keeps the count within the total, since complete() asks for equality and a count above
        // it would hide the details.
        m_shown = std::min(m_shown, m_figures.couverture.total);
    }
    // Most edits leave the gaps as they were: their badges stay.
    if (m_figures.badges != avant || m_figures.aideFinale != aideAvant)
        rebuildBadges();
    refresh();
}

// Only the first show starts the climb again, so that it is seen from 0; later shows keep the
// count reached. The setVisible in refresh can send this event in the middle of a refresh.
void FriseTotal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_wasShown)
        return;
    m_wasShown = true;
    restartClimb();
    refresh();
}

// The token goes up even without a pending timer, so a step already on its way finds itself
// outdated. An id of 0 means no timer.
void FriseTotal::cancelClimb() {
    ++m_token;
    if (m_timer != 0)
        m_timers.cancel(m_timer);
    m_timer = 0;
}

void FriseTotal::restartClimb() {
    cancelClimb();
    m_shown = 0;
    // With nothing covered, 0 already equals the total: the count is complete without a timer.
    if (m_figures.couverture.total <= 0)
        return;
    const quint64 token = m_token;
    m_timer = m_timers.start(kFrameMs, [this, token] { step(token); });
}

void FriseTotal::step(quint64 token) {
    m_timer = 0;
    if (token != m_token)
        return;
    const int total = m_figures.couverture.total;
    // The last step is cut to land exactly on the total: for 25 months the step is 2, so twelve
    // steps reach 24 and the thirteenth gives 25.
    m_shown = std::min(total, m_shown + frise::countStep(total));
    refresh();
    if (m_shown < total)
        m_timer = m_timers.start(kFrameMs, [this, token] { step(token); });
}

void FriseTotal::rebuildBadges() {
    const frise::TotalFigures& t = m_figures;
    const TokenSet& tokens = m_appearance.tokens();
    // The layout item does not own its label: deleting the item alone would leave the old badge as
    // a child of m_badges.
    while (QLayoutItem* item = m_badgeRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const frise::Badge& badge : t.badges) {
        auto* label = new QLabel(m_badges);
        label->setObjectName(QStringLiteral("badgeTrou"));
        // The sheet's finale="true" rule reads this property when the label is styled, so it is
        // set while the label is new.
        label->setProperty("finale", badge.finale);
        // In the font rather than the sheet, which cannot give a size with a fraction of a pixel.
        setPixelSize(label, kBadgePx, badge.finale ? QFont::Bold : QFont::Normal);
        const QColor encre = tokens[badge.finale ? Token::Red : Token::Amber];
        label->setText(badge.dates.toHtmlEscaped() + u' ' +
                       QStringLiteral("<span style=\"color:%1\">(%2)</span>")
                           .arg(cssColour(colors::withAlpha(encre, kOpaciteDuree)),
                                badge.duree.toHtmlEscaped()));
        if (badge.finale)
            label->setProperty(HoverTip::kTextProperty, t.aideFinale);
        m_badgeRow->addWidget(label, false);
    }
}

void FriseTotal::refresh() {
    const frise::TotalFigures& t = m_figures;
    const TokenSet& tokens = m_appearance.tokens();
    // A panel over nothing covered would only say so: it is not shown at all.
    setVisible(t.couverture.total > 0);
    if (t.couverture.total <= 0)
        return;
    const QColor muted = tokens[Token::Muted];
    // False while the count climbs; the parts below that depend on it then stay hidden.
    const bool fini = complete();

    QString ligne = span(m_couverture, muted, 11, false, QStringLiteral("Couverture : ")) +
                    span(m_couverture, tokens[Token::Accent], 13, true,
                         QString::number(m_shown) + QStringLiteral(" mois"));
    // The total already holds the month the remainder may add, so this only explains it and waits
    // for the final number.
    if (fini && !t.reliquat.isEmpty())
        ligne += span(m_couverture, muted, kReliquatPx, false,
                      QStringLiteral(" — ") + QString::number(t.couverture.pleins) +
                          QStringLiteral(" mois pleins + ") + t.reliquat);
    m_couverture->setText(ligne);

    m_interruption->setVisible(fini);
    m_interruption->setText(
        span(m_interruption, muted, 11, false, QStringLiteral("Interruption : ")) +
        span(m_interruption, tokens[t.manquants > 0 ? Token::Amber : Token::Green], 13, true,
             QString::number(t.manquants) + QStringLiteral(" mois")));

    m_badges->setVisible(fini && !t.badges.empty());

    const bool alerte = fini && t.perteBonus;
    if (alerte && !m_alerte) {
        // Made for the first loss of bonus: most timelines never show one, and each widget holds
        // its share of the window's style sheet. Last in the column, as when made with the rest.
        m_alerte = new WrappedLabel(this);
        m_alerte->setObjectName(QStringLiteral("alertePerte"));
        m_alerte->hide();
        // The cast holds because the constructor installed a QVBoxLayout.
        static_cast<QBoxLayout*>(layout())->addWidget(m_alerte);
    }
    if (m_alerte) {
        m_alerte->setText(t.alerte);
        m_alerte->setVisible(alerte);
    }
}

} // namespace ravelune::ui
