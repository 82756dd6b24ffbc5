/*
 * Builds the calculator's keypad from a table and connects it to the calculation rules. A click on
 * a key calls press(), which passes the key and m_state to calc::applyKey(), stores a finished
 * calculation in the history and shows m_state.display again. The keypad and the history page
 * share the body under the display, and setHistoryShown() swaps them. Colours come from a style
 * sheet that is filled again when the appearance changes.
 */
#include "ui/tools/ToolPanelCalc.h"

#include "store/CalcHistory.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace calc = rules::calc;

namespace {

constexpr int kKeyHeight = 36;
constexpr int kKeyGap = 4;

// The keypad, row by row: text shown, key sent, columns spanned, kind.
struct KeyCell {
    // Null in the unused cells at the end of a short row; buildKeypad() stops there.
    const char16_t* label;
    const char16_t* key;
    int span;
    const char* kind;
};

// The spans of each row add up to the grid's four columns, as in 2 + 1 + 1 for the first. Rows
// with fewer than four cells are completed with zeroed ones.
constexpr KeyCell kKeypad[5][4] = {
    {{u"C", u"C", 2, "clear"}, {u"\u232b", u"\u232b", 1, "key"}, {u"\u00f7", u"\u00f7", 1, "op"}},
    {{u"7", u"7", 1, "key"},
     {u"8", u"8", 1, "key"},
     {u"9", u"9", 1, "key"},
     {u"\u00d7", u"\u00d7", 1, "op"}},
    {{u"4", u"4", 1, "key"},
     {u"5", u"5", 1, "key"},
     {u"6", u"6", 1, "key"},
     {u"\u2212", u"\u2212", 1, "op"}},
    {{u"1", u"1", 1, "key"}, {u"2", u"2", 1, "key"}, {u"3", u"3", 1, "key"}, {u"+", u"+", 1, "op"}},
    {{u"0", u"0", 2, "key"}, {u".", u".", 1, "key"}, {u"\uff1d", u"=", 1, "equals"}},
};

// Holds the key sent, not the label, so keyButton("=") finds the equals button whichever sign it
// shows.
constexpr char kKeyProperty[] = "calcKey";

// The key's text, or the plain equals sign where no font of the system draws the wide one.
QString shownLabel(const QString& label) {
    if (label != u"\uff1d")
        return label;
    // Worked out at the first call and kept for the life of the process, since asking the font
    // database is slow. It needs the QApplication to exist.
    static const bool drawn = [] {
        for (const QFontDatabase::WritingSystem system :
             {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese,
              QFontDatabase::TraditionalChinese, QFontDatabase::Korean}) {
            // One font family for any of these writing systems is taken as enough to draw the wide
            // sign. Without any, the application's own font is asked.
            if (!QFontDatabase::families(system).isEmpty())
                return true;
        }
        return QFontMetrics(QApplication::font()).inFont(QChar(0xff1d));
    }();
    return drawn ? label : QStringLiteral("=");
}

// The names between @ signs are filled in by refreshStyle(). The selectors depend on the calcKind
// property and on object names set in code, so renaming one there silently loses its style here.
constexpr char kSheet[] = R"(
QPushButton[calcKind] { background: @bg@; color: @text@; border: 1px solid @border2@;
  border-radius: 8px; padding: 0; font-size: 16px; font-weight: 600; }
QPushButton[calcKind]:hover { background: @accentBg@; border-color: @accentBorder@; }
QPushButton[calcKind]:pressed { background: @accentBorder@; }
QPushButton[calcKind="op"] { color: @accent@; font-size: 18px; }
QPushButton[calcKind="clear"] { color: @red@; }
QPushButton[calcKind="equals"] { background: @accent@; color: @accentText@;
  border-color: @accent@; font-size: 18px; }
QPushButton[calcKind="equals"]:hover { background: @accent@; border-color: @accentBorder@; }
QPushButton#calcEffacerHistorique { background: transparent; color: @red@; border: none;
  padding: 4px 8px; font-weight: 600; }
QPushButton#calcEffacerHistorique:hover { background: @redBg@; }
QLabel#calcHistoriqueVide { color: @text@; }
QLabel#calcHistoriqueNote { color: @muted@; }
QScrollArea#calcHistoriqueListe, QWidget#calcHistoriqueEntrees { background: transparent;
  border: none; }
)";

} // namespace

