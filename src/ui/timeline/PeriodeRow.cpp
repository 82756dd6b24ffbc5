#include "ui/timeline/PeriodeRow.h"

#include "store/PeriodesEditor.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ravelune::ui {

namespace periodes = rules::periodes;
using periodes::Champ;
namespace st = periodesStyle;

namespace {

constexpr qreal kTeinteSurvol = 0.04;

} // namespace

PeriodeRow::PeriodeRow(const Appearance& appearance, const store::PeriodesEditor& editor,
                       const QString& wsId, int index, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_editor(editor), m_wsId(wsId), m_index(index) {
    setObjectName(QStringLiteral("periodeRow_%1").arg(index));
    setMinimumHeight(st::kHauteurLigne);
    setMinimumWidth(st::kLargeurMin);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_numero = new QLabel(QString::number(index + 1), this);
    m_numero->setObjectName(QStringLiteral("periodeNumero"));
    m_numero->setFixedWidth(st::kLargeurNumero);
    m_numero->setAlignment(Qt::AlignCenter);
    m_numero->setFont(st::police(font(), 11, QFont::Normal));
    layout->addWidget(m_numero);

    m_type = new QPushButton(this);
    m_type->setObjectName(QStringLiteral("periodeType"));
    m_type->setFixedSize(st::kLargeurType, 22);
    m_type->setFont(st::police(font(), 10, QFont::Bold, true));
    m_type->setCursor(Qt::PointingHandCursor);
    // A click takes the focus, so that a field being typed in commits first.
    m_type->setFocusPolicy(Qt::ClickFocus);
    connect(m_type, &QPushButton::clicked, this, &PeriodeRow::toggleType);
    layout->addWidget(m_type);

    const QString date = QStringLiteral("JJ/MM/AAAA");
    m_debut = addField(Champ::Debut, "debut", date, st::kLargeurDate, st::kMaxDate);
    m_fin = addField(Champ::Fin, "fin", date, st::kLargeurDate, st::kMaxDate);

    m_mois = new QLabel(this);
    m_mois->setObjectName(QStringLiteral("periodeMois"));
    m_mois->setFixedWidth(st::kLargeurMois);
    m_mois->setAlignment(Qt::AlignCenter);
    m_mois->setFont(st::police(font(), 13, QFont::Bold));
    layout->addWidget(m_mois);

    m_echeance = addField(Champ::Echeance, "echeance", QStringLiteral("JJ/MM"),
                          st::kLargeurEcheance, st::kMaxEcheance);
    m_immat = addField(Champ::Immat, "immat", QStringLiteral("AA-123-BB"), st::kLargeurImmat,
                       st::kMaxImmat);
    m_indicatif =
        addField(Champ::Indicatif, "indicatif", QStringLiteral("—"), 0, st::kMaxIndicatif);
    m_indicatif->setMinimumWidth(st::kLargeurIndicatifMin);
    layout->setStretchFactor(m_indicatif, 1);

    m_effacer = new DeleteRowButton(appearance, this);
    m_effacer->setObjectName(QStringLiteral("periodeEffacer"));
    m_effacer->hide();
    connect(m_effacer, &DeleteRowButton::clicked, this, &PeriodeRow::clearRow);

    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
    refresh(true);
}

PeriodeField* PeriodeRow::addField(Champ champ, const char* name, const QString& placeholder,
                                   int width, int maxLength) {
    auto* field = new PeriodeField(placeholder, maxLength, this);
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(st::police(font(), 12, QFont::Normal));
    if (width > 0)
        field->setFixedWidth(width);
    if (champ == Champ::Debut || champ == Champ::Fin)
        field->setAlignment(Qt::AlignCenter);
    connect(field, &PeriodeField::committed, this, [this, champ] { commit(champ); });
    static_cast<QHBoxLayout*>(layout())->addWidget(field);
    return field;
}

PeriodeField* PeriodeRow::field(Champ champ) const {
    switch (champ) {
    case Champ::Debut:
        return m_debut;
    case Champ::Fin:
        return m_fin;
    case Champ::Echeance:
        return m_echeance;
    case Champ::Immat:
        return m_immat;
    case Champ::Indicatif:
        return m_indicatif;
    }
    return m_indicatif;
}

bool PeriodeRow::hasError(Champ champ) const {
    return champ == Champ::Debut ? m_erreurDebut : champ == Champ::Fin ? m_erreurFin : false;
}

const Json& PeriodeRow::stored() const {
    static const Json aucune;
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return aucune;
    const auto it = ws->data.find(periodes::PERIODES);
    if (it == ws->data.end() || !it->is_array() || m_index >= static_cast<int>(it->size()))
        return aucune;
    return (*it)[static_cast<std::size_t>(m_index)];
}

void PeriodeRow::commit(Champ champ) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    PeriodeField* f = field(champ);
    bool& erreur = champ == Champ::Debut ? m_erreurDebut : m_erreurFin;
    const bool date = champ == Champ::Debut || champ == Champ::Fin;
    if (date)
        erreur = false;
    const store::PeriodesEditor::Commit resultat =
        m_editor.commitField(*ws, m_index, champ, f->text());
    if (date)
        erreur = resultat.error;
    showField(champ, true);
    showDerived();
}

