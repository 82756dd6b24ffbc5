#pragma once

#include "ui/appearance/PrideMarker.h"
#include "ui/appearance/Tokens.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

namespace ravelune::store {
class KeyValueStore;
}

namespace ravelune::ui {

// The appearance of the whole interface: light or dark mode, accent, named theme, font and the
// multicoloured accent mode, kept in the store. One instance is shared by every widget; each
// change of what widgets read (the tokens and the font) ends with `changed`, after which widgets
// repaint from `tokens()`. Applying choices that leave both as they are announces nothing:
// restyling the whole window for no visible change costs a start-up a large share of its time.
class Appearance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Appearance)

public:
    explicit Appearance(store::KeyValueStore& store, QObject* parent = nullptr,
                        std::function<int()> pridePick = {});
    ~Appearance() override;

    // Puts the dark mode on before anything is drawn when the store says so; ignores a store
    // that cannot be read.
    void applyFirstPaint();
    // Applies every stored choice (first step of the start-up).
    void init();
    // Switches between light and dark mode; does nothing under a named theme.
    void toggle();

    bool isDark() const { return m_dark; }
    // The chosen accent after normalisation ("#1d4e89", "pride", ...).
    QString accent() const { return m_accent; }
    // The accent set at run time over the token table, and its text colour; none when the
    // table's accent applies (named theme, multicoloured mode, before `init`).
    std::optional<QString> displayedAccent() const { return m_runtimeAccent; }
    std::optional<QString> displayedAccentText() const { return m_runtimeAccentText; }
    const NamedTheme* themePerso() const { return m_theme; }
    QString police() const { return m_police; }
    bool prideActive() const { return m_pride.isActive(); }

    const TokenSet& tokens() const { return m_tokens; }
    QColor color(Token token) const { return m_tokens.color(token); }
    // The tokens as a given widget sees them: a button of the multicoloured mode carries its
    // own accent.
    TokenSet tokensFor(const QWidget* widget) const;
    QFont font() const { return m_font; }

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> read(const char* key) const;
    void write(const char* key, const QString& value);
    void applyNamedTheme();
    void applyAccent();
    void applyFont();
    void recompute();

    store::KeyValueStore& m_store;
    PrideMarker m_pride;
    bool m_dark = false;
    QString m_accent;
    const NamedTheme* m_theme = nullptr;
    QString m_police;
    std::optional<QString> m_runtimeAccent;
    std::optional<QString> m_runtimeAccentText;
    TokenSet m_tokens;
    QFont m_font;
    // What the last `changed` announced; none before the first.
    std::optional<std::pair<TokenSet, QFont>> m_announced;
};

} // namespace ravelune::ui
