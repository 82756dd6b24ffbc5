#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace ravelune::releve {

// One word as a document gives it: its text and where it stands on its page, in points from the
// page's top-left corner (a PDF's text layer and a recognised image are brought to the same unit).
struct Word {
  QString text;
  QRectF box;
  // 1 for a text layer; the recogniser's own confidence (0..1) for a scanned or photographed page.
  double confidence = 1.0;
};

struct Page {
  int number = 1; // from 1, as printed
  QSizeF size;    // points
  std::vector<Word> words;
};

enum class PageSource { TextLayer, Recognised };

struct Document {
  std::vector<Page> pages;
  PageSource source = PageSource::TextLayer;
};

// Turns the picture of a page (a scanned PDF page or a photo) into positioned words. The text
// reader holds one when the program is built with recognition; without it, a page with no text
// layer is refused with a French reason.
class PageImageReader {
public:
  virtual ~PageImageReader() = default;
  // `pointsPerPixel` converts the image's pixels to the page's points; `pageNumber` from 1.
  // Returns false and sets `error` (French) when the picture cannot be read.
  virtual bool read(const QImage &image, double pointsPerPixel, int pageNumber, Page &page,
                    QString &error) = 0;
};

} // namespace ravelune::releve
