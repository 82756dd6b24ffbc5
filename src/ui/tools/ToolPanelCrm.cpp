#include "ui/tools/ToolPanelCrm.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/workspace/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

struct CrmStep {
    const char16_t* annees;
    const char16_t* crm;
    const char16_t* variation;
};

constexpr char16_t kFivePercent[] = u"\u22125%";

constexpr CrmStep kSteps[] = {
    {u"Départ", u"1,00", u"\u2014"},    {u"1 an", u"0,95", kFivePercent},
    {u"2 ans", u"0,90", kFivePercent},  {u"3 ans", u"0,85", kFivePercent},
    {u"4 ans", u"0,80", kFivePercent},  {u"5 ans", u"0,76", kFivePercent},
    {u"6 ans", u"0,72", kFivePercent},  {u"7 ans", u"0,68", kFivePercent},
    {u"8 ans", u"0,64", kFivePercent},  {u"9 ans", u"0,60", kFivePercent},
    {u"10 ans", u"0,57", kFivePercent}, {u"11 ans", u"0,54", kFivePercent},
    {u"12 ans", u"0,51", kFivePercent}, {u"13+ ans", u"0,50", u"plancher légal"},
};

struct Factor {
    const char16_t* label;
    const char16_t* coefficient;
};

constexpr Factor kFactors[] = {
    {u"SR 100% responsable", u"\u00d7 1,25"},
    {u"SR 50% responsable", u"\u00d7 1,125"},
};

constexpr int kRowHeight = 21;
constexpr int kCellPadding = 2;
constexpr int kSidePadding = 2;
constexpr int kAnneesColumn = 74;
constexpr int kCrmColumn = 34;
constexpr int kFactorColumn = 56;
constexpr qreal kHeaderPixels = 10;
constexpr qreal kRowPixels = 12.5;
constexpr qreal kSmallPixels = 11.5;
constexpr qreal kRowRadius = 5;

// One line of the table, tinted under the pointer.
class CrmRow final : public QWidget {
public:
    CrmRow(const Appearance& appearance, bool highlights, QWidget* parent)
        : QWidget(parent), m_appearance(appearance), m_highlights(highlights),
          m_layout(new QHBoxLayout(this)) {
        setObjectName(QStringLiteral("crmRow"));
        setFixedHeight(kRowHeight);
        m_layout->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
        m_layout->setSpacing(kCellPadding);
    }

    // A cell; a width of 0 takes the room left. Its font is set here: a label under a style
    // sheet does not take its parent's.
    QLabel* add(const QString& text, int width, Qt::Alignment alignment, const char* name,
                QFont::Weight weight = QFont::Normal) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        setPixelSize(label, kRowPixels, weight);
        label->setAlignment(alignment | Qt::AlignVCenter);
        if (width > 0)
            label->setFixedWidth(width);
        m_layout->addWidget(label, width > 0 ? 0 : 1);
        return label;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_highlights || !underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_appearance.color(Token::AccentBg));
        painter.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const Appearance& m_appearance;
    bool m_highlights;
    QHBoxLayout* m_layout;
};

constexpr char kSheet[] = R"(
QLabel[crm="muted"] { color: @muted@; }
QLabel[crm="floor"] { color: @green@; }
QLabel[crm="factor"] { color: @red@; }
QFrame#crmRule { background: @border@; border: none; }
)";

} // namespace

ToolPanelCrm::ToolPanelCrm(const Appearance& appearance, QWidget* window)
    : ToolPanel(appearance, QStringLiteral("Évolution CRM auto"), kWidth, window) {
    setObjectName(QStringLiteral("toolPanelCrm"));
    auto* table = new QVBoxLayout;
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);

    auto* header = new CrmRow(appearance, false, this);
    QLabel* annees = header->add(QStringLiteral("Années sans sinistre"), kAnneesColumn,
                                 Qt::AlignLeft, "crmHeader");
    annees->setWordWrap(true);
    for (QLabel* label :
         {annees, header->add(QStringLiteral("CRM"), kCrmColumn, Qt::AlignRight, "crmHeader"),
          header->add(QStringLiteral("Var."), 0, Qt::AlignRight, "crmHeader")}) {
        setPixelSize(label, kHeaderPixels, QFont::DemiBold);
        label->setProperty("crm", QStringLiteral("muted"));
        label->setAlignment(label->alignment() | Qt::AlignBottom);
    }
    header->setFixedHeight(kRowHeight + 10);
    table->addWidget(header);

    const std::size_t last = std::size(kSteps) - 1;
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        const CrmStep& step = kSteps[i];
        auto* row = new CrmRow(appearance, true, this);
        row->add(QString::fromUtf16(step.annees), kAnneesColumn, Qt::AlignLeft, "crmAnnees");
        QLabel* crm = row->add(QString::fromUtf16(step.crm), kCrmColumn, Qt::AlignRight,
                               "crmValeur", QFont::Bold);
        QLabel* variation =
            row->add(QString::fromUtf16(step.variation), 0, Qt::AlignRight, "crmVar");
        if (i == 0) {
            variation->setProperty("crm", QStringLiteral("muted"));
        } else if (i == last) {
            crm->setProperty("crm", QStringLiteral("floor"));
            variation->setProperty("crm", QStringLiteral("floor"));
            // The floor's words, a little smaller so that they hold in the column.
            setPixelSize(variation, kSmallPixels, QFont::Bold);
        }
        table->addWidget(row);
    }
    body()->addLayout(table);

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("crmRule"));
    rule->setFixedHeight(1);
    body()->addWidget(rule);

    auto* factors = new QVBoxLayout;
    factors->setContentsMargins(0, 0, 0, 0);
    factors->setSpacing(0);
    for (const Factor& factor : kFactors) {
        auto* row = new CrmRow(appearance, true, this);
        row->add(QString::fromUtf16(factor.label), 0, Qt::AlignLeft, "crmFacteurLibelle");
        QLabel* coefficient = row->add(QString::fromUtf16(factor.coefficient), kFactorColumn,
                                       Qt::AlignRight, "crmFacteur", QFont::Bold);
        coefficient->setProperty("crm", QStringLiteral("factor"));
        factors->addWidget(row);
    }
    body()->addLayout(factors);

    auto* maximum = new QLabel(QStringLiteral("Maximum légal : 3,50"), this);
    maximum->setObjectName(QStringLiteral("crmMaximum"));
    maximum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    maximum->setProperty("crm", QStringLiteral("muted"));
    maximum->setContentsMargins(0, 0, kSidePadding, 0);
    setPixelSize(maximum, kSmallPixels);
    body()->addWidget(maximum);

    refreshStyle();
    connect(&appearance, &Appearance::changed, this, &ToolPanelCrm::refreshStyle);
}

void ToolPanelCrm::refreshStyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), appearance().tokens()));
}

} // namespace ravelune::ui
