/*
 * Shows one of two fixed coefficient scales as a table, with the claim factors and the legal
 * maximum below. The constructor builds the rows once, with empty cells, as many as the longer
 * scale needs; showBareme then fills them from the constant tables and hides the spare ones. It
 * runs at the end of the constructor and again at each click on the switch. Colours that depend on
 * a cell's role go through the "crm" property, which the style sheet set by refreshStyle reads.
 */
#include "ui/tools/ToolPanelCrm.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

namespace ravelune::ui {

namespace {

// The cells are ready-made French texts, with a decimal comma; no number is parsed or computed
// from them.
struct CrmStep {
    const char16_t* annees;
    const char16_t* crm;
    const char16_t* variation;
};

// U+2212 is the true minus sign, not the hyphen of the keyboard.
constexpr char16_t kFivePercent[] = u"\u22125%";
// On the scale that uses it, each coefficient is the one before times 0,93, cut (not rounded) to
// two decimals: 0,86 gives 0,7998, shown as 0,79. After 0,53 the product would be 0,4929, so the
// floor of 0,50 takes over.
constexpr char16_t kSevenPercent[] = u"\u22127%";

// Each coefficient is the one before times 0,95, cut to two decimals: 0,80 gives 0,76, then 0,722
// is shown as 0,72. After 0,51 the product would be 0,4845, so the last row holds the floor of
// 0,50. The last entry must stay the floor, because showBareme marks it by its position.
constexpr CrmStep kSteps[] = {
    {u"Départ", u"1,00", u"\u2014"},    {u"1 an", u"0,95", kFivePercent},
    {u"2 ans", u"0,90", kFivePercent},  {u"3 ans", u"0,85", kFivePercent},
    {u"4 ans", u"0,80", kFivePercent},  {u"5 ans", u"0,76", kFivePercent},
    {u"6 ans", u"0,72", kFivePercent},  {u"7 ans", u"0,68", kFivePercent},
    {u"8 ans", u"0,64", kFivePercent},  {u"9 ans", u"0,60", kFivePercent},
    {u"10 ans", u"0,57", kFivePercent}, {u"11 ans", u"0,54", kFivePercent},
    {u"12 ans", u"0,51", kFivePercent}, {u"13+ ans", u"0,50", u"plancher légal"},
};

// Vehicles used for all journeys reach the floor sooner.
constexpr CrmStep kStepsTousDeplacements[] = {
    {u"Départ", u"1,00", u"\u2014"},    {u"1 an", u"0,93", kSevenPercent},
    {u"2 ans", u"0,86", kSevenPercent}, {u"3 ans", u"0,79", kSevenPercent},
    {u"4 ans", u"0,73", kSevenPercent}, {u"5 ans", u"0,67", kSevenPercent},
    {u"6 ans", u"0,62", kSevenPercent}, {u"7 ans", u"0,57", kSevenPercent},
    {u"8 ans", u"0,53", kSevenPercent}, {u"9+ ans", u"0,50", u"plancher légal"},
};

// The panel makes exactly kMaxSteps rows, so this scale fills them all and leaves none that would
// stay hidden on both scales.
static_assert(std::size(kSteps) == ToolPanelCrm::kMaxSteps);
// The second scale may be shorter: its 10 entries leave 4 of the 14 rows hidden. A longer one
// would lose its end, floor included, since showBareme stops at the last row made.
static_assert(std::size(kStepsTousDeplacements) <= ToolPanelCrm::kMaxSteps);

struct Factor {
    const char16_t* label;
    const char16_t* coefficient;
};

// A half share of responsibility carries half the increase: 25% becomes 12,5%, so a coefficient of
// 1,00 would go to 1,25 or to 1,125.
constexpr Factor kFactors[] = {
    {u"SR 100% responsable", u"\u00d7 1,25"},
    {u"SR 50% responsable", u"\u00d7 1,125"},
};

// The same two cases in the same order as kFactors, with increases of 20% and 10%.
constexpr Factor kFactorsTousDeplacements[] = {
    {u"SR 100% responsable", u"\u00d7 1,20"},
    {u"SR 50% responsable", u"\u00d7 1,10"},
};

// The spans point at constants that live as long as the program, so callers may keep them. Their
// length differs between the scales and tells showBareme how many rows to show.
std::span<const CrmStep> steps(ToolPanelCrm::Bareme bareme) {
    if (bareme == ToolPanelCrm::Bareme::TousDeplacements)
        return kStepsTousDeplacements;
    return kSteps;
}

// The fixed extent of 2 matches the two factor rows of the panel; a table of another length would
// not compile here.
std::span<const Factor, 2> factors(ToolPanelCrm::Bareme bareme) {
    if (bareme == ToolPanelCrm::Bareme::TousDeplacements)
        return kFactorsTousDeplacements;
    return kFactors;
}

struct BaremeChoice {
    ToolPanelCrm::Bareme bareme;
    const char16_t* text;
    const char* name;
};

// The position here is also the button's index in m_baremeButtons: buildBaremeSwitch fills that
// array in this order and showBareme reads both side by side. Another choice needs a larger array
// as well.
constexpr BaremeChoice kBaremeChoices[] = {
    {ToolPanelCrm::Bareme::Standard, u"Standard", "crmBaremeStandard"},
    {ToolPanelCrm::Bareme::TousDeplacements, u"Tous déplacements", "crmBaremeTousDeplacements"},
};

constexpr int kRowHeight = 21;
constexpr int kCellPadding = 2;
constexpr int kSidePadding = 2;
// Side margins (2 × 2), gaps (2 × 2) and the two fixed columns (74 + 34) take 116 px of a step's
// row; the variation gets what is left.
constexpr int kAnneesColumn = 74;
constexpr int kCrmColumn = 34;
constexpr int kFactorColumn = 56;
constexpr qreal kHeaderPixels = 10;
constexpr qreal kRowPixels = 12.5;
constexpr qreal kSmallPixels = 11.5;
constexpr qreal kRowRadius = 5;
constexpr int kSwitchHeight = 24;
constexpr qreal kSwitchPixels = 11;
constexpr int kSwitchInset = 2;

// One line of the table, tinted under the pointer.
class CrmRow final : public QWidget {
public:
    CrmRow(const Appearance& appearance, bool highlights, QWidget* parent)
        : QWidget(parent), m_appearance(appearance), m_highlights(highlights),
          m_layout(new QHBoxLayout(this)) {
        setObjectName(QStringLiteral("crmRow"));
        // Makes Qt repaint the row when the pointer enters or leaves it; paintEvent relies on this
        // to show and remove the tint.
        setAttribute(Qt::WA_Hover);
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
        // A fixed cell gets no stretch, so the cell of width 0 alone absorbs the spare room.
        m_layout->addWidget(label, width > 0 ? 0 : 1);
        return label;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The header is built with highlights off and so never takes the tint.
        if (!m_highlights || !underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_appearance.color(Token::AccentBg));
        painter.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
    }

private:
    // Held by reference and asked for its colour at each paint, so it must outlive the row.
    const Appearance& m_appearance;
    bool m_highlights;
    QHBoxLayout* m_layout;
};

// The @name@ marks are filled from the appearance's tokens in refreshStyle. A [crmBareme] selector
// matches the switch buttons by the mere presence of that property. The checked state is listed
// with hover too, so that the chosen button keeps its accent under the pointer.
constexpr char kSheet[] = R"(
QLabel[crm="muted"] { color: @muted@; }
QLabel[crm="floor"] { color: @green@; }
QLabel[crm="factor"] { color: @red@; }
QFrame#crmRule { background: @border@; border: none; }
QFrame#crmBaremes { background: @bg@; border: 1px solid @border@; border-radius: 7px; }
QPushButton[crmBareme] { background: transparent; color: @muted@; border: none;
  border-radius: 5px; padding: 0 4px; }
QPushButton[crmBareme]:hover { background: transparent; color: @text@; }
QPushButton[crmBareme]:checked, QPushButton[crmBareme]:checked:hover { background: @accentBg@;
  color: @accent@; }
)";

} // namespace

