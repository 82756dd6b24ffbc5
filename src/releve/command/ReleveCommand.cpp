/*
 * Runs the command: each file is read, recognised and printed to `out` as one line of JSON, while
 * `err` receives only the usage text. A file that fails still gets its line, with the reason, and
 * the loop goes on to the next. The exit status is 0 when all succeed, 1 when at least one fails
 * and 2 when the usage is shown. The reader's crop takes a page and a region but no file, so a
 * file's details are built before the next one is read.
 */
#include "ReleveCommand.h"

#include "releve/Releve.h"
#include "releve/ReleveJson.h"
#include "releve/document/DocumentReader.h"

#include <QBuffer>
#include <QByteArray>

namespace ravelune::releve {

namespace {

constexpr int kCropWidth = 600;
// The crop shows the value with some of what surrounds it: its label, the row it sits in.
constexpr double kCropMarginX = 150;
constexpr double kCropMarginY = 14;

QString usage() {
    return QStringLiteral("usage : ravelune-releve [--details] FICHIER…\n");
}

OrderedJson detailsOf(const Releve& releve, const Document& document,
                      const DocumentReader& reader) {
    OrderedJson details;
    details["sources"] = sourcesJson(releve);
    OrderedJson pages = OrderedJson::array();
    for (const Page& page : document.pages)
        pages.push_back(OrderedJson{
            {"number", page.number}, {"width", page.size.width()}, {"height", page.size.height()}});
    details["pages"] = pages;
    // Created as an object so that a file without crops prints {} and not null.
    OrderedJson crops = OrderedJson::object();
    for (const auto& [path, value] : valuePaths(releve)) {
        if (!value->present() || value->source.box.isNull())
            continue;
        // The margins apply on both sides: a box of 60 by 10 becomes a region of 360 by 38.
        const QRectF region =
            value->source.box.adjusted(-kCropMarginX, -kCropMarginY, kCropMarginX, kCropMarginY);
        const QImage image = reader.crop(value->source.page, region, kCropWidth);
        if (image.isNull())
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        crops[path] = png.toBase64().toStdString();
    }
    details["crops"] = crops;
    return details;
}

} // namespace

int runReleveCommand(const QStringList& arguments, PageImageReader* images, std::FILE* out,
                     std::FILE* err) {
    QStringList files = arguments;
    // The option may stand anywhere among the arguments; what is left is taken as files.
    const bool details = files.removeAll(QStringLiteral("--details")) > 0;
    if (files.isEmpty() || files.contains(QStringLiteral("--help"))) {
        std::fputs(usage().toUtf8().constData(), err);
        return 2;
    }
    int status = 0;
    DocumentReader reader(images);
    for (const QString& file : files) {
        const OpenedDocument opened = reader.read(file);
        Releve releve;
        if (opened.ok) {
            releve = recognize(opened.document);
        } else {
            releve.error = opened.error;
        }
        OrderedJson line = releveJson(file, releve);
        if (details && releve.ok) {
            // Held in a variable because items() refers to it for the whole loop.
            OrderedJson more = detailsOf(releve, opened.document, reader);
            for (auto& [key, value] : more.items())
                line[key] = value;
        }
        if (!releve.ok)
            status = 1;
        // Without an indent the JSON stays on one line, and invalid UTF-8 is replaced where the
        // default handler would throw.
        const std::string text = line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
        std::fputs(text.c_str(), out);
        std::fputc('\n', out);
        // Lets a program reading the output get each result as soon as it is ready.
        std::fflush(out);
    }
    return status;
}

} // namespace ravelune::releve
