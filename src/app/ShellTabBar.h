#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ravelune::app {

// The bar under the header: kHeight high on the card colour, holding first the toolbar, then the
// tabs of the open cases.
class ShellTabBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellTabBar)

public:
    static constexpr int kHeight = 44;

    ShellTabBar(QWidget* tabs, QWidget* parent = nullptr);

    // The toolbar of quick tools; empty until its tools are added.
    QWidget* toolbar() const { return m_toolbar; }
    void addTools(QWidget* tools);

private:
    QWidget* m_toolbar;
    QHBoxLayout* m_toolbarRow;
};

} // namespace ravelune::app
