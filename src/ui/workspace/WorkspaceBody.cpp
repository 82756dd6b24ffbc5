#include "ui/workspace/WorkspaceBody.h"

#include "ui/workspace/ColumnSeparator.h"
#include "ui/workspace/LargeursColonnes.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace {

QScrollArea* nouvelleZone(QWidget* parent) {
    auto* zone = new QScrollArea(parent);
    zone->setObjectName(QStringLiteral("zoneColonne"));
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setFrameShape(QFrame::NoFrame);
    // The keyboard goes through the content, not the frame.
    zone->setFocusPolicy(Qt::NoFocus);
    zone->viewport()->setAutoFillBackground(false);
    return zone;
}

// A card around the scrolling area (rounded, bordered: the panel's style sheet draws it).
QWidget* carteAutour(QScrollArea* zone, QWidget* parent) {
    auto* carte = new QWidget(parent);
    carte->setProperty("carte", true);
    carte->setAttribute(Qt::WA_StyledBackground);
    auto* interieur = new QVBoxLayout(carte);
    interieur->setContentsMargins(1, 1, 1, 1);
    interieur->addWidget(zone);
    return carte;
}

// The height a column asks for at a given width: its content's and the frames around it.
int hauteurVoulue(const QWidget& cadre, const QScrollArea& zone, int largeur) {
    const QWidget* contenu = zone.widget();
    if (!contenu)
        return 0;
    QMargins marges = zone.contentsMargins();
    if (&cadre != &zone)
        marges += cadre.contentsMargins();
    const int interieur = largeur - marges.left() - marges.right();
    const int hauteur = contenu->hasHeightForWidth() ? contenu->heightForWidth(interieur)
                                                     : contenu->sizeHint().height();
    return hauteur + marges.top() + marges.bottom();
}

} // namespace

WorkspaceBody::WorkspaceBody(const Appearance& appearance, LargeursColonnes& largeurs,
                             QWidget* parent)
    : QWidget(parent), m_largeurs(largeurs) {
    setObjectName(QStringLiteral("corpsDossier"));
    for (QScrollArea*& zone : m_zones)
        zone = nouvelleZone(this);
    m_colonnes[Historique] = carteAutour(m_zones[Historique], this);
    m_colonnes[Periodes] = carteAutour(m_zones[Periodes], this);
    m_colonnes[Frise] = m_zones[Frise];
    m_colonnes[Historique]->setObjectName(QStringLiteral("colonneHistorique"));
    m_colonnes[Periodes]->setObjectName(QStringLiteral("colonnePeriodes"));
    m_zones[Frise]->setObjectName(QStringLiteral("colonneFrise"));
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
    QScrollArea* zone = m_zones[colonne];
    if (QWidget* ancien = zone->takeWidget())
        ancien->deleteLater();
    if (contenu) {
        zone->setWidget(contenu);
        // The area paints its content by default: the card or the page shows through instead.
        contenu->setAutoFillBackground(false);
        contenu->installEventFilter(this);
    }
    placer();
    ordonnerTabulation();
}

QWidget* WorkspaceBody::contenu(Colonne colonne) const {
    return m_zones[colonne]->widget();
}

ColumnSeparator* WorkspaceBody::separateur(CleSeparateur cle) const {
    return m_separateurs[cle == CleSeparateur::Validation ? 0 : 1];
}

double WorkspaceBody::pixelsParUnite() const {
    int somme = 0;
    for (const QWidget* colonne : m_colonnes)
        somme += colonne->width();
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
        QWidget* colonne = m_colonnes[i];
        // The cards are as tall as their content; the timeline column takes the whole height.
        const bool carte = i != Frise;
        const int voulue = carte ? hauteurVoulue(*colonne, *m_zones[i], largeurs[i]) : height();
        const int hauteur = std::min(height(), voulue);
        // A card shows a scroll bar only when the body is too short for its content.
        m_zones[i]->setVerticalScrollBarPolicy(!carte || voulue > hauteur ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
        colonne->setGeometry(x, 0, largeurs[i], hauteur);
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
