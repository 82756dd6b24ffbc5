#pragma once

class QWidget;

namespace ravelune::app {

// Puts the focus in a case's panel, never on the panel itself: on the control that had it last
// when that one can still take it, else on the reference field (where a new case begins), else
// on the first control the keyboard reaches.
void focusWorkspace(QWidget& panel);

} // namespace ravelune::app
