#include "ui/timeline/CommentCard.h"

#include "store/CommentaireEditor.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CaseGlyphs.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/timeline/GrowingTextEdit.h"
#include "ui/workspace/PanelStyle.h"

#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace ravelune::ui {

namespace {

constexpr int kMargeHaut = 10;
constexpr int kMargeCote = 14;
constexpr int kMargeBas = 12;
constexpr int kEcart = 7;
constexpr int kBouton = 26;
constexpr int kLignesMin = 2;
constexpr int kHauteurMin = 46;
constexpr qreal kTextePx = 12.5;
constexpr qreal kConfirmationPx = 11;
constexpr int kInterligne = 150;
constexpr qreal kIndicationOpacite = 0.6;

bool pressePapiersSysteme(const QString& texte) {
    QClipboard* pressePapiers = QGuiApplication::clipboard();
    if (!pressePapiers)
        return false;
    pressePapiers->setText(texte);
    // Read back: a clipboard held by another program may refuse the text silently.
    return pressePapiers->text() == texte;
}

} // namespace

CommentCard::CommentCard(const Appearance& appearance, store::WorkspaceManager& manager,
                         store::TimerScheduler& timers, const QString& wsId,
                         PressePapiers pressePapiers, QWidget* parent)
    : QFrame(parent), m_appearance(appearance), m_manager(manager), m_editor(manager),
      m_timers(timers), m_wsId(wsId),
      m_pressePapiers(pressePapiers ? std::move(pressePapiers)
                                    : PressePapiers(pressePapiersSysteme)),
      m_zone(new GrowingTextEdit(kLignesMin, kHauteurMin, this)),
      m_confirmation(new QLabel(QStringLiteral("Copié !"), this)), m_copier(new QPushButton(this)) {
    setObjectName(QStringLiteral("carteCommentaire"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(kMargeCote, kMargeHaut, kMargeCote, kMargeBas);
    colonne->setSpacing(kEcart);

    auto* entete = new QHBoxLayout;
    entete->setSpacing(kEcart);
    auto* titre = new QLabel(QStringLiteral("Commentaire"), this);
    styleFieldLabel(titre);
    entete->addWidget(titre);
    entete->addStretch(1);
    m_confirmation->setObjectName(QStringLiteral("copieConfirmee"));
    setPixelSize(m_confirmation, kConfirmationPx, QFont::Bold);
    m_confirmation->hide();
    entete->addWidget(m_confirmation);
    m_copier->setObjectName(QStringLiteral("boutonCopier"));
    m_copier->setFixedSize(kBouton, kBouton);
    m_copier->setToolTip(QStringLiteral("Copier le commentaire"));
    m_copier->setAccessibleName(QStringLiteral("Copier le commentaire"));
    m_copier->setCursor(Qt::PointingHandCursor);
    entete->addWidget(m_copier);
    colonne->addLayout(entete);

    m_zone->setObjectName(QStringLiteral("zoneCommentaire"));
    m_zone->setIndication(QStringLiteral("MV // dmd RI supp X / X // PC XX/XX/XX // reste ok"));
    setPixelSize(m_zone, kTextePx);
    m_zone->setInterligne(kInterligne);
    colonne->addWidget(m_zone);

    connect(m_zone, &QTextEdit::textChanged, this, &CommentCard::saisie);
    connect(m_zone, &GrowingTextEdit::focusPerdu, this, &CommentCard::quitter);
    connect(m_copier, &QPushButton::clicked, this, &CommentCard::copier);
    // A light shadow under the card.
    m_ombre = new QGraphicsDropShadowEffect(this);
    setGraphicsEffect(m_ombre);
    connect(&appearance, &Appearance::changed, this, &CommentCard::colorer);
    colorer();
    refresh();
}

CommentCard::~CommentCard() {
    if (m_minuterie != 0)
        m_timers.cancel(m_minuterie);
}

store::WorkspaceRecord* CommentCard::ws() const {
    return m_manager.getWs(m_wsId);
}

void CommentCard::refresh() {
    if (const store::WorkspaceRecord* dossier = ws())
        m_zone->remplacerTexte(store::CommentaireEditor::commentaire(*dossier));
}

void CommentCard::saisie() {
    if (store::WorkspaceRecord* dossier = ws())
        m_editor.setCommentaire(*dossier, m_zone->toPlainText());
}

void CommentCard::quitter() {
    if (store::WorkspaceRecord* dossier = ws())
        m_editor.leave(*dossier);
}

void CommentCard::copier() {
    const store::WorkspaceRecord* dossier = ws();
    if (!dossier)
        return;
    const QString texte = store::CommentaireEditor::commentaire(*dossier).trimmed();
    if (texte.isEmpty() || !m_pressePapiers(texte))
        return;
    setCopie(true);
    if (m_minuterie != 0)
        m_timers.cancel(m_minuterie);
    m_minuterie = m_timers.start(kDureeCopieMs, [this] {
        m_minuterie = 0;
        setCopie(false);
    });
}

void CommentCard::setCopie(bool copie) {
    m_copie = copie;
    m_confirmation->setVisible(copie);
    setStyleProperty(m_copier, "copie", copie);
    colorer();
}

void CommentCard::colorer() {
    const QColor muted = m_appearance.color(Token::Muted);
    m_copier->setIcon(m_copie ? caseGlyphIcon(CaseGlyph::Coche, m_appearance.color(Token::Green))
                              : caseGlyphIcon(CaseGlyph::Copie, muted));
    const ui::Shadow& ombre = m_appearance.tokens().shadow();
    m_ombre->setOffset(0, ombre.offsetY);
    m_ombre->setBlurRadius(ombre.blur);
    m_ombre->setColor(ombre.colour);
    m_zone->setCouleurIndication(colors::withAlpha(muted, kIndicationOpacite));
}

} // namespace ravelune::ui
