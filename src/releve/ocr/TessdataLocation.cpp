#include "releve/ocr/TessdataLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ravelune::releve::ocr {

namespace {

bool holdsFrench(const QString& folder) {
    return !folder.isEmpty() &&
           QFileInfo(QDir(folder).filePath(QStringLiteral("fra.traineddata"))).isReadable();
}

} // namespace

QString findFrenchTessdata() {
    QStringList candidates;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) {
        // Set, it is the only place looked at: a deliberate choice must not be overridden by a
        // system copy of another version.
        candidates << prefix << QDir(prefix).filePath(QStringLiteral("tessdata"));
    } else {
        candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
                   << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
                   << QStringLiteral("/usr/share/tessdata")
                   << QStringLiteral("/usr/local/share/tessdata");
    }
    for (const QString& folder : candidates)
        if (holdsFrench(folder))
            return QDir(folder).absolutePath();
    return {};
}

QString missingFrenchDataMessage() {
    return QStringLiteral("données de reconnaissance du français introuvables "
                          "(fra.traineddata, paquet tesseract-ocr-fra)");
}

} // namespace ravelune::releve::ocr