// Members are initialised in the order the header declares them: m_historyPage has to stay before
// the widgets that take it as parent, and m_entries before its layout. m_entries starts without a
// parent; the scroll area takes it over in buildHistoryPage().
ToolPanelCalc::ToolPanelCalc(const Appearance& appearance, store::KeyValueStore& store,
                             const store::Clock& clock, QWidget* window)
    : ToolPanel(appearance, QStringLiteral("Calculatrice"), kWidth, window),
      m_history(std::make_unique<store::CalcHistory>(store, clock)),
      m_historyButton(new CalcHistoryButton(appearance, this)),
      m_display(new CalcDisplay(appearance, this)), m_keypad(new QWidget(this)),
      m_historyPage(new QWidget(this)), m_empty(new QWidget(m_historyPage)),
      m_scroll(new QScrollArea(m_historyPage)), m_entries(new QWidget),
      m_entriesLayout(new QVBoxLayout(m_entries)),
      m_clearHistory(new QPushButton(QStringLiteral("Effacer l'historique"), m_historyPage)) {
    setObjectName(QStringLiteral("toolPanelCalc"));
    head()->addWidget(m_historyButton, 0, Qt::AlignVCenter);
    body()->addWidget(m_display);
    m_keypad->setObjectName(QStringLiteral("calcClavier"));
    buildKeypad(m_keypad);
    body()->addWidget(m_keypad);
    buildHistoryPage();

    // The button toggles its own checked state on a click, then setHistoryShown() sets it to match
    // m_historyShown. setChecked() does not emit clicked(), so this does not loop.
    connect(m_historyButton, &QAbstractButton::clicked, this,
            [this] { setHistoryShown(!m_historyShown); });
    connect(m_clearHistory, &QPushButton::clicked, this, [this] {
        m_history->clear();
        refreshHistory();
    });
    // Needs the keypad and the history page to be built, as it shows one and hides the other.
    setHistoryShown(false);
    refreshDisplay();
    refreshStyle();
    connect(&appearance, &Appearance::changed, this, &ToolPanelCalc::refreshStyle);
}

ToolPanelCalc::~ToolPanelCalc() {
    if (m_active)
        qApp->removeEventFilter(this);
}

void ToolPanelCalc::buildKeypad(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kKeyGap);
    for (int row = 0; row < 5; ++row) {
        int column = 0;
        for (const KeyCell& cell : kKeypad[row]) {
            if (!cell.label)
                break;
            const QString key = QString::fromUtf16(cell.key);
            auto* button = new QPushButton(shownLabel(QString::fromUtf16(cell.label)), page);
            button->setAccessibleName(QString::fromUtf16(cell.label));
            button->setObjectName(QStringLiteral("calcTouche"));
            button->setProperty(kKeyProperty, key);
            button->setProperty("calcKind", QLatin1String(cell.kind));
            button->setFixedHeight(kKeyHeight);
            // A mouse click leaves the focus where it was; the keys are still reached with Tab.
            button->setFocusPolicy(Qt::TabFocus);
            button->setCursor(Qt::PointingHandCursor);
            // The text's width is ignored, so the equal column stretches alone share out the width
            // and a wide label cannot unbalance the grid.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, row, column, 1, cell.span);
            m_keys << button;
            // Moves on by the span: in the first row "C" takes columns 0 and 1, the next key
            // column 2 and the operator column 3.
            column += cell.span;
        }
    }
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
}

void ToolPanelCalc::press(const QString& key) {
    // Many keys give no record; the display is refreshed in either case. With a record, the list
    // is rebuilt even while hidden, so that historyEntries() and the Tab order stay in step with
    // the store.
    if (const std::optional<calc::CalcRecord> record = calc::applyKey(m_state, key)) {
        m_history->add(record->expression, record->result);
        refreshHistory();
    }
    refreshDisplay();
}

QString ToolPanelCalc::displayText() const {
    return m_display->text();
}

// Compares the key sent and returns null when no button has it.
QPushButton* ToolPanelCalc::keyButton(const QString& key) const {
    for (QPushButton* button : m_keys) {
        if (button->property(kKeyProperty).toString() == key)
            return button;
    }
    return nullptr;
}

// Hidden controls are listed too, since Tab skips them by itself. The entry pointers last until
// the next refreshHistory(), which deletes them and emits focusOrderChanged().
QList<QWidget*> ToolPanelCalc::focusOrder() const {
    QList<QWidget*> order{m_historyButton};
    for (QPushButton* key : m_keys)
        order << key;
    for (CalcHistoryEntry* entry : historyEntries())
        order << entry;
    order << m_clearHistory;
    return order;
}

void ToolPanelCalc::opened() {
    // Read before the refresh, which takes its entries from m_history. openAt() calls this before
    // it measures the panel, so the rebuilt content counts in the size.
    m_history->read();
    setHistoryShown(false);
    refreshHistory();
}

void ToolPanelCalc::closed() {
    setHistoryShown(false);
}

void ToolPanelCalc::refreshDisplay() {
    m_display->setText(m_state.display);
}

void ToolPanelCalc::refreshStyle() {
    // The sheet holds plain colour values once filled, so a change of theme needs a whole new one.
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), appearance().tokens()));
}

} // namespace ravelune::ui
