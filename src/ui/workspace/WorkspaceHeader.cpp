#include "ui/workspace/WorkspaceHeader.h"

#include "rules/FormatsFR.h"
#include "store/ConfigStore.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CaseGlyphs.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/AffichageSauvegarde.h"
#include "ui/workspace/PanelStyle.h"
#include "ui/workspace/SaveStatusView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace ravelune::ui {

namespace {

constexpr int kMargeV = 14;
constexpr int kMargeH = 16;
constexpr int kEcartChamps = 20;
constexpr int kEcartEtat = 12;
constexpr int kLargeurReference = 140;
constexpr int kLargeurDate = 108;
constexpr int kLongueurReference = 40;
constexpr int kLongueurDate = 10;
constexpr int kHauteurFilet = 34;
constexpr int kBoutonActions = 30;
constexpr qreal kCompagniePx = 13;

// References are shown as they will be stored: in capitals (the placeholder keeps its case).
class Majuscules final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texte, int&) const override {
        texte = texte.toUpper();
        return Acceptable;
    }
};

// A label above its control, both centred.
QWidget* bloc(const QString& titre, QWidget* controle, QWidget* parent) {
    auto* conteneur = new QWidget(parent);
    auto* colonne = new QVBoxLayout(conteneur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    auto* etiquette = new QLabel(titre, conteneur);
    styleEtiquetteChamp(etiquette);
    colonne->addWidget(etiquette, 0, Qt::AlignHCenter);
    colonne->addWidget(controle, 0, Qt::AlignHCenter);
    return conteneur;
}

// The broker is typing in the field: it has the focus and a text not yet committed.
bool enCours(const QLineEdit* champ) {
    return champ->hasFocus() && champ->isModified();
}

} // namespace

WorkspaceHeader::WorkspaceHeader(const PanelServices& services, const QString& wsId,
                                 QWidget* parent)
    : QFrame(parent), m_services(services), m_editor(services.manager), m_wsId(wsId) {
    setObjectName(QStringLiteral("enteteDossier"));
    m_grille = new QGridLayout(this);
    m_grille->setContentsMargins(kMargeH, kMargeV, kMargeH, kMargeV);
    m_grille->setHorizontalSpacing(kEcartChamps);
    m_grille->setVerticalSpacing(kEcartEtat);
    m_champs = construireChamps();
    m_droite = construireEtat();
    const store::WorkspaceRecord* dossier = ws();
    m_affichage = new AffichageSauvegarde(
        services.timers, dossier ? dossier->saveState : store::SaveState::Empty, this);
    connect(m_affichage, &AffichageSauvegarde::afficheChanged, this,
            &WorkspaceHeader::afficherEtat);
    connect(&services.appearance, &Appearance::changed, this, &WorkspaceHeader::colorerIcones);
    colorerIcones();
    disposer();
    rafraichir();
}

WorkspaceHeader::~WorkspaceHeader() {
    // The menu lives on the window, above everything: it goes with its panel.
    delete m_menu;
}

store::WorkspaceRecord* WorkspaceHeader::ws() const {
    return m_services.manager.getWs(m_wsId);
}

