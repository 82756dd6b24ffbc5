#pragma once

#include "session/CorrectionsEditor.h"

#include <QString>
#include <QWidget>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace ravelune::ui {

class Appearance;
class CommitField;

// The claims of one list: a table of the entries (a withdrawn one red and struck through, each
// with its "×") above the entry row, whose type, date and responsibility belong to the screen
// only until "+" or "−" adds the claim.
class SinistreSaisieForm final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SinistreSaisieForm)

public:
    SinistreSaisieForm(store::CorrectionsEditor& editor, const QString& wsId,
                       const char* sinKey = store::correctionKeys::sinistresSaisis,
                       QWidget* parent = nullptr);

    const char* sinKey() const { return m_sinKey; }
    // Shows the stored list again when it changed.
    void refresh(const store::WorkspaceRecord& ws);

    // The shown texts of the table, row by row:
    // type (with " à retirer" for a withdrawn entry), date, responsibility.
    QStringList rowTexts(int row) const;
    bool rowWithdrawn(int row) const;
    // The " à retirer" tag of a row, null until the row first shows a withdrawn entry.
    QLabel* withdrawnTag(int row) const;
    QPushButton* removeButton(int row) const;
    int rowCount() const { return static_cast<int>(m_shown.size()); }

    QPushButton* addButton() const { return m_add; }

private:
    struct Row {
        QLabel* type;
        QLabel* tag; // made when first needed
        QLabel* date;
        QLabel* resp;
        QPushButton* remove;
    };

    void add(bool retire);
    void remove(int row);
    void followType();
    void clearInputs();
    Row makeRow(int index);
    QLabel* makeTag(QWidget& typeCell);
    store::WorkspaceRecord* ws() const;

    store::CorrectionsEditor& m_editor;
    QString m_wsId;
    const char* m_sinKey;
    QWidget* m_table;
    QGridLayout* m_grid;
    std::vector<Row> m_rows; // made as needed, never fewer
    std::vector<store::CorrectionsEditor::SinistreLu> m_shown;
    QComboBox* m_type;
    CommitField* m_date;
    QComboBox* m_resp;
    QPushButton* m_add;
    QPushButton* m_withdraw;
};

} // namespace ravelune::ui
