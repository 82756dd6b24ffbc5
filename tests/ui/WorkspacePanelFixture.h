#pragma once

#include "MemoryStores.h"
#include "NamedChild.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelServices.h"
#include "ui/common/PanelStyle.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/WorkspacePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>

namespace ravelune::testing {

// Types in a field as the broker does: focus, select what is there, type, Enter.
inline void typeIn(QLineEdit* champ, const QString& texte) {
    champ->setFocus(Qt::TabFocusReason);
    champ->selectAll();
    QTest::keyClicks(champ, texte);
    QTest::keyClick(champ, Qt::Key_Return);
}

// A case panel over memory stores, a manual clock and manual timers shared by the manager and
// the panel, inside a window styled as the shell styles it. Nothing touches the user's data.
class WorkspacePanelFixture {
public:
    WorkspacePanelFixture() {
        m_manager = std::make_unique<store::WorkspaceManager>(stores(), timers());
        m_appearance = std::make_unique<ui::Appearance>(stores().kv());
        m_appearance->init();
        m_largeurs = std::make_unique<ui::LargeursColonnes>(stores().preferences());
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("shellRoot"));
        m_window->setAttribute(Qt::WA_StyledBackground);
        // Styled as the shell styles its window, again at every change of appearance.
        const auto style = [this] {
            m_window->setStyleSheet(ui::buildStyleSheet(m_appearance->tokens()) +
                                    ui::panelRulesForWindow(m_appearance->tokens()));
        };
        style();
        QObject::connect(m_appearance.get(), &ui::Appearance::changed, m_window.get(), style);
        m_window->resize(1500, 860);
    }

    ~WorkspacePanelFixture() {
        // Panels go before the services they use.
        m_window.reset();
    }

    WorkspacePanelFixture(const WorkspacePanelFixture&) = delete;
    WorkspacePanelFixture& operator=(const WorkspacePanelFixture&) = delete;

    ui::PanelServices services() {
        return {.appearance = *m_appearance,
                .manager = *m_manager,
                .config = stores().config(),
                .largeurs = *m_largeurs,
                .timers = timers(),
                .requestClear = [this](const QString& id) { clearRequests << id; },
                .colonnes = colonnes,
                .clipboard =
                    [this](const QString& texte) {
                        if (refusingClipboard)
                            return false;
                        clipboard = texte;
                        return true;
                    }};
    }

    // Opens a new case and shows its panel in the window, active, at the window's size.
    ui::WorkspacePanel* openPanel() {
        store::WorkspaceRecord* ws = m_manager->wsAdd();
        return showPanel(*ws);
    }

    ui::WorkspacePanel* showPanel(store::WorkspaceRecord& ws) {
        delete m_panel;
        m_panel = new ui::WorkspacePanel(services(), ws, m_window.get());
        m_panel->setGeometry(m_window->rect());
        m_panel->show();
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
        return m_panel;
    }

    template <typename T> T* find(const char* name) const {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    // Whether the widget is there and shown (some are made only when first shown).
    bool shown(const char* name) const {
        const QWidget* widget = find<QWidget>(name);
        return widget && widget->isVisible();
    }

    // A product whose prefix names a company in the header.
    void addProduct(const char* prefix, const char* label) {
        Json produit = {{"code", "P"}, {"label", label}, {"prefixes", Json::array({prefix})}};
        stores().config().saveModule("ravelune", Json{{"produits", Json::array({produit})}});
    }

    // The text next to the save dot.
    QString texteEtat() const { return find<QLabel>("etatSauvegardeTexte")->text(); }

    // A case saved under a reference typed in its panel, its body shown.
    store::WorkspaceRecord* workspaceWithRef(const QString& reference) {
        ui::WorkspacePanel* panel = openPanel();
        typeIn(find<QLineEdit>("champReference"), reference);
        return m_manager->getWs(panel->wsId());
    }

    store::WorkspaceManager& manager() { return *m_manager; }
    // Ends the manager before the panel, as the shell's window does when it is destroyed.
    ManualTimerScheduler& timers() { return m_memoire.timers(); }
    // The stores in memory: stored texts read and written directly, writes refused on demand.
    MemoryStores& memoire() { return m_memoire; }
    store::LocalStores& stores() { return m_memoire.stores(); }
    ui::Appearance& appearance() { return *m_appearance; }
    ui::LargeursColonnes& largeurs() { return *m_largeurs; }
    QWidget& window() { return *m_window; }

    // The columns' components; empty ones show the stand-in cards.
    ui::PanelColumns colonnes;
    QStringList clearRequests;
    QString clipboard;
    bool refusingClipboard = false;

private:
    MemoryStores m_memoire;
    std::unique_ptr<store::WorkspaceManager> m_manager;
    std::unique_ptr<ui::Appearance> m_appearance;
    std::unique_ptr<ui::LargeursColonnes> m_largeurs;
    std::unique_ptr<QWidget> m_window;
    ui::WorkspacePanel* m_panel = nullptr;
};

// Types a text key by key into the widget: Return for a line break, and characters beyond ASCII
// sent with their text (as a keyboard layout would).
inline void taper(QWidget* widget, const QString& texte) {
    for (const QChar c : texte) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace ravelune::testing
