/*
 * Shows the notice of a failed start and turns its clicks into calls on StartRecovery. The banner
 * holds no list of its own: a click changes the recovery, whose changed() brings back refresh(),
 * and this rebuilds the rows and sets what is visible. Colours follow a separate path, from the
 * appearance's changed() to applyLook().
 */
#include "app/StartRecoveryBanner.h"

#include "app/StartRecovery.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::app {

namespace {

// The selectors rely on the object names set in the constructor and in refresh(); the @…@ marks
// are filled in applyLook(). The buttons' transparent border takes the same 1px as the focus
// border, so a button doesn't change size when it gains focus.
const QLatin1String kSheet(R"(
QFrame#banniereDemarrage { background: @back@; border-bottom: 1px solid @line@; }
QFrame#banniereDemarrage QLabel { color: @text@; font-size: 13px; }
QFrame#banniereDemarrage QLabel#demarrageAffaire { font-weight: 600; }
QFrame#banniereDemarrage QPushButton { color: @text@; background: transparent;
  border: 1px solid transparent; border-radius: 4px; font-size: 13px; font-weight: 600;
  padding: 2px 8px; }
QFrame#banniereDemarrage QPushButton#demarrageRouvrir { border-color: @line@; }
QFrame#banniereDemarrage QPushButton:focus { border: 1px solid @text@; }
)");

constexpr char kMessage[] =
    "Le dernier démarrage a échoué : les affaires ouvertes n'ont pas été rouvertes.";
// Cases listed side by side, four to a line: with their names cut at kNameWidth they fit the
// window's least width, so that a long reference never widens the window.
constexpr int kPerLine = 4;
constexpr int kNameWidth = 140;
constexpr int kBetweenWorkspaces = 16;
constexpr char kEntryProperty[] = "wsId";

} // namespace

StartRecoveryBanner::StartRecoveryBanner(const ui::Appearance& appearance, StartRecovery& recovery,
                                         QWidget* parent)
    : QFrame(parent), m_appearance(appearance), m_recovery(recovery),
      m_text(new QLabel(QString::fromUtf8(kMessage), this)), m_list(new QWidget(this)),
      m_grid(new QGridLayout(m_list)),
      m_reopenAll(new QPushButton(QStringLiteral("Tout rouvrir"), this)),
      m_close(new QPushButton(QStringLiteral("Fermer"), this)) {
    setObjectName(QStringLiteral("banniereDemarrage"));
    setAttribute(Qt::WA_StyledBackground);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reopenAll->setObjectName(QStringLiteral("demarrageToutRouvrir"));
    m_reopenAll->setCursor(Qt::PointingHandCursor);
    m_close->setCursor(Qt::PointingHandCursor);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // The message takes the spare width and may wrap; the two buttons then stay level with its
    // first line.
    top->addWidget(m_text, 1);
    top->addWidget(m_reopenAll, 0, Qt::AlignTop);
    top->addWidget(m_close, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 12, 8);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(m_list);

    connect(m_reopenAll, &QPushButton::clicked, &m_recovery, &StartRecovery::reopenAll);
    connect(m_close, &QPushButton::clicked, &m_recovery, &StartRecovery::dismiss);
    connect(&m_recovery, &StartRecovery::changed, this, &StartRecoveryBanner::refresh);
    connect(&appearance, &ui::Appearance::changed, this, &StartRecoveryBanner::applyLook);
    applyLook();
    // A capture() made before this banner existed sent its changed() to nobody here, so the
    // present state is read once now.
    refresh();
}

// Empty while the banner is hidden. Visibility is asked relative to the parent, so the text is
// already given when the window itself is not on screen yet.
QString StartRecoveryBanner::text() const {
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

void StartRecoveryBanner::refresh() {
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The button clicked may be the one going: deleted once its click is done.
            widget->hide();
            // Until the event loop deletes it, the old button is still a child of m_list; without
            // its id it can't be taken for the new button of the same case.
            widget->setProperty(kEntryProperty, QVariant());
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which must be deleted here; the widget it held
        // belongs to m_list and goes separately.
        delete item;
    }
    const auto& entries = m_recovery.entries();
    QWidget* previous = m_close;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const StartRecovery::Entry& entry = entries[i];
        auto* name = new QLabel(m_list);
        name->setObjectName(QStringLiteral("demarrageAffaire"));
        name->setText(name->fontMetrics().elidedText(entry.text, Qt::ElideRight, kNameWidth));
        name->setToolTip(entry.text);
        // Each case apart from the one before it on the line.
        name->setContentsMargins(i % kPerLine ? kBetweenWorkspaces : 0, 0, 0, 0);
        auto* reopen = new QPushButton(QStringLiteral("Rouvrir"), m_list);
        reopen->setObjectName(QStringLiteral("demarrageRouvrir"));
        reopen->setCursor(Qt::PointingHandCursor);
        reopen->setAccessibleName(QStringLiteral("Rouvrir ") + entry.text);
        reopen->setProperty(kEntryProperty, entry.wsId);
        // The id is captured by value: reopening erases the entry it came from and rebuilds these
        // rows while the click is still being handled.
        connect(reopen, &QPushButton::clicked, &m_recovery,
                [this, wsId = entry.wsId] { m_recovery.reopen(wsId); });
        const int line = i / kPerLine;
        const int column = (i % kPerLine) * 2;
        m_grid->addWidget(name, line, column);
        m_grid->addWidget(reopen, line, column + 1);
        QWidget::setTabOrder(previous, reopen);
        previous = reopen;
    }
    // The column after the last possible button, column 8, takes the spare width, which keeps the
    // cases packed to the left.
    m_grid->setColumnStretch(kPerLine * 2, 1);
    m_list->setVisible(!entries.empty());
    // With a single case its own button already does the same.
    m_reopenAll->setVisible(entries.size() > 1);
    // Tab goes from m_reopenAll to m_close, then through the cases' buttons in the order the loop
    // chained them, line by line.
    QWidget::setTabOrder(m_reopenAll, m_close);
    setAccessibleName(m_text->text());
    setVisible(m_recovery.isShown());
}

void StartRecoveryBanner::applyLook() {
    const auto& tokens = m_appearance.tokens();
    // HexArgb writes #AARRGGBB, which Qt style sheets read, so a colour's transparency is kept.
    auto name = [&tokens](ui::Token token) { return tokens.color(token).name(QColor::HexArgb); };
    setStyleSheet(ui::fillStyleSheet(
        kSheet, tokens, {{"back", name(ui::Token::AmberBg)}, {"line", name(ui::Token::Amber)}}));
}

} // namespace ravelune::app
