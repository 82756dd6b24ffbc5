#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace ravelune::ui {

// Takes a statement (PDF or picture) dropped anywhere on a case panel before the widget under
// the pointer does: a line edit or a text area would otherwise paste the file's path into
// itself. Watches the whole application, since the panel's fields come and go (a period row,
// the motorcycle form); drops of text, and of files that are not statements, go on to the field.
class ReleveDrop final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReleveDrop)

public:
    // Lives as long as the panel; `take` receives the statements dropped on it.
    ReleveDrop(QWidget& panel, std::function<void(const QStringList& files)> take);
    ~ReleveDrop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_panel;
    std::function<void(const QStringList& files)> m_take;
};

} // namespace ravelune::ui
