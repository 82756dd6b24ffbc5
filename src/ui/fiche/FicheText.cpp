/*
 * Wraps, measures and draws the sheet's text one line at a time. Builders reserve heights with
 * wrapText and lineSpacing, and their drawers use the same fonts later, so both sides agree.
 */
#include "ui/fiche/FicheText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace ravelune::ui::fiche {

QStringList wrapText(const QFont& font, const QString& texte, double largeur) {
    QStringList lignes;
    for (const QString& paragraph : texte.split(u'\n')) {
        // A line of spaces counts as empty too: "a\n \nb" gives "a", "" and "b".
        if (paragraph.trimmed().isEmpty()) {
            lignes << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        // A word longer than the line (a pasted address) is cut rather than drawn past the edge.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine ligne = layout.createLine(); ligne.isValid(); ligne = layout.createLine()) {
            // The width decides how many characters the line takes, so its start and length are
            // read only afterwards. Trimming then drops the space left at the break.
            ligne.setLineWidth(largeur);
            lignes << paragraph.mid(ligne.textStart(), ligne.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lignes;
}

double lineSpacing(const QFont& font) {
    return QFontMetricsF(font).lineSpacing();
}

void drawTextAt(QPainter& painter, const QFont& font, const QColor& couleur, double x, double haut,
                const QString& texte) {
    painter.setFont(font);
    painter.setPen(couleur);
    // Callers give the top of the line, while drawText expects the baseline, lower by the font's
    // ascent.
    painter.drawText(QPointF(x, haut + QFontMetricsF(font).ascent()), texte);
}

void drawTextRight(QPainter& painter, const QFont& font, const QColor& couleur, double droite,
                   double haut, const QString& texte) {
    drawTextAt(painter, font, couleur, droite - QFontMetricsF(font).horizontalAdvance(texte), haut,
               texte);
}

QFont withoutLigatures(QFont font) {
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double textWidth(const QFont& font, const QString& texte) {
    return QFontMetricsF(font).horizontalAdvance(texte);
}

} // namespace ravelune::ui::fiche
