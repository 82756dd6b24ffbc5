/*
 * Works out the colours and font of the interface from the stored choices and announces them when
 * they change. The choices (dark mode, accent, named theme, font) are turned into runtime accent
 * colours and a font by the apply methods, then recompute resolves them into the token set. An
 * apply method alone changes nothing on screen, so recompute must come after it. A named theme
 * takes precedence: while one is set, the accent and the dark toggle have no effect.
 */
#include "ui/appearance/Appearance.h"

#include "store/KeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/InterfaceFont.h"

namespace ravelune::ui {

namespace {

constexpr char kDark[] = "dark";
constexpr char kLight[] = "light";

// An accent text that is no colour is still handed over as chosen; it renders as the default.
QColor renderable(const QString& colour) {
    const QColor parsed = QColor::fromString(colour.trimmed());
    return parsed.isValid() ? parsed : QColor::fromRgb(colors::kDefaultAccent);
}

} // namespace

Appearance::Appearance(store::KeyValueStore& store, QObject* parent, std::function<int()> pridePick)
    : QObject(parent), m_store(store), m_pride(nullptr, std::move(pridePick)),
      m_accent(colors::defaultAccentText()), m_police(QString::fromLatin1(kSystemFontKey)) {
    // The store is not read here: until applyFirstPaint or init runs, the default tokens and the
    // system font are in force.
    m_font = interfaceFont(m_police);
    m_tokens = resolveTokens({});
}

Appearance::~Appearance() = default;

std::optional<QString> Appearance::read(const char* key) const {
    try {
        if (const std::optional<std::string> value = m_store.get(key))
            return QString::fromStdString(*value);
    } catch (const store::StoreError&) {
        // An unreadable value counts as absent: every choice has its default.
    }
    return std::nullopt;
}

void Appearance::write(const char* key, const QString& value) {
    try {
        m_store.set(key, value.toStdString());
    } catch (const store::StoreError&) {
        // The choice still applies for this run; it is simply not remembered.
    }
}

void Appearance::applyFirstPaint() {
    // Reads just the theme, leaving accent and font to init. An absent or unreadable value
    // compares unequal, so it means light, as does any text other than exactly "dark".
    m_dark = read(store::keys::theme) == QLatin1String(kDark);
    recompute();
}

void Appearance::init() {
    m_dark = read(store::keys::theme) == QLatin1String(kDark);

    const QString storedAccent = read(store::keys::accent).value_or(QString());
    const colors::NormalisedAccent accent = colors::normaliseStoredAccent(storedAccent);
    m_accent = accent.value;
    // Written back only when normalising asks for it, so an ordinary start does not touch the
    // store.
    if (accent.rewrite)
        write(store::keys::accent, m_accent);

    // An unknown theme key is ignored but left in the store.
    m_theme = findNamedTheme(read(store::keys::themePerso).value_or(QString()));
    // The two calls exclude each other: the first acts only with a named theme, the second only
    // without one.
    applyNamedTheme();
    applyAccent();

    const QString police = read(store::keys::police).value_or(QString());
    m_police = isKnownFontKey(police) ? police : QString::fromLatin1(kSystemFontKey);
    applyFont();
    recompute();
}

void Appearance::toggle() {
    if (m_theme)
        return;
    m_dark = !m_dark;
    write(store::keys::theme, QLatin1String(m_dark ? kDark : kLight));
    // The accent shown depends on the mode, so it must be derived again before the tokens are
    // resolved.
    applyAccent();
    recompute();
}

void Appearance::applyNamedTheme() {
    if (!m_theme)
        return;
    // With no runtime accent set, recompute passes none on and the theme is resolved without the
    // user's accent.
    m_runtimeAccent.reset();
    m_runtimeAccentText.reset();
    m_pride.stop();
}

void Appearance::applyAccent() {
    if (m_theme)
        return;
    if (m_accent == QLatin1String(colors::kPrideAccent)) {
        m_pride.start();
        return;
    }
    m_pride.stop();
    QString shown = m_accent;
    if (m_dark) {
        // Measured against the dark card of the table: no theme is set at this point.
        const QString card = resolveTokens({.dark = true}).color(Token::Card).name();
        // Only the shown colour is adapted; m_accent keeps the choice itself, so going back to
        // light restores it exactly.
        shown = colors::darkModeAccent(m_accent, card);
    }
    m_runtimeAccent = shown;
    m_runtimeAccentText = colors::textOnAccent(shown);
}

void Appearance::applyFont() {
    m_font = interfaceFont(m_police);
}

void Appearance::recompute() {
    TokenInputs inputs{.dark = m_dark, .theme = m_theme, .multicoloured = m_pride.isActive()};
    if (m_runtimeAccent)
        inputs.runtimeAccent = renderable(*m_runtimeAccent);
    if (m_runtimeAccentText)
        inputs.runtimeAccentText = renderable(*m_runtimeAccentText);
    m_tokens = resolveTokens(inputs);
    // The first call has nothing to compare with and always announces. Later calls stay silent
    // unless the tokens or the font differ.
    if (m_announced && m_announced->first == m_tokens && m_announced->second == m_font)
        return;
    // Recorded before the signal, so a listener that leads back here is compared with the new look
    // and does not set off the same announcement again.
    m_announced.emplace(m_tokens, m_font);
    Q_EMIT changed();
}

TokenSet Appearance::tokensFor(const QWidget* widget) const {
    // A widget with its own marker colour gets a copy of the tokens with that accent; the shared
    // set stays as it is.
    if (const std::optional<QColor> own = PrideMarker::colourOf(widget))
        return m_tokens.withAccent(*own);
    return m_tokens;
}

} // namespace ravelune::ui
