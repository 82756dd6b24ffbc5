#pragma once

#include "session/MergeChoicesEditor.h"
#include "ui/common/ModalLayer.h"

#include <QPointer>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ravelune::ui {

// Shows the fields another workstation and this one both changed, the two values side by side
// ("Sur ce poste", "Par {utilisateur}") with a choice for each, then "Appliquer". Every choice
// is reached by the keyboard (Tab from field to field, the arrows between its two values);
// Escape and "Plus tard" leave the choices waiting: the case keeps its own values meanwhile.
// What is shown and done is MergeChoicesEditor's.
class MergeChoicesDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MergeChoicesDialog)

public:
    MergeChoicesDialog(const Appearance& appearance, store::WorkspaceManager& manager,
                       const QString& wsId, QWidget* window);

    // Shows the rows of the case's waiting conflicts, the focus on the first choice.
    void ask(QWidget* focusBack);
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* laterButton() const { return m_later; }
    // The choice buttons of a row: this workstation's value, then the other's.
    std::pair<QRadioButton*, QRadioButton*> choiceButtons(int row) const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }

Q_SIGNALS:
    // The choices were applied and nothing waits any more.
    void applied();
    // Left without choosing (Escape, "Plus tard"): the choices still wait.
    void postponed();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    struct Row {
        QString path;
        QRadioButton* mine;
        QRadioButton* theirs;
        QButtonGroup* group;
    };

    void fill();
    void apply();
    void leave(void (MergeChoicesDialog::*signal)());

    store::MergeChoicesEditor m_editor;
    QLabel* m_title;
    QLabel* m_message;
    QWidget* m_table;
    QGridLayout* m_grid;
    QPushButton* m_later;
    QPushButton* m_apply;
    std::vector<Row> m_rows;
    QPointer<QWidget> m_focusBack;
    bool m_left = false;
};

} // namespace ravelune::ui
