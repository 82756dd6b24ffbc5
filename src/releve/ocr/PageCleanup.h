#pragma once

#include <QImage>
#include <QTransform>

namespace ravelune::releve::ocr {

// Which steps of the cleanup run, and at what size the recogniser is given the page. Every step
// can be turned off so that its effect on what is read can be measured.
struct CleanupOptions {
    // The recogniser reads best near 300 dpi; a page is brought there from the resolution its
    // caller gives.
    double workingDpi = 300;
    // Never more pixels than this in the cleaned page (an A4 page at 300 dpi is 8.7 million).
    qint64 maxWorkingPixels = 12'000'000;
    // Enlarging past this adds nothing the picture did not hold.
    double maxUpscale = 4;
    bool perspective = true;
    bool flatten = true;
    bool deskew = true;
    bool fitTextSize = true;
    bool cropMargins = true;
};

// A page ready for the recogniser, and how its pixels relate to the picture it came from:
// `fromSource` maps a point of the source picture (its pixels, top-left origin) to the cleaned
// page; its inverse brings what is read back to where it stands on the source.
struct CleanPage {
    QImage grey;   // flattened, upright, paper white (Format_Grayscale8)
    QImage binary; // the same split into ink 0 and paper 255
    QTransform fromSource;
    double dpi = 300;
    double skewDegrees = 0;
    bool perspectiveCorrected = false;
};

// Runs the cleanup; a null `grey` when the picture could not be processed (no memory for it).
CleanPage cleanPage(const QImage& source, double pointsPerPixel,
                    const CleanupOptions& options = {});

} // namespace ravelune::releve::ocr