QWidget* WorkspaceHeader::construireChamps() {
    auto* champs = new QWidget(this);
    auto* ligne = new QHBoxLayout(champs);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(kEcartChamps);
    m_reference = new CommitField(champs);
    m_reference->setObjectName(QStringLiteral("champReference"));
    m_reference->setFixedWidth(kLargeurReference);
    m_reference->setMaxLength(kLongueurReference);
    m_reference->setPlaceholderText(QStringLiteral("Ex : 810MIA"));
    m_reference->setValidator(new Majuscules(m_reference));
    m_iconeReference = m_reference->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_reference, &CommitField::committed, this, &WorkspaceHeader::validerReference);
    ligne->addWidget(bloc(QStringLiteral("Référence contrat ou immat."), m_reference, champs));

    m_date = new CommitField(champs);
    m_date->setObjectName(QStringLiteral("champDateEffet"));
    m_date->setFixedWidth(kLargeurDate);
    m_date->setMaxLength(kLongueurDate);
    m_date->setAlignment(Qt::AlignCenter);
    m_date->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_iconeDate = m_date->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_date, &CommitField::committed, this, &WorkspaceHeader::validerDate);
    ligne->addWidget(bloc(QStringLiteral("Date d'effet"), m_date, champs));

    m_moto = new QPushButton(QStringLiteral("Moto"), champs);
    m_moto->setObjectName(QStringLiteral("boutonMoto"));
    m_moto->setCursor(Qt::PointingHandCursor);
    connect(m_moto, &QPushButton::clicked, this, [this] {
        if (store::WorkspaceRecord* dossier = ws())
            m_editor.toggleMoto(*dossier);
    });
    ligne->addWidget(bloc(QStringLiteral("Mode"), m_moto, champs));

    // Shown only when the stored reference belongs to a known product.
    m_compagnie = new QWidget(champs);
    auto* compagnie = new QHBoxLayout(m_compagnie);
    compagnie->setContentsMargins(0, 0, 0, 0);
    compagnie->setSpacing(kEcartChamps);
    auto* filet = new QFrame(m_compagnie);
    filet->setObjectName(QStringLiteral("filetCompagnie"));
    filet->setFixedSize(1, kHauteurFilet);
    m_valeurCompagnie = new QLabel(m_compagnie);
    m_valeurCompagnie->setObjectName(QStringLiteral("valeurCompagnie"));
    m_valeurCompagnie->setProperty("tone", QStringLiteral("muted"));
    setTaillePx(m_valeurCompagnie, kCompagniePx);
    compagnie->addWidget(filet, 0, Qt::AlignVCenter);
    compagnie->addWidget(bloc(QStringLiteral("Compagnie"), m_valeurCompagnie, m_compagnie));
    ligne->addWidget(m_compagnie);
    return champs;
}

QWidget* WorkspaceHeader::construireEtat() {
    auto* droite = new QWidget(this);
    auto* ligne = new QHBoxLayout(droite);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(kEcartEtat);

    m_etat = new SaveStatusView(m_services.appearance, droite);
    m_sauvegarder = new QPushButton(QStringLiteral("Sauvegarder"), droite);
    m_sauvegarder->setObjectName(QStringLiteral("boutonSauvegarder"));
    m_sauvegarder->setCursor(Qt::PointingHandCursor);
    connect(m_sauvegarder, &QPushButton::clicked, this, [this] {
        if (store::WorkspaceRecord* dossier = ws())
            m_editor.saveNow(*dossier);
    });
    m_anneau = new LoadingRing(m_services.appearance, droite);
    m_actions = new QPushButton(droite);
    m_actions->setObjectName(QStringLiteral("boutonActions"));
    m_actions->setFixedSize(kBoutonActions, kBoutonActions);
    m_actions->setToolTip(QStringLiteral("Actions"));
    m_actions->setAccessibleName(QStringLiteral("Actions"));
    m_actions->setCursor(Qt::PointingHandCursor);
    connect(m_actions, &QPushButton::clicked, this, &WorkspaceHeader::basculerMenu);
    for (QWidget* element : {static_cast<QWidget*>(m_etat), static_cast<QWidget*>(m_sauvegarder),
                             static_cast<QWidget*>(m_anneau), static_cast<QWidget*>(m_actions)})
        ligne->addWidget(element, 0, Qt::AlignVCenter);
    return droite;
}

void WorkspaceHeader::colorerIcones() {
    const QColor muted = m_services.appearance.color(Token::Muted);
    m_iconeReference->setIcon(caseGlyphIcon(CaseGlyph::Document, muted));
    m_iconeDate->setIcon(caseGlyphIcon(CaseGlyph::Calendrier, muted));
    m_sauvegarder->setIcon(caseGlyphIcon(CaseGlyph::Disquette, muted));
    m_actions->setIcon(caseGlyphIcon(CaseGlyph::TroisPoints, muted));
}

