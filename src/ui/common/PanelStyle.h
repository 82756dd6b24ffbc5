#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace ravelune::ui {

class TokenSet;

// Corner radius of the panel's cards, as the sheet draws them.
inline constexpr int kCardRadius = 12;

// The rules of a case panel (header card, fields, menu, column cards, comment card), generated
// from the tokens. The actions menu, which lives on the window, takes them as its own sheet.
QString panelStyleSheet(const TokenSet& tokens);
// The same rules restricted to the case panels, for the window's sheet: one sheet for the whole
// window instead of one per panel.
QString panelRulesForWindow(const TokenSet& tokens);

// Text of `px` pixels (fractions kept) in the widget's font.
void setPixelSize(QWidget* widget, qreal px, QFont::Weight weight = QFont::Normal);
// The font `setPixelSize` gives the widget, for text the widget paints itself.
QFont pixelSizedFont(const QWidget* widget, qreal px, QFont::Weight weight = QFont::Normal);
// Small bold capitals with a little spacing: the labels above the fields.
void styleFieldLabel(QWidget* label);

} // namespace ravelune::ui