ToolPanelCrm::ToolPanelCrm(const Appearance& appearance, QWidget* window)
    : ToolPanel(appearance, QStringLiteral("Évolution CRM auto"), kWidth, window) {
    setObjectName(QStringLiteral("toolPanelCrm"));
    body()->addWidget(buildBaremeSwitch());
    body()->addLayout(buildStepTable());

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("crmRule"));
    rule->setFixedHeight(1);
    body()->addWidget(rule);

    body()->addLayout(buildFactorRows());

    auto* maximum = new QLabel(QStringLiteral("Maximum légal : 3,50"), this);
    maximum->setObjectName(QStringLiteral("crmMaximum"));
    maximum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A plain property is enough here: it is set before the style sheet is first applied and does
    // not change afterwards.
    maximum->setProperty("crm", QStringLiteral("muted"));
    maximum->setContentsMargins(0, 0, kSidePadding, 0);
    setPixelSize(maximum, kSmallPixels);
    body()->addWidget(maximum);

    // Needs the three builders to have run, since it writes through the buttons, rows and labels
    // they stored.
    showBareme(Bareme::Standard);
    refreshStyle();
    connect(&appearance, &Appearance::changed, this, &ToolPanelCrm::refreshStyle);
}

// The switch between the standard scale and the all-journeys one.
QFrame* ToolPanelCrm::buildBaremeSwitch() {
    auto* choices = new QFrame(this);
    choices->setObjectName(QStringLiteral("crmBaremes"));
    choices->setFixedHeight(kSwitchHeight);
    auto* choicesRow = new QHBoxLayout(choices);
    choicesRow->setContentsMargins(kSwitchInset, kSwitchInset, kSwitchInset, kSwitchInset);
    choicesRow->setSpacing(kSwitchInset);
    for (std::size_t i = 0; i < std::size(kBaremeChoices); ++i) {
        const BaremeChoice& choice = kBaremeChoices[i];
        auto* button = new QPushButton(QString::fromUtf16(choice.text), choices);
        button->setObjectName(QLatin1String(choice.name));
        button->setProperty("crmBareme", true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setPixelSize(button, kSwitchPixels, QFont::DemiBold);
        // The buttons are checkable but not exclusive, so a click on the chosen one unchecks it.
        // showBareme sets the state of both again, which restores the check and clears the other
        // button.
        connect(button, &QPushButton::clicked, this,
                [this, bareme = choice.bareme] { showBareme(bareme); });
        // Each as wide as its words, the room left shared evenly.
        choicesRow->addWidget(button);
        m_baremeButtons[i] = button;
    }
    return choices;
}

// The table of the steps under the header of its columns.
QVBoxLayout* ToolPanelCrm::buildStepTable() {
    auto* table = new QVBoxLayout;
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);

    auto* header = new CrmRow(appearance(), false, this);
    QLabel* annees = header->add(QStringLiteral("Années sans sinistre"), kAnneesColumn,
                                 Qt::AlignLeft, "crmHeader");
    annees->setWordWrap(true);
    // The elements of a braced list are evaluated from left to right, which puts the CRM cell in
    // the row before the variation cell.
    for (QLabel* label :
         {annees, header->add(QStringLiteral("CRM"), kCrmColumn, Qt::AlignRight, "crmHeader"),
          header->add(QStringLiteral("Var."), 0, Qt::AlignRight, "crmHeader")}) {
        setPixelSize(label, kHeaderPixels, QFont::DemiBold);
        label->setProperty("crm", QStringLiteral("muted"));
        label->setAlignment(label->alignment() | Qt::AlignBottom);
    }
    // Replaces the 21 px set by the row's constructor with 31 px, to give the wrapped first
    // caption more height.
    header->setFixedHeight(kRowHeight + 10);
    table->addWidget(header);

    // The rows are made for the longest scale with empty texts. The pointers kept in m_steps do
    // not own anything: the widgets belong to their Qt parents.
    for (StepCells& cells : m_steps) {
        auto* row = new CrmRow(appearance(), true, this);
        cells.row = row;
        cells.annees = row->add(QString(), kAnneesColumn, Qt::AlignLeft, "crmAnnees");
        cells.crm = row->add(QString(), kCrmColumn, Qt::AlignRight, "crmValeur", QFont::Bold);
        cells.variation = row->add(QString(), 0, Qt::AlignRight, "crmVar");
        table->addWidget(row);
    }
    return table;
}

