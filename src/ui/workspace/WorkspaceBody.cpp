#include "ui/workspace/WorkspaceBody.h"

#include "ui/workspace/ColumnSeparator.h"
#include "ui/workspace/LargeursColonnes.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

namespace ravelune::ui {

namespace {

QScrollArea* nouvelleColonne(const QString& nom, bool carte, QWidget* parent) {
    auto* zone = new QScrollArea(parent);
    zone->setObjectName(nom);
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setFrameShape(QFrame::NoFrame);
    // The keyboard goes through the content, not the frame.
    zone->setFocusPolicy(Qt::NoFocus);
    zone->viewport()->setAutoFillBackground(false);
    // The look of a card comes from the panel's style sheet.
    zone->setProperty("carte", carte);
    return zone;
}

// The height a column's content asks for at a given width.
int hauteurVoulue(const QScrollArea& zone, int largeur) {
    const QWidget* contenu = zone.widget();
    if (!contenu)
        return 0;
    const QMargins cadre = zone.contentsMargins();
    const int interieur = largeur - cadre.left() - cadre.right();
    const int hauteur = contenu->hasHeightForWidth() ? contenu->heightForWidth(interieur)
                                                     : contenu->sizeHint().height();
    return hauteur + cadre.top() + cadre.bottom();
}

} // namespace

WorkspaceBody::WorkspaceBody(const Appearance& appearance, LargeursColonnes& largeurs,
                             QWidget* parent)
    : QWidget(parent), m_largeurs(largeurs) {
    setObjectName(QStringLiteral("corpsDossier"));
    m_colonnes[Historique] = nouvelleColonne(QStringLiteral("colonneHistorique"), true, this);
    m_colonnes[Periodes] = nouvelleColonne(QStringLiteral("colonnePeriodes"), true, this);
    m_colonnes[Frise] = nouvelleColonne(QStringLiteral("colonneFrise"), false, this);
    const auto mesure = [this] { return pixelsParUnite(); };
    m_separateurs[0] =
        new ColumnSeparator(appearance, largeurs, CleSeparateur::Validation, mesure, this);
    m_separateurs[1] =
        new ColumnSeparator(appearance, largeurs, CleSeparateur::Table, mesure, this);
    connect(&largeurs, &LargeursColonnes::largeursChanged, this, &WorkspaceBody::placer);
    connect(&largeurs, &LargeursColonnes::redimEnCoursChanged, this, &WorkspaceBody::suivreRedim);
    suivreRedim();
}

void WorkspaceBody::setContenu(Colonne colonne, QWidget* contenu) {
    QScrollArea* zone = m_colonnes[colonne];
    if (QWidget* ancien = zone->takeWidget())
        ancien->deleteLater();
    if (contenu) {
        contenu->setAutoFillBackground(false);
        zone->setWidget(contenu);
        contenu->installEventFilter(this);
    }
    placer();
    ordonnerTabulation();
}

QWidget* WorkspaceBody::contenu(Colonne colonne) const {
    return m_colonnes[colonne]->widget();
}

ColumnSeparator* WorkspaceBody::separateur(CleSeparateur cle) const {
    return m_separateurs[cle == CleSeparateur::Validation ? 0 : 1];
}

double WorkspaceBody::pixelsParUnite() const {
    int somme = 0;
    for (const QScrollArea* zone : m_colonnes)
        somme += zone->width();
    return ui::pixelsParUnite(somme);
}

QSize WorkspaceBody::sizeHint() const {
    return {1200, 600};
}

QSize WorkspaceBody::minimumSizeHint() const {
    // A column's content never widens it: only the separators have a minimum.
    return {2 * kLargeurSeparateur, 0};
}

void WorkspaceBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placer();
}

bool WorkspaceBody::eventFilter(QObject* watched, QEvent* event) {
    // A card follows the height of its content.
    if (event->type() == QEvent::LayoutRequest)
        placer();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceBody::placer() {
    const std::array<int, 3> largeurs =
        largeursEnPixels(m_largeurs.largeurs(), width() - 2 * kLargeurSeparateur);
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        QScrollArea* zone = m_colonnes[i];
        const bool carte = zone->property("carte").toBool();
        const int hauteur =
            carte ? std::min(height(), hauteurVoulue(*zone, largeurs[i])) : height();
        zone->setGeometry(x, 0, largeurs[i], hauteur);
        x += largeurs[i];
        if (i < 2) {
            m_separateurs[i]->setGeometry(x, 0, kLargeurSeparateur, height());
            x += kLargeurSeparateur;
        }
    }
}

void WorkspaceBody::ordonnerTabulation() {
    // Contents are built at different times (the history form again at each change of mode):
    // the Tab key still follows the row from left to right.
    QList<QWidget*> ordre;
    const auto ajouter = [&ordre](QWidget* racine) {
        for (QWidget* enfant : racine->findChildren<QWidget*>()) {
            if (enfant->focusPolicy() & Qt::TabFocus)
                ordre << enfant;
        }
    };
    ajouter(m_colonnes[Historique]);
    ordre << m_separateurs[0];
    ajouter(m_colonnes[Periodes]);
    ordre << m_separateurs[1];
    ajouter(m_colonnes[Frise]);
    for (qsizetype i = 1; i < ordre.size(); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

void WorkspaceBody::suivreRedim() {
    // While a separator is dragged the whole row shows the resize pointer.
    if (m_largeurs.redimEnCours())
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

} // namespace ravelune::ui
