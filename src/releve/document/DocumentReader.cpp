/*
 * Turns a file path into pages of words placed in points, and later draws regions of those pages.
 * The first bytes decide the path: anything without a PDF mark goes through Qt's image reader and
 * becomes a single recognised page, while a PDF is walked page by page, taking its text layer or,
 * where that is nearly empty, a rendered picture handed to the recogniser. Reading leaves the
 * pictures and the open PDF in a shared state, which cropping draws from, so a crop refers to the
 * latest read.
 */
#include "releve/document/DocumentReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <map>
#include <poppler-qt6.h>

namespace ravelune::releve {

namespace {

constexpr double kPointsPerInch = 72.0;
// Fewer words than this and a page is taken as a picture with no text layer.
constexpr std::size_t kMinTextWords = 3;

QString scannedWithoutReader() {
    return QStringLiteral("document scanné : reconnaissance du texte indisponible");
}

// The mark is looked for anywhere in the bytes given, so a PDF with a few stray bytes before its
// header is still taken as one.
bool isPdf(const QByteArray& head) {
    return head.contains("%PDF-");
}

} // namespace

// What crop() needs after read() has returned. A page listed in `pictures` is cut from the very
// picture its words were placed on; other pages are rendered again from `pdf`.
struct DocumentReader::State {
    std::unique_ptr<Poppler::Document> pdf;
    std::map<int, std::pair<QImage, double>> pictures; // page -> picture, points per pixel
};

namespace {
// Poppler reports what it repairs in a damaged file on the standard error; the reason the
// command gives is the one that counts.
void quiet(const QString&, const QVariant&) {}
} // namespace

DocumentReader::DocumentReader(PageImageReader* images)
    : m_images(images), m_state(std::make_unique<State>()) {
    // This handler is set for the whole process, not for this reader alone.
    Poppler::setDebugErrorFunction(quiet, QVariant());
}

// Defined here because destroying the unique_ptr needs State complete, and the header only
// declares it.
DocumentReader::~DocumentReader() = default;

OpenedDocument DocumentReader::read(const QString& path) {
    // Replaced before the first check, so that after a refused file crop() cannot draw from the
    // document read before it.
    m_state = std::make_unique<State>();
    OpenedDocument out;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        out.error = QStringLiteral("fichier introuvable");
        return out;
    }
    if (info.size() > limits::kMaxFileBytes) {
        out.error = QStringLiteral("fichier trop volumineux (plus de 200 Mo)");
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("fichier illisible");
        return out;
    }
    const QByteArray head = file.read(1024);
    file.close();
    if (head.isEmpty()) {
        out.error = QStringLiteral("fichier vide");
        return out;
    }

