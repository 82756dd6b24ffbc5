#pragma once

#include "releve/Words.h"

#include <QImage>
#include <QStringList>
#include <QTransform>
#include <cstdint>
#include <vector>

// A page of known text drawn with QPainter, and where each word was drawn, in the page's points.
struct DrawnPage {
    QImage image; // Format_Grayscale8
    double pointsPerPixel = 1;
    std::vector<ravelune::releve::Word> words;
};

// `lines` drawn one under the other in DejaVu Sans at `fontPoints`, on a page of `pagePoints`
// rendered at `dpi`.
DrawnPage drawPage(const QStringList& lines, double dpi, QSizeF pagePoints = {595, 842},
                   double fontPoints = 11);

// Lines that look like a statement's, with the values a reader must not misread.
QStringList statementLines();

// The page turned by `degrees` about its centre on white paper (clockwise on screen positive),
// its words' boxes turned with it.
DrawnPage turned(const DrawnPage& page, double degrees);

// Grain of `sigma` grey levels, the same for the same seed.
void addNoise(QImage& grey, double sigma, std::uint32_t seed);

// Light falling off from the top-left corner to `darkest` (0..1) of it at the bottom-right.
QImage shadowed(const QImage& grey, double darkest);

// Share of the pixels below `level`.
double inkShare(const QImage& grey, int level = 128);
