#pragma once

#include "rules/Vigil.h"
#include "session/CorrectionsEditor.h"
#include "ui/appearance/CommitField.h"
#include "ui/history/HistoryFields.h"

#include <optional>

namespace ravelune::ui {

class Appearance;

// A one-line field bound to a key of the corrections record. Every keystroke is stored at once;
// leaving the field stores the text normalised by its kind. A stored value is drawn in amber;
// an empty field given a warning takes the warning's colour, with a halo and a "⚠ " placeholder.
class CorrInput final : public CommitField {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorrInput)

public:
    // What the field looks like, as its style sheet selects it ("etat").
    enum class Look { Plain, Value, Amber, Red };

    CorrInput(const Appearance& appearance, CorrBinding binding, const QString& placeholder,
              store::CorrKind kind = store::CorrKind::Text, QWidget* parent = nullptr);

    const char* corrKey() const { return m_binding.key; }
    store::CorrKind kind() const { return m_kind; }
    // Shows the stored value, unless the broker is typing in the field.
    void refresh(const store::WorkspaceRecord& ws);
    void setVigil(const std::optional<rules::Vigil>& vigil);
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onEdited(const QString& text);
    void leave();
    void applyLook();
    void applyPlaceholderColour();

    const Appearance& m_appearance;
    CorrBinding m_binding;
    QString m_placeholder;
    store::CorrKind m_kind;
    std::optional<rules::Vigil> m_vigil;
    Look m_look = Look::Plain;
};

} // namespace ravelune::ui
