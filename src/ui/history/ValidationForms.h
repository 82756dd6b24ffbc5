#pragma once

#include "session/CorrectionsEditor.h"
#include "store/WorkspaceData.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace ravelune::store {
class ConfigStore;
class WorkspaceManager;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;
class CorrInput;
class CorrSelect;
class FriseValResult;
class PillHighlight;
class SinistreSaisieForm;
class TriButtons;
class ValField;

// The history form of a case: groups of labelled rows bound to its corrections record, the
// computed months and shortfall, and the warnings of the coefficient fields. Everything shown is
// read from the case again whenever its rows, effect date, form values or the rule settings
// change; the form keeps nothing of its own.
class ValidationForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValidationForm)

public:
    // The two histories of the motorcycle form; the car form has the first only.
    enum Histoire { Automobile = 0, Moto = 1 };

    ~ValidationForm() override;

    const QString& wsId() const { return m_wsId; }
    bool isMoto() const { return m_moto; }

    // Reads the case again: values, computed rows and warnings.
    void refresh();
    // Derives again the computed rows and the warnings only.
    void recompute();

    // What the form shows, for who drives it.
    CorrInput* input(const char* key) const;
    ValField* row(const char* key) const;
    ValField* crmRow(Histoire histoire) const { return m_crmRows[histoire]; }

protected:
    // The control of a row.
    enum class Controle { Texte, Tri, Liste, Mois, Interruption, Crm };
    struct Ligne {
        const char16_t* label;
        Controle controle;
        const char* key = nullptr; // form value; none for a computed row
        const char16_t* placeholder = u"";
        store::CorrKind kind = store::CorrKind::Text;
        QStringList options;            // drop-down choices, or the toggle's one button
        Histoire histoire = Automobile; // computed rows and coefficient fields
    };

    ValidationForm(const Appearance& appearance, store::WorkspaceManager& manager,
                   const store::ConfigStore& config, const QString& wsId, bool moto,
                   QWidget* parent);

    const Appearance& appearance() const { return m_appearance; }
    // The open case, or null once it is closed.
    store::WorkspaceRecord* ws() const;
    QVBoxLayout* column() const { return m_column; }
    // A group title with its rule, then a box for its rows.
    QVBoxLayout* addGroup(const QString& title);
    // The rows, in order, then the claims of the list (when given) a little below them.
    void addRows(QVBoxLayout* box, QWidget* parent, const std::vector<Ligne>& lignes,
                 const char* sinistresKey = nullptr);
    // The "Véhicule" group: the plate, first registration and registration name every vehicle
    // has, then the rows of its kind (among them `financingRow` and `acquisitionRow`).
    void addVehicleGroup(const std::vector<Ligne>& ownRows);
    static Ligne financingRow();
    static Ligne acquisitionRow();

private:
    void onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections);
    void applyStyle();

    const Appearance& m_appearance;
    store::CorrectionsEditor m_editor;
    const store::ConfigStore& m_config;
    const QString m_wsId;
    const bool m_moto;
    QVBoxLayout* m_column;
    std::vector<CorrInput*> m_inputs;
    std::vector<TriButtons*> m_tris;
    std::vector<CorrSelect*> m_selects;
    std::vector<SinistreSaisieForm*> m_claims;
    std::array<FriseValResult*, 2> m_mois{};
    std::array<FriseValResult*, 2> m_interruptions{};
    std::array<ValField*, 2> m_crmRows{};
    std::array<CorrInput*, 2> m_crmInputs{};
};

// The car form.
class ValidationAuto final : public ValidationForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValidationAuto)

public:
    ValidationAuto(const Appearance& appearance, store::WorkspaceManager& manager,
                   const store::ConfigStore& config, const QString& wsId,
                   QWidget* parent = nullptr);
};

// The motorcycle form: a car history and a motorcycle history side by side, under the "Auto"
// and "Moto" tabs of its "Antécédents" group. The chosen tab is kept on the open case.
class ValidationMoto final : public ValidationForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValidationMoto)

public:
    ValidationMoto(const Appearance& appearance, store::WorkspaceManager& manager,
                   const store::ConfigStore& config, const QString& wsId,
                   QWidget* parent = nullptr);

    PillHighlight* highlight() const { return m_highlight; }
    void showTab(Histoire histoire);

private:
    QWidget* buildAntecedentsTabs();
    void addAntecedentsPages(QVBoxLayout* antecedents);

    std::array<QPushButton*, 2> m_tabs{};
    std::array<QWidget*, 2> m_pages{};
    PillHighlight* m_highlight = nullptr;
};

} // namespace ravelune::ui