void PeriodeRow::toggleType() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.toggleType(*ws, m_index);
    showDerived();
}

void PeriodeRow::clearRow() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.clearPeriodeRow(*ws, m_index);
    // A fresh row has nothing wrong in it.
    clearErrors();
    refresh(true);
}

void PeriodeRow::clearErrors() {
    m_erreurDebut = false;
    m_erreurFin = false;
    showField(Champ::Debut, false);
    showField(Champ::Fin, false);
}

void PeriodeRow::refresh(bool force) {
    for (Champ champ : {Champ::Debut, Champ::Fin, Champ::Echeance, Champ::Immat, Champ::Indicatif})
        showField(champ, force);
    showDerived();
}

void PeriodeRow::showField(Champ champ, bool force) {
    PeriodeField* f = field(champ);
    const QString valeur = periodes::champ(stored(), periodes::cleChamp(champ));
    f->montrer(valeur, force);
    if (champ == Champ::Indicatif)
        return;
    if (hasError(champ))
        f->setEtat(PeriodeField::Etat::Erreur);
    else
        f->setEtat(valeur.isEmpty() ? PeriodeField::Etat::Normal : PeriodeField::Etat::Rempli);
}

void PeriodeRow::showDerived() {
    const Json& ligne = stored();
    const bool moto = periodes::estMoto(ligne);
    m_type->setText(moto ? QStringLiteral("Moto") : QStringLiteral("Auto"));
    setStyleProperty(m_type, "moto", moto);

    const std::optional<periodes::MoisLigne> mois = m_editor.moisLigne(ligne);
    m_mois->setText(mois ? QString::number(mois->mois) : QString());
    m_mois->setProperty(HoverTip::kTextProperty, mois ? mois->duree : QString());

    const bool contenu = periodes::aDuContenu(ligne);
    if (m_effacer->isVisibleTo(this) != contenu) {
        m_effacer->setVisible(contenu);
        m_indicatif->setTextMargins(0, 0, contenu ? st::kMargeEffacer : 0, 0);
    }
}

void PeriodeRow::setPlateHidden(bool hidden) {
    m_immat->setHidden(hidden);
}

void PeriodeRow::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    if (m_hovered)
        painter.fillRect(rect(), colors::withAlpha(tokens[Token::Accent], kTeinteSurvol));
    painter.setPen(tokens[Token::Border2]);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void PeriodeRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_effacer->move(width() - st::kCoteEffacer - 4, (height() - st::kCoteEffacer) / 2);
    m_effacer->raise();
}

void PeriodeRow::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_effacer->setRowHovered(hovered);
    update();
}

void PeriodeRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void PeriodeRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

} // namespace ravelune::ui