void WorkspaceHeader::validerReference() {
    store::WorkspaceRecord* dossier = ws();
    if (!dossier)
        return;
    m_reference->setModified(false);
    m_editor.commitReference(*dossier, m_reference->text());
    rafraichir();
}

void WorkspaceHeader::validerDate() {
    store::WorkspaceRecord* dossier = ws();
    if (!dossier)
        return;
    const store::CaseEditor::DateCommit commit = m_editor.commitDateEffet(*dossier, m_date->text());
    m_erreurDate = commit.error;
    m_date->setMarque("error", commit.error);
    m_date->remplacerTexte(commit.shown);
    m_date->setModified(false);
    rafraichir();
}

void WorkspaceHeader::basculerMenu() {
    if (menuOuvert()) {
        m_menu->fermer();
        return;
    }
    if (!m_menu) {
        m_menu = new ActionsMenu(m_services.appearance, window());
        connect(m_menu, &ActionsMenu::effacerChoisi, this, [this] {
            if (m_services.requestClear)
                m_services.requestClear(m_wsId);
        });
    }
    m_menu->effacer()->setEnabled(store::WorkspaceManager::hasAnyInput(ws()));
    m_menu->setStyleSheet(panelStyleSheet(m_services.appearance.tokens()));
    m_menu->ouvrir(m_actions);
}

bool WorkspaceHeader::menuOuvert() const {
    return m_menu && m_menu->estOuvert();
}

void WorkspaceHeader::rafraichir() {
    const store::WorkspaceRecord* dossier = ws();
    if (!dossier)
        return;
    // A field the broker is typing in keeps its text; the same value is not put in again
    // (that would forget the undo history).
    if (!enCours(m_reference) && m_reference->text() != dossier->ref)
        m_reference->setText(dossier->ref);
    m_reference->setMarque("filled", !dossier->ref.isEmpty());
    const QString date = rules::FormatsFR::formatDateFR(dossier->dateEffet);
    if (!enCours(m_date) && m_date->text() != date)
        m_date->setText(date);
    m_date->setMarque("filled", dossier->dateEffet.has_value());
    setStyleProperty(m_moto, "actif", dossier->motoMode);
    const QString compagnie = m_services.config.resolveCompagnie(dossier->ref);
    m_valeurCompagnie->setText(compagnie);
    m_compagnie->setVisible(!compagnie.isEmpty());
    if (m_menu)
        m_menu->effacer()->setEnabled(store::WorkspaceManager::hasAnyInput(dossier));
    afficherEtat();
    disposer();
}

void WorkspaceHeader::suivreEtat() {
    if (const store::WorkspaceRecord* dossier = ws())
        m_affichage->suivre(dossier->saveState);
    afficherEtat();
}

void WorkspaceHeader::afficherEtat() {
    const store::WorkspaceRecord* dossier = ws();
    const store::SaveState affiche = m_affichage->affiche();
    m_etat->setEtat(affiche);
    m_sauvegarder->setVisible(affiche == store::SaveState::Dirty && dossier &&
                              !dossier->ref.isEmpty());
    m_anneau->setVisible(affiche == store::SaveState::Loading);
}

void WorkspaceHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    disposer();
}

void WorkspaceHeader::disposer() {
    // One line while everything fits; otherwise the status and actions go to a second line,
    // still at the right end.
    const int place = contentsRect().width() - kMargeH * 2;
    const bool deuxLignes =
        m_champs->sizeHint().width() + kEcartChamps + m_droite->sizeHint().width() > place;
    if (deuxLignes == m_surDeuxLignes && m_grille->indexOf(m_champs) >= 0)
        return;
    m_surDeuxLignes = deuxLignes;
    m_grille->removeWidget(m_champs);
    m_grille->removeWidget(m_droite);
    m_grille->setColumnStretch(0, 1);
    m_grille->addWidget(m_champs, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grille->addWidget(m_droite, deuxLignes ? 1 : 0, deuxLignes ? 0 : 1,
                        Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace ravelune::ui
