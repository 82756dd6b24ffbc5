/*
 * Turns the state of the store, and of the agency server when there is one, into a single strip of
 * text with a colour and a possible close button. Change signals from either source lead to
 * refresh, which asks storeBannerText for the wording, adds the agency's text and then updates the
 * label, tooltip and visibility. A saving problem hides everything else. The colours are redone
 * through applyLook when the appearance changes or when the strip passes between notice and
 * problem.
 */
#include "app/StoreBanner.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace ravelune::app {

using Problem = store::StoreHealth::Problem;

namespace {

// The selectors match the object name set in the constructor; a different name there would leave
// the strip unstyled. applyLook supplies back and line, which depend on whether the strip shows a
// problem.
const QLatin1String kSheet(R"(
QFrame#banniereStockage { background: @back@; border-bottom: 1px solid @line@; }
QFrame#banniereStockage QLabel { color: @text@; font-size: 13px; }
QFrame#banniereStockage QPushButton { color: @text@; background: transparent; border: none;
  font-size: 13px; font-weight: 600; padding: 2px 8px; }
QFrame#banniereStockage QPushButton:focus { border: 1px solid @line@; border-radius: 4px; }
)");

// Gives the middle of the sentence that storeBannerText builds, hence no capital and no full stop.
// The last three values return an empty string because their messages, if any, are written whole
// by the caller.
QString whyNothingIsSaved(Problem problem) {
    switch (problem) {
    case Problem::ReadOnly:
        return QStringLiteral("le fichier des dossiers est en lecture seule");
    case Problem::DiskFull:
        return QStringLiteral("le disque est plein");
    case Problem::Locked:
        return QStringLiteral("le fichier des dossiers est verrouillé par un autre programme");
    case Problem::Failed:
        return QStringLiteral("le fichier des dossiers refuse l'écriture");
    case Problem::None:
    case Problem::NewerProgram:
    case Problem::Unavailable:
        break;
    }
    return {};
}

} // namespace

// A problem returns at once, so notices are gathered only for Problem::None, the one case that
// leaves the switch.
StoreBannerText storeBannerText(Problem problem, const QString& setAsidePath,
                                const QString& setAsideJournalPath, bool damaged) {
    const QString kept = QStringLiteral(
        " Vos saisies restent dans la fenêtre et seront enregistrées dès que possible "
        "(nouvel essai toutes les 5 secondes).");
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NewerProgram:
        return {QStringLiteral("Rien ne peut être enregistré : le fichier des dossiers a été "
                               "écrit par une version plus récente du programme. Il n'est pas "
                               "modifié ; utilisez cette version plus récente."),
                true, false};
    case Problem::Unavailable:
        return {QStringLiteral("Le fichier des dossiers n'a pas pu être ouvert : les dossiers "
                               "enregistrés ne sont pas disponibles et rien ne peut être "
                               "enregistré pour l'instant.") +
                    kept,
                true, false};
    // Covers ReadOnly, DiskFull, Locked and Failed. DiskFull gives « Rien ne peut être enregistré
    // : le disque est plein. » followed by kept, whose leading space separates the two sentences.
    default:
        return {QStringLiteral("Rien ne peut être enregistré : ") + whyNothingIsSaved(problem) +
                    QLatin1Char('.') + kept,
                true, false};
    }
    // Notices, the most urgent first; the user may close them.
    QStringList notices;
    if (damaged)
        notices << QStringLiteral("Le fichier des dossiers est endommagé : exportez une "
                                  "sauvegarde dès que possible.");
    if (!setAsidePath.isEmpty())
        notices << QStringLiteral("Le fichier des dossiers était endommagé : il a été mis de côté "
                                  "sous le nom « %1 », rien n'a été supprimé. Un nouveau fichier a "
                                  "été commencé.")
                       .arg(QFileInfo(setAsidePath).fileName());
    if (!setAsideJournalPath.isEmpty())
        notices << QStringLiteral("Un journal de modifications trouvé à côté du fichier des "
                                  "dossiers ne lui appartenait pas (copié d'ailleurs ou plus "
                                  "ancien) : il n'a pas été appliqué et a été mis de côté sous le "
                                  "nom « %1 », rien n'a été supprimé.")
                       .arg(QFileInfo(setAsideJournalPath).fileName());
    if (notices.isEmpty())
        return {};
    // The notices share one text and one button, so closing the strip puts them away together.
    return {notices.join(QLatin1Char(' ')), false, true};
}

