/*
 * Lays out a fixed-height row: the toolbar at its own width, then the tabs, which take all the
 * width left.
 */
#include "app/ShellTabBar.h"

#include <QHBoxLayout>

namespace ravelune::app {

namespace {
constexpr int kSidePadding = 12;
constexpr int kSpacing = 3;
} // namespace

ShellTabBar::ShellTabBar(QWidget* tabs, QWidget* parent)
    : QWidget(parent), m_toolbar(new QWidget(this)), m_toolbarRow(new QHBoxLayout(m_toolbar)) {
    setObjectName(QStringLiteral("shellTabBar"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbarRow->setContentsMargins(0, 0, 0, 0);
    m_toolbarRow->setSpacing(kSpacing);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_toolbar, 0, Qt::AlignVCenter);
    // MainWindow builds the tabs without a parent; from here the bar owns and deletes them.
    tabs->setParent(this);
    row->addWidget(tabs, 1, Qt::AlignVCenter);
}

void ShellTabBar::addTools(QWidget* tools) {
    m_toolbarRow->addWidget(tools, 0, Qt::AlignVCenter);
}

} // namespace ravelune::app
