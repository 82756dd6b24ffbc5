#pragma once

#include "releve/Words.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

// Opens a statement file into pages of positioned words: a PDF's text layer, or the picture of a
// page without one (a scanned PDF page, a photo) handed to the page recogniser. Every limit is
// checked before the work it bounds, so that a hostile file is refused instead of exhausting the
// process.
namespace ravelune::releve {

namespace limits {
inline constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
inline constexpr int kMaxPages = 200;
inline constexpr int kMaxWordsPerPage = 20000;
inline constexpr std::size_t kMaxWords = 200000;        // the whole document's words
inline constexpr qint64 kMaxImagePixels = 16'000'000;   // a larger photo is scaled down first
inline constexpr qint64 kMaxDecodedPixels = 40'000'000; // decoded whole before scaling: refused
inline constexpr int kMaxImageMegabytes = 256;
inline constexpr double kRenderDpi = 300;
} // namespace limits

struct OpenedDocument {
    bool ok = false;
    QString error; // French
    Document document;
};

class DocumentReader final {
public:
    // `images` reads pages without text; nullptr: such pages are refused.
    explicit DocumentReader(PageImageReader* images);
    ~DocumentReader();
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    OpenedDocument read(const QString& path);

    // The region `box` (points) of page `page` of the last document read, drawn at most
    // `maxWidth` pixels wide; a null image when it cannot be drawn.
    QImage crop(int page, const QRectF& box, int maxWidth) const;

private:
    struct State;
    PageImageReader* m_images;
    std::unique_ptr<State> m_state;
};

} // namespace ravelune::releve
