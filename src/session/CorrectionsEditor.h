#pragma once

#include "rules/Antecedents.h"
#include "rules/CorrectionsCles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ravelune::store {

class ConfigStore;
class WorkspaceManager;
struct WorkspaceRecord;

// Members of the corrections record (`workspaceKeys::corrections`).
namespace correctionKeys = rules::correctionKeys;

// How a form field's text is normalised when the field is left.
enum class CorrKind { Text, Date, Plaque, Crm };

// A claim entry of `sinistres_saisis` or `sinistres_saisis_moto`, as the forms write it.
struct SinistreSaisi {
    QString type;
    QString date;                // as typed, trimmed; "" for a claim to withdraw
    std::optional<QString> resp; // "0%", "50%", "100%" for the types that carry one; null when
                                 // none
    bool retire = false;         // a declared claim to withdraw ("à retirer")
    friend bool operator==(const SinistreSaisi&, const SinistreSaisi&) = default;
};

// The operations of the history forms on their case's corrections record: the forms' only way
// to the case. It keeps no case data: each operation edits the record it is given in place and
// tells the manager (markDirty) when it changed something. The record is created, empty, by the
// first value written; a key without value is absent.
class CorrectionsEditor final {
public:
    static constexpr std::array<std::u16string_view, 7> TYPES_SINISTRE{
        u"Matériel", u"Corporel",         u"Incendie", u"Bris de glace",
        u"Vol",      u"Tentative de vol", u"Autres"};
    // The types that carry a responsibility.
    static constexpr std::array<std::u16string_view, 2> TYPES_AVEC_RESP{u"Matériel", u"Corporel"};
    static bool porteResp(const QString& type);
    static QStringList typesSinistre();

    explicit CorrectionsEditor(WorkspaceManager& manager) : m_manager(manager) {}

    WorkspaceManager& manager() const { return m_manager; }

    // --- Reading ---------------------------------------------------------------------------
    // The text stored under the key; empty when absent or not a text.
    static QString value(const WorkspaceRecord& ws, const char* key);
    // An entry of a claims list and its index in the stored list.
    struct SinistreLu {
        int index = 0;
        SinistreSaisi sinistre;
    };
    // The entries of a claims list in order; what is not an object is skipped.
    static std::vector<SinistreLu> sinistres(const WorkspaceRecord& ws, const char* listKey);
    // The computed rows and warnings of the form of the case's mode, with the current settings.
    static rules::Antecedents antecedents(const WorkspaceRecord& ws, const ConfigStore& config);

    // --- Writing ---------------------------------------------------------------------------
    // A toggle button: the stored value again clears the key, any other value is stored.
    void setTriBtn(WorkspaceRecord& ws, const char* key, const QString& value) const;
    // A drop-down: an empty value clears the key.
    void setSelect(WorkspaceRecord& ws, const char* key, const QString& value) const;
    // A text field, at every keystroke: stored exactly as typed unless it is only white space,
    // which clears the key.
    void setInput(WorkspaceRecord& ws, const char* key, const QString& text) const;
    // The text as a field of that kind keeps it once left: trimmed, then a readable date as
    // "JJ/MM/AAAA", a plate as "AA-123-BB", a coefficient with two decimals. A text of the wrong
    // shape comes back trimmed.
    static QString normalizeValue(const QString& text, CorrKind kind);
    // Appends the entry to the list (which becomes a list first when it is not one).
    void addSinistre(WorkspaceRecord& ws, const char* listKey, const SinistreSaisi& entry) const;
    // Removes the entry at the index of the stored list; nothing when there is none.
    void delSinistre(WorkspaceRecord& ws, const char* listKey, int index) const;

    // --- Motorcycle form tab (remembered while the case is open, never saved) ---------------
    // "auto" or "moto"; "auto" until one is chosen.
    static QString antecTab(const WorkspaceRecord& ws);
    static void setAntecTab(WorkspaceRecord& ws, const QString& tab);

private:
    // Whether the key holds exactly this text (nothing: the key is absent).
    static bool holds(const WorkspaceRecord& ws, const char* key,
                      const std::optional<QString>& value);
    // Stores the text (nothing: removes the key) and reports a change, if there is one.
    void put(WorkspaceRecord& ws, const char* key, const std::optional<QString>& value) const;
    void changed(WorkspaceRecord& ws) const;

    WorkspaceManager& m_manager;
};

} // namespace ravelune::store