StoreBanner::StoreBanner(const ui::Appearance& appearance, const store::StoreHealth& health,
                         QWidget* parent, const store::AgencyStatus* agency)
    : QFrame(parent), m_appearance(appearance), m_health(health), m_agency(agency),
      m_text(new QLabel(this)), m_close(new QPushButton(QStringLiteral("Fermer"), this)) {
    setObjectName(QStringLiteral("banniereStockage"));
    setAttribute(Qt::WA_StyledBackground);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_text, 1);
    row->addWidget(m_close, 0, Qt::AlignTop);
    // The label then holds the notices alone, because refresh hides the button when agency text is
    // mixed in; the stored text can therefore match storeBannerText's result exactly.
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_dismissed = m_text->text();
        refresh();
    });
    connect(&health, &store::StoreHealth::changed, this, &StoreBanner::refresh);
    if (agency)
        connect(agency, &store::AgencyStatus::changed, this, &StoreBanner::refresh);
    connect(&appearance, &ui::Appearance::changed, this, &StoreBanner::applyLook);
    // refresh calls applyLook only when m_problem changes, and a strip without a problem leaves it
    // false, so the first colours are set here.
    applyLook();
    refresh();
}

// isVisibleTo ignores whether the parent itself is on screen, so the message can be read before
// the window is shown.
QString StoreBanner::text() const {
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

void StoreBanner::refresh() {
    StoreBannerText shown = storeBannerText(m_health.problem(), m_health.setAsidePath(),
                                            m_health.setAsideJournalPath(), m_health.damaged());
    // The comparison is on the whole text: if a second notice joins a closed one, the text differs
    // and both appear.
    if (shown.closable && shown.text == m_dismissed)
        shown = {};
    // The file's own problem comes first: without it nothing is kept at all.
    const QString agencyText =
        m_agency ? store::agencyBannerText(m_agency->state(), m_agency->reason()) : QString();
    const bool agencyShown = !agencyText.isEmpty() && !shown.problem;
    // Agency text goes before a notice still open, and the strip cannot be closed while it is
    // there. Refused makes it red, other states amber.
    if (agencyShown)
        shown = {shown.text.isEmpty() ? agencyText : agencyText + QLatin1Char(' ') + shown.text,
                 m_agency->state() == store::AgencyStatus::State::Refused, false};
    m_text->setText(shown.text);
    if (agencyShown)
        m_text->setToolTip(m_agency->detail());
    else
        m_text->setToolTip(m_health.detail().isEmpty()
                               ? m_health.path()
                               : m_health.path() + QStringLiteral(" — ") + m_health.detail());
    m_close->setVisible(shown.closable);
    setAccessibleName(shown.text);
    if (shown.problem != m_problem) {
        m_problem = shown.problem;
        applyLook();
    }
    setVisible(!shown.text.isEmpty());
    // A longer notice may need another line: the window makes room for it at once.
    layout()->invalidate();
    updateGeometry();
}

void StoreBanner::applyLook() {
    const auto& tokens = m_appearance.tokens();
    // HexArgb writes the alpha as well, as in #80ff0000, so translucent tokens keep their
    // transparency.
    auto name = [&tokens](ui::Token token) { return tokens.color(token).name(QColor::HexArgb); };
    setStyleSheet(
        ui::fillStyleSheet(kSheet, tokens,
                           {{"back", name(m_problem ? ui::Token::RedBg : ui::Token::AmberBg)},
                            {"line", name(m_problem ? ui::Token::Red : ui::Token::Amber)}}));
}

} // namespace ravelune::app
