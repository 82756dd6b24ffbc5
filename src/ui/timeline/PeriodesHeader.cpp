/*
 * Lays out the period table's header as one row of fixed-width cells ending in a label that
 * stretches. A click on a sort button only emits sortRequested with the column's key; the marks
 * change when the owner calls setSort with the resulting order. The buttons are kept by key in
 * m_buttons, which setSort and setPlateHidden use to reach them.
 */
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

constexpr int kHeight = 30;
constexpr int kHeaderFontPx = 10;

struct SortColumn {
    const char* key;
    const char* label;
    int width;
};

} // namespace

PeriodesHeader::PeriodesHeader(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance) {
    setObjectName(QStringLiteral("periodesEntete"));
    setFixedHeight(kHeight);
    setMinimumWidth(st::kMinWidth);
    // Set before any child is made, since the labels and buttons copy font() as they are created.
    setFont(st::police(font(), kHeaderFontPx, QFont::Bold, true));
    auto* layout = new QHBoxLayout(this);
    // The pixel kept free at the bottom is where paintEvent draws the border; the children would
    // cover it otherwise.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);

    addLabel(QStringLiteral("#"), st::kNumeroWidth)->setAlignment(Qt::AlignCenter);
    // The order here is the order on screen and must stay that of the row's cells. With the
    // number's 28 px the fixed widths add up to 490, which leaves the label 96 of the minimum 586.
    static constexpr SortColumn sortColumns[] = {
        {periodes::kColType, "Type", st::kTypeWidth},
        {periodes::kColDebut, "Début", st::kDateWidth},
        {periodes::kColFin, "Fin", st::kDateWidth},
        {periodes::kColMois, "Mois", st::kMoisWidth},
        {periodes::kColEcheance, "Échéance", st::kEcheanceWidth},
        {periodes::kColImmat, "Immat", st::kImmatWidth},
    };
    for (const SortColumn& column : sortColumns) {
        const QString key = QString::fromLatin1(column.key);
        auto* button =
            new SortHeaderButton(appearance, QString::fromUtf8(column.label), column.width, this);
        // Set on the button itself: a style sheet keeps only fonts set on the widget.
        button->setFont(font());
        button->setObjectName(QStringLiteral("trier_") + key);
        connect(button, &SortHeaderButton::clicked, this,
                [this, key] { Q_EMIT sortRequested(key); });
        layout->addWidget(button);
        m_buttons.emplace(key, button);
    }
    QLabel* indicatif = addLabel(QStringLiteral("Indicatif"), 0);
    indicatif->setContentsMargins(5, 0, 0, 0);
    layout->setStretchFactor(indicatif, 1);

    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// Needs the layout to be installed already. A width of 0 leaves the label free to stretch.
QLabel* PeriodesHeader::addLabel(const QString& text, int width) {
    auto* label = new QLabel(text, this);
    label->setProperty("tone", QStringLiteral("muted"));
    label->setFont(font());
    if (width > 0)
        label->setFixedWidth(width);
    static_cast<QHBoxLayout*>(layout())->addWidget(label);
    return label;
}

QSize PeriodesHeader::sizeHint() const {
    return {st::kMinWidth, kHeight};
}

void PeriodesHeader::setSort(const QString& column, const QString& direction) {
    for (const auto& [key, button] : m_buttons) {
        SortHeaderButton::Mark mark = SortHeaderButton::Mark::None;
        // Any direction other than kSensDesc marks the column as ascending.
        if (key == column)
            mark = direction == QLatin1String(periodes::kSensDesc) ? SortHeaderButton::Mark::Desc
                                                                   : SortHeaderButton::Mark::Asc;
        button->setMark(mark);
    }
}

void PeriodesHeader::setPlateHidden(bool hidden) {
    // The lookup throws on an absent key, so the plate column must stay among the constructor's
    // sort columns. A hidden button takes no room, and the label widens by its 84 px.
    m_buttons.at(QString::fromLatin1(periodes::kColImmat))->setHidden(hidden);
}

void PeriodesHeader::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.fillRect(rect(), tokens[Token::Bg]);
    painter.setPen(tokens[Token::Border]);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace ravelune::ui
