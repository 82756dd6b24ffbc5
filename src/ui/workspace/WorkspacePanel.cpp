#include "ui/workspace/WorkspacePanel.h"

#include "store/ConfigStore.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CaseGlyphs.h"
#include "ui/timeline/CommentCard.h"
#include "ui/workspace/ColonnesProvisoires.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/PanelStyle.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

constexpr int kMarge = 16;
constexpr int kEcart = 12;
constexpr int kEcartFrise = 10;
constexpr int kIcone = 42;
constexpr int kLargeurTexte = 300;
constexpr qreal kTextePx = 13;
constexpr qreal kIconeOpacite = 0.35;

// The faint table drawn above the text telling how to start.
class IconeTableau final : public QWidget {
public:
    IconeTableau(const Appearance& appearance, QWidget* parent)
        : QWidget(parent), m_appearance(appearance) {
        setFixedSize(kIcone, kIcone);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(kIconeOpacite);
        drawCaseGlyph(painter, CaseGlyph::Tableau, QRectF(rect()),
                      m_appearance.color(Token::Muted));
    }

private:
    const Appearance& m_appearance;
};

} // namespace

WorkspacePanel::WorkspacePanel(const PanelServices& services, store::WorkspaceRecord& ws,
                               QWidget* parent)
    : QWidget(parent), m_services(services),
      m_provisoires(colonnesProvisoires(services.manager, services.config)), m_wsId(ws.id),
      m_entete(new WorkspaceHeader(services, ws.id, this)), m_attente(construireAttente()) {
    setObjectName(QStringLiteral("panneauDossier"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(kMarge, kMarge, kMarge, kMarge);
    colonne->setSpacing(kEcart);
    colonne->addWidget(m_entete);
    colonne->addWidget(m_attente, 1);

    store::WorkspaceManager& manager = services.manager;
    connect(&manager, &store::WorkspaceManager::saveStateChanged, this,
            &WorkspacePanel::suivreEtat);
    connect(&manager, &store::WorkspaceManager::caseChanged, this, &WorkspacePanel::suivreContenu);
    connect(&services.config, &store::ConfigStore::configChanged, m_entete,
            &WorkspaceHeader::rafraichir);
    montrerCorpsOuAttente();
}

WorkspacePanel::~WorkspacePanel() = default;

QWidget* WorkspacePanel::construireAttente() {
    auto* attente = new QWidget(this);
    attente->setObjectName(QStringLiteral("attenteDossier"));
    auto* colonne = new QVBoxLayout(attente);
    colonne->setSpacing(kEcart);
    colonne->addStretch(1);
    colonne->addWidget(new IconeTableau(m_services.appearance, attente), 0, Qt::AlignHCenter);
    auto* texte = new QLabel(attente);
    texte->setObjectName(QStringLiteral("texteAttente"));
    texte->setTextFormat(Qt::RichText);
    texte->setText(QStringLiteral(
        "<p style=\"line-height:160%\" align=\"center\">Saisissez une référence contrat pour "
        "charger un dossier existant,<br>ou une date d'effet pour démarrer une affaire "
        "nouvelle.</p>"));
    texte->setWordWrap(true);
    texte->setAlignment(Qt::AlignCenter);
    // Wrapped text measures its height at its own width: give it the whole 300 px.
    texte->setFixedWidth(kLargeurTexte);
    texte->setProperty("tone", QStringLiteral("muted"));
    setTaillePx(texte, kTextePx);
    // In a centred layout the label gets its size hint, which does not follow the wrapping.
    texte->setMinimumHeight(texte->heightForWidth(kLargeurTexte));
    colonne->addWidget(texte, 0, Qt::AlignHCenter);
    colonne->addStretch(1);
    return attente;
}

bool WorkspacePanel::corpsAffiche() const {
    return m_corps && !m_corps->isHidden();
}

QWidget* WorkspacePanel::colonneOuProvisoire(const FabriqueColonne& fabrique,
                                             const FabriqueColonne& provisoire,
                                             store::WorkspaceRecord& ws) {
    return (fabrique ? fabrique : provisoire)(ws, nullptr);
}

void WorkspacePanel::construireCorps() {
    store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (m_corps || !ws)
        return;
    const PanelColumns& colonnes = m_services.colonnes;
    m_corps = new WorkspaceBody(m_services.appearance, m_services.largeurs, this);
    // Built in the order of the row, so that the Tab key goes from left to right.
    m_motoConstruit = ws->motoMode;
    m_corps->setContenu(WorkspaceBody::Historique,
                        colonneOuProvisoire(colonnes.historique, m_provisoires.historique, *ws));
    m_corps->setContenu(WorkspaceBody::Periodes,
                        colonneOuProvisoire(colonnes.periodes, m_provisoires.periodes, *ws));
    auto* frise = new QWidget;
    frise->setObjectName(QStringLiteral("contenuColonne"));
    auto* pile = new QVBoxLayout(frise);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(kEcartFrise);
    pile->addWidget(colonneOuProvisoire(colonnes.frise, m_provisoires.frise, *ws));
    m_commentaire = new CommentCard(m_services.appearance, m_services.manager, m_services.timers,
                                    m_wsId, m_services.pressePapiers, frise);
    pile->addWidget(m_commentaire);
    pile->addStretch(1);
    m_corps->setContenu(WorkspaceBody::Frise, frise);
    static_cast<QBoxLayout*>(layout())->addWidget(m_corps, 1);
}

void WorkspacePanel::montrerCorpsOuAttente() {
    const store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    const bool corps = ws && ws->saveState != store::SaveState::Empty;
    if (corps)
        construireCorps();
    m_attente->setVisible(!corps);
    if (m_corps)
        m_corps->setVisible(corps);
}

void WorkspacePanel::suivreEtat(const QString& wsId) {
    if (wsId != m_wsId)
        return;
    m_entete->suivreEtat();
    montrerCorpsOuAttente();
}

void WorkspacePanel::suivreContenu(const QString& wsId, store::CaseSections sections) {
    if (wsId != m_wsId)
        return;
    // "Effacer" follows whether the case has any input, whatever changed.
    m_entete->rafraichir();
    store::WorkspaceRecord* ws = m_services.manager.getWs(m_wsId);
    if (!ws || !m_corps)
        return;
    if (m_commentaire && sections & store::CaseSection::Commentaire)
        m_commentaire->rafraichir();
    // The history form belongs to the mode: another mode, another form.
    if (ws->motoMode != m_motoConstruit) {
        m_motoConstruit = ws->motoMode;
        m_corps->setContenu(
            WorkspaceBody::Historique,
            colonneOuProvisoire(m_services.colonnes.historique, m_provisoires.historique, *ws));
    }
}

void WorkspacePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shared widths are read once per run, when the first panel shows.
    m_services.largeurs.charger();
}

} // namespace ravelune::ui