    if (!isPdf(head)) {
        QImageReader image(path);
        // Qt's limit is in megabytes and must be set before decoding, which it bounds.
        image.setAllocationLimit(limits::kMaxImageMegabytes);
        if (!image.canRead()) {
            out.error = QStringLiteral("format non reconnu : un PDF ou une image est attendu");
            return out;
        }
        if (!m_images) {
            out.error = scannedWithoutReader();
            return out;
        }
        // The size comes from the image's header, before the pixels are decoded, so both pixel
        // limits below act ahead of the costly step.
        QSize size = image.size();
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        // A format that cannot decode straight to a smaller size is decoded whole first.
        if (pixels > limits::kMaxDecodedPixels &&
            !image.supportsOption(QImageIOHandler::ScaledSize)) {
            out.error = QStringLiteral("image trop grande");
            return out;
        }
        // Both sides shrink by the square root of the excess: 8000 x 4000 is 32 million pixels,
        // the scale is about 0.707, and 5656 x 2828 is decoded. Truncating keeps the product under
        // the limit.
        if (pixels > limits::kMaxImagePixels) {
            const double scale =
                std::sqrt(double(limits::kMaxImagePixels) / (double(size.width()) * size.height()));
            size = QSize(int(size.width() * scale), int(size.height() * scale));
            image.setScaledSize(size);
        }
        // Applies the orientation stored in the file, which may swap width and height; the page
        // size below is therefore taken from the decoded picture, not from `size`.
        image.setAutoTransform(true);
        const QImage picture = image.read();
        if (picture.isNull()) {
            out.error = QStringLiteral("image illisible");
            return out;
        }
        // A photo has no page size: an A4 width across the picture.
        const double pointsPerPixel = 595.0 / picture.width();
        Page page;
        page.number = 1;
        // The height follows the picture's proportions: 2975 x 4000 pixels give 0.2 points per
        // pixel and a page of 595 x 800 points.
        page.size = QSizeF(595.0, picture.height() * pointsPerPixel);
        QString error;
        if (!m_images->read(picture, pointsPerPixel, 1, page, error)) {
            out.error = error.isEmpty() ? QStringLiteral("image illisible") : error;
            return out;
        }
        m_state->pictures[1] = {picture, pointsPerPixel};
        out.document.source = PageSource::Recognised;
        out.document.pages.push_back(std::move(page));
        out.ok = true;
        return out;
    }

    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    if (!pdf) {
        out.error = QStringLiteral("PDF illisible ou endommagé");
        return out;
    }
    if (pdf->isLocked()) {
        out.error = QStringLiteral("document protégé par un mot de passe");
        return out;
    }
    const int count = pdf->numPages();
    if (count <= 0) {
        out.error = QStringLiteral("PDF sans page");
        return out;
    }
    if (count > limits::kMaxPages) {
        out.error = QStringLiteral("document trop long : plus de 200 pages");
        return out;
    }
    std::size_t words = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Poppler::Page> pdfPage = pdf->page(i);
        // A page Poppler cannot load is skipped, and the later ones keep their own numbers, so a
        // page's index in the list can differ from its number.
        if (!pdfPage)
            continue;
        Page page;
        page.number = i + 1;
        page.size = pdfPage->pageSizeF();
        for (const auto& box : pdfPage->textList()) {
            // Words past the page's limit are dropped and reading goes on; passing the limit for
            // the whole document refuses it.
            if (page.words.size() >= std::size_t(limits::kMaxWordsPerPage))
                break;
            const QString text = box->text();
            if (text.trimmed().isEmpty())
                continue;
            page.words.push_back(Word{text.left(200), box->boundingBox(), 1.0});
        }
        // Decided for each page, so one PDF can mix text pages and scanned ones.
        if (page.words.size() < kMinTextWords) {
            if (!m_images) {
                out.error = scannedWithoutReader();
                return out;
            }
            double dpi = limits::kRenderDpi;
            const double pixels =
                page.size.width() * page.size.height() * std::pow(dpi / kPointsPerInch, 2);
            // An A3 page of 1191 x 842 points would take 17.4 million pixels at 300 dpi, so it is
            // rendered at about 288; an A4 page stays at 300.
            if (pixels > double(limits::kMaxImagePixels))
                dpi *= std::sqrt(double(limits::kMaxImagePixels) / pixels);
            const QImage picture = pdfPage->renderToImage(dpi, dpi);
            if (picture.isNull()) {
                out.error = QStringLiteral("page %1 illisible").arg(i + 1);
                return out;
            }
            const double pointsPerPixel = kPointsPerInch / dpi;
            // Drops the one or two words the text layer may have given, so they do not mix with
            // the recognised ones.
            page.words.clear();
            QString error;
            if (!m_images->read(picture, pointsPerPixel, page.number, page, error)) {
                out.error =
                    error.isEmpty() ? QStringLiteral("page %1 illisible").arg(i + 1) : error;
                return out;
            }
            m_state->pictures[page.number] = {picture, pointsPerPixel};
            // A single recognised page marks the whole document as recognised.
            out.document.source = PageSource::Recognised;
        }
        words += page.words.size();
        if (words > limits::kMaxWords) {
            out.error = QStringLiteral("document trop volumineux");
            out.document = Document{};
            return out;
        }
        out.document.pages.push_back(std::move(page));
    }
    // Handed over only once every page has been gone through; the loop above still needs it.
    m_state->pdf = std::move(pdf);
    out.ok = true;
    return out;
}

QImage DocumentReader::crop(int page, const QRectF& box, int maxWidth) const {
    if (maxWidth <= 0 || !box.isValid())
        return {};
    if (const auto it = m_state->pictures.find(page); it != m_state->pictures.end()) {
        const auto& [picture, ppp] = it->second;
        // From points to pixels: at 0.24 points per pixel, x = 24 falls on pixel 100. Rounding
        // goes outwards, so the edges of the box are not shaved.
        const QRect pixels =
            QRectF(box.x() / ppp, box.y() / ppp, box.width() / ppp, box.height() / ppp)
                .toAlignedRect()
                .intersected(picture.rect());
        const QImage part = picture.copy(pixels);
        return part.width() > maxWidth ? part.scaledToWidth(maxWidth, Qt::SmoothTransformation)
                                       : part;
    }
    if (!m_state->pdf || page < 1 || page > m_state->pdf->numPages())
        return {};
    std::unique_ptr<Poppler::Page> pdfPage = m_state->pdf->page(page - 1);
    if (!pdfPage)
        return {};
    const QRectF region = box.intersected(QRectF(QPointF(0, 0), pdfPage->pageSizeF()));
    if (region.isEmpty())
        return {};
    // The resolution that fills `maxWidth`, capped at 200 dpi: with 600 pixels allowed, a region
    // 300 points wide is drawn at 144 dpi, and one 100 points wide at 200 dpi, 277 pixels across.
    const double dpi = std::min(200.0, maxWidth * kPointsPerInch / region.width());
    const double scale = dpi / kPointsPerInch;
    const int width = std::min(maxWidth, int(region.width() * scale));
    return pdfPage->renderToImage(dpi, dpi, int(region.x() * scale), int(region.y() * scale), width,
                                  int(std::ceil(region.height() * scale)));
}

} // namespace ravelune::releve
