#pragma once

#include "ui/workspace/ModalLayer.h"

namespace ravelune::app {

// Stands for the settings dialog until it exists: the same dimmed layer and card, a title and a
// close button. `closeRequested` is what the real dialog will send too.
class SettingsPlaceholder final : public ui::ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPlaceholder)

public:
    SettingsPlaceholder(const ui::Appearance& appearance, QWidget* window);

Q_SIGNALS:
    void closeRequested();
};

} // namespace ravelune::app