// The rows of a claim's factors.
QVBoxLayout* ToolPanelCrm::buildFactorRows() {
    auto* factorRows = new QVBoxLayout;
    factorRows->setContentsMargins(0, 0, 0, 0);
    factorRows->setSpacing(0);
    for (FactorCells& cells : m_factors) {
        auto* row = new CrmRow(appearance(), true, this);
        cells.label = row->add(QString(), 0, Qt::AlignLeft, "crmFacteurLibelle");
        cells.coefficient =
            row->add(QString(), kFactorColumn, Qt::AlignRight, "crmFacteur", QFont::Bold);
        // The colour is the same on both scales, so showBareme only has to change the texts of
        // these rows.
        cells.coefficient->setProperty("crm", QStringLiteral("factor"));
        factorRows->addWidget(row);
    }
    return factorRows;
}

// Can be called again with the scale already shown. Setting the checks here does not emit clicked,
// so the buttons' connections do not call back into this method.
void ToolPanelCrm::showBareme(Bareme bareme) {
    m_bareme = bareme;
    for (std::size_t i = 0; i < m_baremeButtons.size(); ++i)
        m_baremeButtons[i]->setChecked(kBaremeChoices[i].bareme == bareme);

    const std::span<const CrmStep> shown = steps(bareme);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const StepCells& cells = m_steps[i];
        // On the all-journeys scale rows 0 to 9 are shown and rows 10 to 13 hidden; the hidden
        // ones keep their old texts until the standard scale fills them again.
        cells.row->setVisible(i < shown.size());
        if (i >= shown.size())
            continue;
        const CrmStep& step = shown[i];
        cells.annees->setText(QString::fromUtf16(step.annees));
        cells.crm->setText(QString::fromUtf16(step.crm));
        cells.variation->setText(QString::fromUtf16(step.variation));
        // The floor is the last entry of the scale: row 13 on the standard one, row 9 on the
        // other.
        const bool floor = i + 1 == shown.size();
        // The empty value matters as much as the mark: row 9 is the floor on one scale but a plain
        // "0,60" on the other, and must lose its colour on the way back. Size and weight are set
        // both ways below for the same reason.
        setStyleProperty(cells.crm, "crm", floor ? QStringLiteral("floor") : QString());
        setStyleProperty(cells.variation, "crm",
                         floor    ? QStringLiteral("floor")
                         : i == 0 ? QStringLiteral("muted")
                                  : QString());
        // The floor's words, a little smaller so that they hold in the column.
        setPixelSize(cells.variation, floor ? kSmallPixels : kRowPixels,
                     floor ? QFont::Bold : QFont::Normal);
    }

    const std::span<const Factor, 2> shownFactors = factors(bareme);
    for (std::size_t i = 0; i < m_factors.size(); ++i) {
        m_factors[i].label->setText(QString::fromUtf16(shownFactors[i].label));
        m_factors[i].coefficient->setText(QString::fromUtf16(shownFactors[i].coefficient));
    }
}

void ToolPanelCrm::refreshStyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), appearance().tokens()));
}

} // namespace ravelune::ui
