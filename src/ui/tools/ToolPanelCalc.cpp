#include "ui/tools/ToolPanelCalc.h"

#include "rules/CalcNumber.h"
#include "store/CalcHistory.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/ModalLayer.h"
#include "ui/common/PanelStyle.h"
#include "ui/tools/CalcKeyMap.h"
#include "ui/tools/ToolGlyphs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace calc = rules::calc;

namespace {

constexpr qreal kDisplayPixels = 22;
constexpr int kDisplayPadding = 8;
constexpr int kKeyHeight = 36;
constexpr int kKeyGap = 4;
constexpr qreal kRadius = 8;
constexpr int kEntryPadding = 8;
constexpr qreal kExpressionPixels = 11;
constexpr qreal kResultPixels = 14;
constexpr qreal kEmptyNotePixels = 11.5;
constexpr qreal kEmptyPixels = 13;
constexpr qreal kClearPixels = 12.5;

// The keypad, row by row: text shown, key sent, columns spanned, kind.
struct KeyCell {
    const char16_t* label;
    const char16_t* key;
    int span;
    const char* kind;
};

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

constexpr char kKeyProperty[] = "calcKey";

// The key's text, or the plain equals sign where no font of the system draws the wide one.
QString shownLabel(const QString& label) {
    if (label != u"\uff1d")
        return label;
    static const bool drawn = [] {
        for (const QFontDatabase::WritingSystem system :
             {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese,
              QFontDatabase::TraditionalChinese, QFontDatabase::Korean}) {
            if (!QFontDatabase::families(system).isEmpty())
                return true;
        }
        return QFontMetrics(QApplication::font()).inFont(QChar(0xff1d));
    }();
    return drawn ? label : QStringLiteral("=");
}

// Focus in one of these means the keys are typed for it, not for the calculator.
bool isTypingTarget(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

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

CalcDisplay::CalcDisplay(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_text(QStringLiteral("0")) {
    setObjectName(QStringLiteral("calcDisplay"));
    setPixelSize(this, kDisplayPixels, QFont::Bold);
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Résultat"));
}

void CalcDisplay::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleDescription(text);
    update();
}

QSize CalcDisplay::sizeHint() const {
    return {kMinHeight, std::max(kMinHeight, fontMetrics().height() + 2 * kDisplayPadding)};
}

void CalcDisplay::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens[Token::Border2], 1));
    painter.setBrush(tokens[Token::Bg]);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const QRect inside = rect().adjusted(kDisplayPadding + 2, 0, -kDisplayPadding - 2, 0);
    painter.setPen(tokens[Token::Text]);
    painter.drawText(inside, Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
}

CalcHistoryButton::CalcHistoryButton(const Appearance& appearance, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("calcHistorique"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kSide, kSide);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CalcHistoryButton::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor content = tokens[Token::Muted];
    if (isChecked() || isDown()) {
        painter.setPen(QPen(tokens[Token::AccentBorder], 1));
        painter.setBrush(tokens[Token::AccentBg]);
        content = tokens[Token::Accent];
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::AccentBg]);
        content = tokens[Token::Text];
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    drawToolGlyph(painter, ToolGlyph::Clock, QRectF(rect()).adjusted(5, 5, -5, -5), content);
}

CalcHistoryEntry::CalcHistoryEntry(const Appearance& appearance, const QString& expression,
                                   const QString& result, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_expression(expression),
      m_result(result) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("calcHistoriqueEntree"));
    setToolTip(QStringLiteral("Reprendre ce résultat"));
    setAccessibleName(expression + QStringLiteral(" = ") + result);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalcHistoryEntry::sizeHint() const {
    QFont small = font();
    small.setPixelSize(qRound(kExpressionPixels));
    QFont large = font();
    large.setPixelSize(qRound(kResultPixels));
    large.setBold(true);
    return {0, QFontMetrics(small).height() + QFontMetrics(large).height() + 2 * kEntryPadding};
}

