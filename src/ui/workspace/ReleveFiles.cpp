/*
 * Decides by file suffix what counts as a statement; the dialog filter and the check on dropped
 * files share one list, so they can't disagree.
 */
#include "ui/workspace/ReleveFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>

namespace ravelune::ui {

namespace {

// Lower case and without the dot, as isReleveFile() compares them.
constexpr std::array kSuffixes{"pdf", "png", "jpg", "jpeg", "tif", "tiff"};

} // namespace

QString releveFileFilter() {
    QStringList patterns;
    for (const char* suffix : kSuffixes)
        patterns << QStringLiteral("*.") + QLatin1String(suffix);
    return QStringLiteral("Relevés (%1)").arg(patterns.join(u' '));
}

bool isReleveFile(const QString& path) {
    // Only the part after the last dot counts: "releve.2.PDF" gives "pdf" and passes.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                       [&suffix](const char* known) { return suffix == QLatin1String(known); });
}

QStringList releveFilesOf(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls) {
        // Web addresses are dropped even when they end in ".pdf", having no local path to read.
        if (url.isLocalFile() && isReleveFile(url.toLocalFile()))
            files << url.toLocalFile();
    }
    return files;
}

QStringList chooseReleveFiles(QWidget* parent) {
    return QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Importer un relevé"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), releveFileFilter());
}

} // namespace ravelune::ui
