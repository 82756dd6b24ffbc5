#include "ui/timeline/PeriodeRow.h"

#include "store/PeriodesEditor.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace ravelune::ui {

namespace periodes = rules::periodes;
using periodes::Champ;
namespace st = periodesStyle;

namespace {

constexpr qreal kHoverTint = 0.04;
constexpr int kNumeroTextPx = 11;
constexpr int kMoisTextPx = 13;

} // namespace

PeriodeRow::PeriodeRow(const Appearance& appearance, const store::PeriodesEditor& editor,
                       const QString& wsId, int index, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_editor(editor), m_wsId(wsId), m_index(index) {
    setObjectName(QStringLiteral("periodeRow_%1").arg(index));
    setMinimumHeight(st::kRowHeight);
    setMinimumWidth(st::kMinWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The number and the month count are drawn by the row itself, in the room kept for them.
    layout->addSpacing(st::kNumeroWidth);
    m_type = new PeriodeTypeButton(appearance, this);
    m_type->setObjectName(QStringLiteral("periodeType"));
    connect(m_type, &PeriodeTypeButton::clicked, this, &PeriodeRow::toggleType);
    layout->addWidget(m_type);

    const QString date = QStringLiteral("JJ/MM/AAAA");
    m_debut = addField(Champ::Debut, "debut", date, st::kDateWidth, st::kMaxDate);
    m_fin = addField(Champ::Fin, "fin", date, st::kDateWidth, st::kMaxDate);

    layout->addSpacing(st::kMoisWidth);

    m_echeance = addField(Champ::Echeance, "echeance", QStringLiteral("JJ/MM"), st::kEcheanceWidth,
                          st::kMaxEcheance);
    m_immat = addField(Champ::Immat, "immat", QStringLiteral("AA-123-BB"), st::kImmatWidth,
                       st::kMaxImmat);
    m_indicatif =
        addField(Champ::Indicatif, "indicatif", QStringLiteral("—"), 0, st::kMaxIndicatif);
    m_indicatif->setMinimumWidth(st::kIndicatifMinWidth);
    // The label is never marked; the other fields take their font from their first state.
    m_indicatif->setState(PeriodeField::State::Normal);
    layout->setStretchFactor(m_indicatif, 1);

    m_clearButton = new DeleteRowButton(appearance, this);
    m_clearButton->setObjectName(QStringLiteral("periodeEffacer"));
    m_clearButton->hide();
    connect(m_clearButton, &DeleteRowButton::clicked, this, &PeriodeRow::clearRow);

    // The month count's tip follows the pointer over the row's own area.
    setMouseTracking(true);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QRect PeriodeRow::numeroRect() const {
    return {0, 0, st::kNumeroWidth, height()};
}

QRect PeriodeRow::moisRect() const {
    return {m_fin->geometry().right() + 1, 0, st::kMoisWidth, height()};
}

PeriodeField* PeriodeRow::addField(Champ champ, const char* name, const QString& placeholder,
                                   int width, int maxCharacters) {
    auto* field = new PeriodeField(placeholder, maxCharacters, this);
    field->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        field->setFixedWidth(width);
    if (champ == Champ::Debut || champ == Champ::Fin)
        field->setAlignment(Qt::AlignCenter);
    connect(field, &PeriodeField::committed, this, [this, champ] { commit(champ); });
    connect(field, &CommitField::typed, this, [this, champ](const QString& text) {
        if (store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId))
            m_editor.keepDraft(*ws, m_index, champ, text);
    });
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

std::array<PeriodeField*, 5> PeriodeRow::fields() const {
    return {m_debut, m_fin, m_echeance, m_immat, m_indicatif};
}

bool PeriodeRow::hasError(Champ champ) const {
    return champ == Champ::Debut ? m_debutError : champ == Champ::Fin ? m_finError : false;
}

const Json& PeriodeRow::stored() const {
    static const Json noRow;
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return noRow;
    const auto it = ws->data.find(periodes::PERIODES);
    if (it == ws->data.end() || !it->is_array() || m_index >= static_cast<int>(it->size()))
        return noRow;
    return (*it)[static_cast<std::size_t>(m_index)];
}

void PeriodeRow::commit(Champ champ) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    PeriodeField* f = field(champ);
    bool& failed = champ == Champ::Debut ? m_debutError : m_finError;
    const bool date = champ == Champ::Debut || champ == Champ::Fin;
    if (date)
        failed = false;
    const store::PeriodesEditor::Commit result =
        m_editor.commitField(*ws, m_index, champ, f->text());
    if (date)
        failed = result.error;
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
    m_debutError = false;
    m_finError = false;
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
    const QString value = periodes::champ(stored(), periodes::cleChamp(champ));
    // Text typed before a restart and not committed comes back in its cell.
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    const auto draft = ws ? store::PeriodesEditor::draft(*ws, m_index, champ) : std::nullopt;
    f->showText(draft.value_or(value), force);
    if (champ == Champ::Indicatif)
        return;
    if (hasError(champ))
        f->setState(PeriodeField::State::Error);
    else
        f->setState(value.isEmpty() ? PeriodeField::State::Normal : PeriodeField::State::Filled);
}

void PeriodeRow::showDerived() {
    const Json& row = stored();
    const bool moto = periodes::estMoto(row);
    m_type->setMoto(moto);

    const std::optional<periodes::MoisLigne> mois = m_editor.moisLigne(row);
    const QString moisText = mois ? QString::number(mois->mois) : QString();
    m_moisDuree = mois ? mois->duree : QString();
    if (moisText != m_moisText) {
        m_moisText = moisText;
        update(moisRect());
    }
    if (const HoverTip* tip = HoverTip::of(this); tip && tip->isShownFor(this))
        followPointer(mapFromGlobal(QCursor::pos()));

    const bool hasContent = periodes::aDuContenu(row);
    if (m_clearButton->isVisibleTo(this) != hasContent) {
        m_clearButton->setVisible(hasContent);
        m_indicatif->setTextMargins(0, 0, hasContent ? st::kClearMargin : 0, 0);
    }
}

void PeriodeRow::setPlateHidden(bool hidden) {
    // Showing a cell polishes it at once: a plate never hidden is left to show with its row, so
    // that it is styled once, with what it shows.
    if (m_plateHidden == hidden)
        return;
    m_plateHidden = hidden;
    m_immat->setHidden(hidden);
}

void PeriodeRow::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    if (m_hovered)
        painter.fillRect(rect(), colors::withAlpha(tokens[Token::Accent], kHoverTint));
    painter.setPen(tokens[Token::Border2]);
    painter.drawLine(0, height() - 1, width(), height() - 1);

    painter.setPen(tokens[Token::Muted]);
    painter.setFont(st::police(font(), kNumeroTextPx, QFont::Normal));
    painter.drawText(numeroRect(), Qt::AlignCenter, QString::number(m_index + 1));
    if (!m_moisText.isEmpty()) {
        painter.setPen(tokens[Token::Accent]);
        painter.setFont(st::police(font(), kMoisTextPx, QFont::Bold));
        painter.drawText(moisRect(), Qt::AlignCenter, m_moisText);
    }
}

void PeriodeRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_clearButton->move(width() - st::kClearSide - 4, (height() - st::kClearSide) / 2);
    m_clearButton->raise();
}

void PeriodeRow::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_clearButton->setRowHovered(hovered);
    update();
}

void PeriodeRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void PeriodeRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
    followPointer(QPoint(-1, -1));
}

void PeriodeRow::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    followPointer(event->position().toPoint());
}

void PeriodeRow::followPointer(const QPoint& pos) {
    HoverTip* tip = HoverTip::of(this);
    if (!tip)
        return;
    if (!m_moisDuree.isEmpty() && moisRect().contains(pos))
        tip->showFor(this, moisRect(), m_moisDuree);
    else if (tip->isShownFor(this))
        tip->hideTip();
}

} // namespace ravelune::ui
