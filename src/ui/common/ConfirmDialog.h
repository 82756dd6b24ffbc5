#pragma once

#include "ui/common/ModalLayer.h"

class QLabel;
class QPushButton;

namespace ravelune::ui {

class ConfirmStore;
class IconButton;

// Shows the open confirmation of ConfirmStore: title with a close cross, message, cancel and
// confirm buttons. The cross and cancel answer no, confirm answers yes; a click beside the
// dialog does nothing.
class ConfirmDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmDialog)

public:
    ConfirmDialog(const Appearance& appearance, ConfirmStore& store, QWidget* window);

private:
    void refresh();

    ConfirmStore& m_store;
    QLabel* m_title;
    IconButton* m_cross;
    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

} // namespace ravelune::ui
