#pragma once

#include <QWidget>

class QLabel;

namespace ravelune::ui {
class Appearance;
class ContratFinder;
class IconButton;
} // namespace ravelune::ui

namespace ravelune::app {

class UpdateState;

// The fixed header: brand (accent dot, name, subtitle, version) on the left; the status text,
// the light/dark switch and " Paramètres " on the right. At kNarrowWidth or narrower the subtitle
// and the usual status text are left out (the update texts stay).
class AppHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppHeader)

public:
    static constexpr int kHeight = 52;
    static constexpr int kNarrowWidth = 720;
    // Against the stretch's 1 after it.
    static constexpr int kSearchStretch = 1000;

    AppHeader(ui::Appearance& appearance, const UpdateState& update, QWidget* parent = nullptr);

    // Its controls in reading order, for the Tab chain.
    QList<QWidget*> focusOrder() const;

    // The search of saved cases, after the brand.
    void setSearch(ui::ContratFinder* finder);
    void startSearch();
    // The cases live on the agency's server this run: the status says so.
    void setSharedWithAgency(bool shared);

Q_SIGNALS:
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshStatus();
    void refreshThemeButton();
    bool isNarrow() const { return width() <= kNarrowWidth; }

    ui::Appearance& m_appearance;
    const UpdateState& m_update;
    QLabel* m_subtitle;
    QLabel* m_status;
    ui::IconButton* m_theme;
    ui::IconButton* m_settings;
    ui::ContratFinder* m_finder = nullptr;
    bool m_statusIsUsual = true;
    bool m_shared = false;
};

} // namespace ravelune::app
