/*
 * Lays out the window's top row and keeps its two changing parts, the status text and the theme
 * button, in step with the update state and the appearance. The constructor builds the row,
 * connects the signals, then refreshes both parts once. The search is inserted later, at a place
 * found from the version label. Whether the status shows depends on both its text and the width,
 * so it is decided again when either changes.
 */
#include "app/AppHeader.h"

#include "ravelune/Identity.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/IconButton.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/finder/ContratFinder.h"
#include "update/UpdateState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace ravelune::app {

namespace {

constexpr int kLeftMargin = 18;
constexpr int kRightMargin = 14;
constexpr int kRightSpacing = 9;
constexpr int kThemeButtonWidth = 34;
constexpr int kDot = 8;

// The round accent dot in front of the name.
class BrandDot final : public QWidget {
public:
    BrandDot(const ui::Appearance& appearance, QWidget* parent)
        : QWidget(parent), m_appearance(appearance) {
        setObjectName(QStringLiteral("brandDot"));
        setFixedSize(kDot, kDot);
        // The colour is read at each paint, so a repaint is enough to follow a change of
        // appearance.
        connect(&appearance, &ui::Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_appearance.color(ui::Token::Accent));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const ui::Appearance& m_appearance;
};

// The object name lets a label be found again, as setSearch does with "brandVersion". A null
// `tone` leaves the property unset rather than empty.
QLabel* makeLabel(const QString& text, const QString& name, const char* tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (tone)
        label->setProperty("tone", QLatin1String(tone));
    return label;
}

} // namespace

AppHeader::AppHeader(ui::Appearance& appearance, const UpdateState& update, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_update(update),
      m_subtitle(
          makeLabel(QStringLiteral("Portable"), QStringLiteral("brandSubtitle"), "muted", this)),
      m_status(makeLabel({}, QStringLiteral("statusText"), "muted", this)),
      m_theme(new ui::IconButton(appearance, ui::Glyph::Moon, this)),
      m_settings(new ui::IconButton(appearance, ui::Glyph::Gear, this)) {
    setObjectName(QStringLiteral("appHeader"));
    // Without this attribute, a QWidget subclass that does not paint itself ignores the background
    // its style sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);

    auto* version = makeLabel(QLatin1Char('v') + QLatin1String(identity::version),
                              QStringLiteral("brandVersion"), nullptr, this);
    m_theme->setObjectName(QStringLiteral("themeToggle"));
    m_theme->setFixedWidth(kThemeButtonWidth);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_settings->setText(QStringLiteral(" Paramètres "));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kLeftMargin, 0, kRightMargin, 0);
    row->setSpacing(0);
    row->addWidget(new BrandDot(appearance, this));
    row->addSpacing(8);
    row->addWidget(makeLabel(QLatin1String(identity::productName), QStringLiteral("brandName"),
                             nullptr, this));
    row->addSpacing(6);
    row->addWidget(m_subtitle);
    row->addSpacing(6);
    row->addWidget(version);
    // Takes the spare width, which pushes the status and the buttons to the right edge.
    row->addStretch(1);
    row->addWidget(m_status);
    row->addSpacing(kRightSpacing);
    row->addWidget(m_theme);
    row->addSpacing(kRightSpacing);
    row->addWidget(m_settings);

    // The click only toggles the appearance; the glyph follows through its `changed` signal, so it
    // is also right when the mode is changed from elsewhere.
    connect(m_theme, &QAbstractButton::clicked, &appearance, &ui::Appearance::toggle);
    connect(m_settings, &QAbstractButton::clicked, this, &AppHeader::settingsRequested);
    connect(&appearance, &ui::Appearance::changed, this, &AppHeader::refreshThemeButton);
    connect(&update, &UpdateState::changed, this, &AppHeader::refreshStatus);
    // No signal has come yet: without these two calls the status text would stay empty and the
    // theme button would keep its initial moon without a tooltip.
    refreshStatus();
    refreshThemeButton();
}

// The search field comes first once there is one, because it stands to the left of the buttons.
QList<QWidget*> AppHeader::focusOrder() const {
    if (m_finder)
        return {static_cast<QWidget*>(m_finder->field()), m_theme, m_settings};
    return {m_theme, m_settings};
}

// To be called once: each call inserts a gap and a finder into the row.
void AppHeader::setSearch(ui::ContratFinder* finder) {
    m_finder = finder;
    auto* row = static_cast<QHBoxLayout*>(layout());
    // After the version label, before the stretch.
    const int afterVersion = row->indexOf(findChild<QLabel*>(QStringLiteral("brandVersion"))) + 1;
    // The version label is item 6 of the row, spacings counted, so the gap goes in at 7, the
    // finder at 8, and the stretch moves from 7 to 9.
    row->insertSpacing(afterVersion, 16);
    // The field takes the free room before the stretch does, up to its own width: at the
    // smallest window it is as wide as at the default one.
    row->insertWidget(afterVersion + 1, finder, kSearchStretch);
}

// Does nothing until setSearch has given a finder.
void AppHeader::startSearch() {
    if (m_finder)
        m_finder->start();
}

void AppHeader::setSharedWithAgency(bool shared) {
    // Kept because every later change of the update state computes the status from it again.
    m_shared = shared;
    refreshStatus();
}

void AppHeader::refreshStatus() {
    const HeaderStatus status = headerStatus(m_update.etat(), m_update.versionDisponible(),
                                             m_update.progression(), m_shared);
    // Remembered so that resizeEvent can decide on visibility without computing the status again.
    m_statusIsUsual = status.usual;
    m_status->setText(status.text);
    ui::setStyleProperty(m_status, "tone",
                         QString::fromLatin1(status.emphasised ? "accent" : "muted"));
    // At a width of 720 the usual text is hidden, at 721 it shows; an unusual one shows at either.
    m_status->setVisible(!(m_statusIsUsual && isNarrow()));
}

void AppHeader::refreshThemeButton() {
    // The button offers the other mode: a sun to go back to light, a moon to go dark.
    const bool dark = m_appearance.isDark();
    m_theme->setGlyph(dark ? ui::Glyph::Sun : ui::Glyph::Moon);
    const QString title = dark ? QStringLiteral("Mode clair") : QStringLiteral("Mode sombre");
    m_theme->setToolTip(title);
    m_theme->setAccessibleName(title);
}

void AppHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_subtitle->setVisible(!isNarrow());
    // Same rule as in refreshStatus, applied here because the width has changed rather than the
    // text.
    m_status->setVisible(!(m_statusIsUsual && isNarrow()));
}

} // namespace ravelune::app