void CalcHistoryEntry::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::AccentBg]);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRect inside =
        rect().adjusted(kEntryPadding, kEntryPadding / 2, -kEntryPadding, -kEntryPadding / 2);
    QFont small = font();
    small.setPixelSize(qRound(kExpressionPixels));
    QFont large = font();
    large.setPixelSize(qRound(kResultPixels));
    large.setBold(true);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics largeMetrics(large);
    const QRect top(inside.left(), inside.top(), inside.width(), smallMetrics.height());
    const QRect bottom(inside.left(), top.bottom() + 1, inside.width(), largeMetrics.height());
    painter.setFont(small);
    painter.setPen(tokens[Token::Muted]);
    painter.drawText(
        top, Qt::AlignRight | Qt::AlignVCenter,
        smallMetrics.elidedText(m_expression + QStringLiteral(" ="), Qt::ElideLeft, top.width()));
    painter.setFont(large);
    painter.setPen(tokens[Token::Text]);
    painter.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
                     largeMetrics.elidedText(m_result, Qt::ElideRight, bottom.width()));
}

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

    // The history view: the empty texts, or the list and its clear button.
    m_historyPage->setObjectName(QStringLiteral("calcVueHistorique"));
    auto* historyColumn = new QVBoxLayout(m_historyPage);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(6);
    m_empty->setObjectName(QStringLiteral("calcHistoriqueAucun"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(4, 10, 4, 10);
    emptyColumn->setSpacing(4);
    auto* none = new QLabel(QStringLiteral("Aucun calcul enregistré."), m_empty);
    none->setObjectName(QStringLiteral("calcHistoriqueVide"));
    none->setAlignment(Qt::AlignCenter);
    setPixelSize(none, kEmptyPixels);
    auto* note =
        new QLabel(QStringLiteral("Les ") + QString::number(store::kCalcHistoryMax) +
                       QStringLiteral(" derniers calculs sont conservés ") +
                       QString::number(store::kCalcHistoryDays) + QStringLiteral(" jours."),
                   m_empty);
    note->setObjectName(QStringLiteral("calcHistoriqueNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    setPixelSize(note, kEmptyNotePixels);
    emptyColumn->addWidget(none);
    emptyColumn->addWidget(note);
    historyColumn->addWidget(m_empty);

    m_scroll->setObjectName(QStringLiteral("calcHistoriqueListe"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setMaximumHeight(kHistoryMaxHeight);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_entries->setObjectName(QStringLiteral("calcHistoriqueEntrees"));
    m_entriesLayout->setContentsMargins(0, 0, 0, 0);
    m_entriesLayout->setSpacing(2);
    m_scroll->setWidget(m_entries);
    historyColumn->addWidget(m_scroll);
    m_clearHistory->setObjectName(QStringLiteral("calcEffacerHistorique"));
    setPixelSize(m_clearHistory, kClearPixels, QFont::DemiBold);
    m_clearHistory->setCursor(Qt::PointingHandCursor);
    m_clearHistory->setFocusPolicy(Qt::TabFocus);
    historyColumn->addWidget(m_clearHistory, 0, Qt::AlignHCenter);
    body()->addWidget(m_historyPage);
    m_historyPage->hide();

    connect(m_historyButton, &QAbstractButton::clicked, this,
            [this] { setHistoryShown(!m_historyShown); });
    connect(m_clearHistory, &QPushButton::clicked, this, [this] {
        m_history->clear();
        refreshHistory();
    });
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
            button->setFocusPolicy(Qt::TabFocus);
            button->setCursor(Qt::PointingHandCursor);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, row, column, 1, cell.span);
            m_keys << button;
            column += cell.span;
        }
    }
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
}

void ToolPanelCalc::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void ToolPanelCalc::press(const QString& key) {
    if (const std::optional<calc::CalcRecord> record = calc::applyKey(m_state, key)) {
        m_history->add(record->expression, record->result);
        refreshHistory();
    }
    refreshDisplay();
}

QString ToolPanelCalc::displayText() const {
    return m_display->text();
}

void ToolPanelCalc::setHistoryShown(bool shown) {
    m_historyShown = shown;
    m_historyButton->setChecked(shown);
    const QString title =
        shown ? QStringLiteral("Revenir au clavier") : QStringLiteral("Historique");
    m_historyButton->setToolTip(title);
    m_historyButton->setAccessibleName(title);
    if (shown)
        refreshHistory();
    m_keypad->setVisible(!shown);
    m_historyPage->setVisible(shown);
}

QPushButton* ToolPanelCalc::keyButton(const QString& key) const {
    for (QPushButton* button : m_keys) {
        if (button->property(kKeyProperty).toString() == key)
            return button;
    }
    return nullptr;
}

QList<CalcHistoryEntry*> ToolPanelCalc::historyEntries() const {
    return m_entries->findChildren<CalcHistoryEntry*>(Qt::FindDirectChildrenOnly);
}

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
    m_history->read();
    setHistoryShown(false);
    refreshHistory();
}

void ToolPanelCalc::closed() {
    setHistoryShown(false);
}

bool ToolPanelCalc::takesKeysFrom(QObject* receiver) const {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!m_active || !widget || widget->window() != window())
        return false;
    QWidget* focused = QApplication::focusWidget();
    if (isTypingTarget(focused))
        return false;
    // A question on screen answers its own keys (Escape, Enter).
    for (QWidget* up = focused; up; up = up->parentWidget()) {
        if (qobject_cast<ModalLayer*>(up))
            return false;
    }
    return true;
}

bool ToolPanelCalc::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !takesKeysFrom(watched))
        return ToolPanel::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    const std::optional<QString> key = calcKeyFor(press->key(), press->modifiers(), press->text());
    const bool escape = press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier;
    if (!key && !escape)
        return ToolPanel::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Ours: no shortcut of the window may take it first.
        event->accept();
        return true;
    }
    if (escape) {
        if (m_historyShown)
            setHistoryShown(false);
        else
            Q_EMIT closeRequested();
        return true;
    }
    setHistoryShown(false);
    this->press(*key);
    return true;
}

void ToolPanelCalc::refreshDisplay() {
    m_display->setText(m_state.display);
}

void ToolPanelCalc::refreshHistory() {
    const std::vector<store::CalcEntry>& entries = m_history->entries();
    for (CalcHistoryEntry* entry : historyEntries())
        delete entry;
    for (const store::CalcEntry& item : entries) {
        auto* entry = new CalcHistoryEntry(appearance(), item.e, item.r, m_entries);
        connect(entry, &QAbstractButton::clicked, this,
                [this, result = item.r] { recall(result); });
        m_entriesLayout->addWidget(entry);
    }
    m_empty->setVisible(entries.empty());
    m_scroll->setVisible(!entries.empty());
    m_clearHistory->setVisible(!entries.empty());
    keepSystemFamily();
    // The list as tall as its entries, up to its limit.
    m_entries->adjustSize();
    m_scroll->setFixedHeight(std::min(kHistoryMaxHeight, m_entries->sizeHint().height()));
    Q_EMIT focusOrderChanged();
}

void ToolPanelCalc::recall(const QString& result) {
    m_state.display = result;
    m_state.op.clear();
    m_state.prev.reset();
    m_state.fresh = true;
    refreshDisplay();
    setHistoryShown(false);
}

void ToolPanelCalc::refreshStyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), appearance().tokens()));
}

} // namespace ravelune::ui
