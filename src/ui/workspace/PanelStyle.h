#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace ravelune::ui {

class TokenSet;

// The style sheet of a case panel (header card, fields, menu, column cards, comment card),
// generated from the tokens; set again on the panel after every change of appearance.
QString panelStyleSheet(const TokenSet& tokens);

// Text of `px` pixels (fractions kept) in the widget's font.
void setTaillePx(QWidget* widget, qreal px, QFont::Weight poids = QFont::Normal);
// Small bold capitals with a little spacing: the labels above the fields.
void styleEtiquetteChamp(QWidget* etiquette);

} // namespace ravelune::ui
