#pragma once

#include "rules/Vigil.h"
#include "ui/appearance/PaintedText.h"

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QPushButton;

namespace ravelune::store {
class CorrectionsEditor;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;

// The round "i" after a label that carries a warning: amber or red, its full text as tooltip.
class VigilBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VigilBadge)

public:
    VigilBadge(const Appearance& appearance, QWidget* parent = nullptr);
    // Shown with a warning, hidden without.
    void setVigil(const std::optional<rules::Vigil>& vigil);
    const std::optional<rules::Vigil>& vigil() const { return m_vigil; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    std::optional<rules::Vigil> m_vigil;
};

// One labelled row of a form: the label in its column, the warning badge just after the label's
// text, the control filling the rest. The control is made with the row as its parent (a widget
// moved under a styled parent once made is styled twice), then handed over with `setControl`.
// The row paints its label itself, a label widget per row costing as much to style as its
// control; the control takes the label as its accessible name (a computed value, as its
// description). Few rows ever carry a warning: the badge is made the first time one is set or
// it is asked for.
class ValField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValField)

public:
    ValField(const Appearance& appearance, const QString& label, QWidget* parent = nullptr);
    void setControl(QWidget* control);
    void setVigil(const std::optional<rules::Vigil>& vigil);
    const QString& label() const { return m_label; }
    // Where the label's text is drawn, as wide as the text.
    QRect labelRect() const;
    VigilBadge* badge();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();
    // The label laid out in the row's label font, again only when that font changed.
    const PaintedText& laidOutLabel() const;

    const Appearance& m_appearance;
    const QString m_label;
    mutable PaintedText m_labelText;
    mutable int m_labelWidth = 0;
    VigilBadge* m_badge = nullptr;
    QWidget* m_control = nullptr;
};

// A computed value, read only: the text in the accent colour (amber for an interruption), or a
// muted "—" when there is none.
class FriseValResult final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FriseValResult)

public:
    explicit FriseValResult(bool isInterrupt, QWidget* parent = nullptr);
    // An empty text is no value.
    void setValue(const QString& value);
    const QString& value() const { return m_value; }
    bool isInterrupt() const { return m_isInterrupt; }

private:
    QString m_value;
    bool m_isInterrupt;
};

// Where a form control finds its case and its key.
struct CorrBinding {
    store::CorrectionsEditor& editor;
    QString wsId;
    const char* key;
    // The open case, or null once it is closed.
    store::WorkspaceRecord* ws() const;
};

// A row of toggle buttons sharing the row: one per option, active when the key holds its label;
// a click stores its label, a click on the active one clears the key.
class TriButtons final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TriButtons)

public:
    enum class Colour { Accent, Amber, Green };
    struct Option {
        QString label;
        Colour colour = Colour::Accent;
    };

    TriButtons(CorrBinding binding, std::vector<Option> opts, QWidget* parent = nullptr);
    void refresh(const store::WorkspaceRecord& ws);
    QPushButton* button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

private:
    CorrBinding m_binding;
    std::vector<Option> m_opts;
    std::vector<QPushButton*> m_buttons;
};

// A drop-down list of the forms, at the rows' height, with its chevron in the text's colour.
// The wheel scrolls the column; it changes the choice only once the list has the focus.
// Narrow columns cut the shown choice rather than widen the form: the list asks for the room of
// its minimum contents length, as `AdjustToMinimumContentsLengthWithIcon` would size it.
// Its popup is built when it is first opened (QComboBox builds it at the first font or style
// given, or with that size policy).
class ChoiceList : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceList)

public:
    explicit ChoiceList(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Whether the popup has had the list's font and style.
    bool m_popupStyled = false;
};

// A drop-down whose first choice "—" means no value; a stored value is shown in amber.
class CorrSelect final : public ChoiceList {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorrSelect)

public:
    CorrSelect(CorrBinding binding, const QStringList& opts, QWidget* parent = nullptr);
    void refresh(const store::WorkspaceRecord& ws);

private:
    CorrBinding m_binding;
    int m_optionCount;
};

} // namespace ravelune::ui
