#include "ui/timeline/PeriodesHeader.h"

#include "rules/PeriodesTri.h"
#include "ui/appearance/Appearance.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ravelune::ui {

namespace periodes = rules::periodes;
namespace st = periodesStyle;

namespace {

constexpr int kHauteur = 30;
constexpr int kPoliceEntete = 10;

struct Colonne {
    const char* cle;
    const char* label;
    int largeur;
};

} // namespace

PeriodesHeader::PeriodesHeader(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance) {
    setObjectName(QStringLiteral("periodesEntete"));
    setFixedHeight(kHauteur);
    setMinimumWidth(st::kLargeurMin);
    setFont(st::police(font(), kPoliceEntete, QFont::Bold, true));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);

    addLabel(QStringLiteral("#"), st::kLargeurNumero)->setAlignment(Qt::AlignCenter);
    static constexpr Colonne colonnes[] = {
        {periodes::COL_TYPE, "Type", st::kLargeurType},
        {periodes::COL_DEBUT, "Début", st::kLargeurDate},
        {periodes::COL_FIN, "Fin", st::kLargeurDate},
        {periodes::COL_MOIS, "Mois", st::kLargeurMois},
        {periodes::COL_ECHEANCE, "Échéance", st::kLargeurEcheance},
        {periodes::COL_IMMAT, "Immat", st::kLargeurImmat},
    };
    for (const Colonne& colonne : colonnes) {
        const QString cle = QString::fromLatin1(colonne.cle);
        auto* bouton = new SortHeaderButton(appearance, QString::fromUtf8(colonne.label),
                                            colonne.largeur, this);
        // Set on the button itself: a style sheet keeps only fonts set on the widget.
        bouton->setFont(font());
        bouton->setObjectName(QStringLiteral("trier_") + cle);
        connect(bouton, &SortHeaderButton::clicked, this,
                [this, cle] { Q_EMIT sortRequested(cle); });
        layout->addWidget(bouton);
        m_boutons.emplace(cle, bouton);
    }
    QLabel* indicatif = addLabel(QStringLiteral("Indicatif"), 0);
    indicatif->setContentsMargins(5, 0, 0, 0);
    layout->setStretchFactor(indicatif, 1);

    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QLabel* PeriodesHeader::addLabel(const QString& texte, int width) {
    auto* label = new QLabel(texte, this);
    label->setProperty("tone", QStringLiteral("muted"));
    label->setFont(font());
    if (width > 0)
        label->setFixedWidth(width);
    static_cast<QHBoxLayout*>(layout())->addWidget(label);
    return label;
}

QSize PeriodesHeader::sizeHint() const {
    return {st::kLargeurMin, kHauteur};
}

void PeriodesHeader::setSort(const QString& colonne, const QString& sens) {
    for (const auto& [cle, bouton] : m_boutons) {
        SortHeaderButton::Marque marque = SortHeaderButton::Marque::Aucune;
        if (cle == colonne)
            marque = sens == QLatin1String(periodes::SENS_DESC) ? SortHeaderButton::Marque::Desc
                                                                : SortHeaderButton::Marque::Asc;
        bouton->setMarque(marque);
    }
}

void PeriodesHeader::setPlateHidden(bool hidden) {
    m_boutons.at(QString::fromLatin1(periodes::COL_IMMAT))->setHidden(hidden);
}

SortHeaderButton* PeriodesHeader::sortButton(const QString& colonne) const {
    const auto it = m_boutons.find(colonne);
    return it == m_boutons.end() ? nullptr : it->second;
}

void PeriodesHeader::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.fillRect(rect(), tokens[Token::Bg]);
    painter.setPen(tokens[Token::Border]);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace ravelune::ui
