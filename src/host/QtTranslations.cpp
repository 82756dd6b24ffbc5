#include "host/QtTranslations.h"

#include "host/Logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ravelune::host {

bool installQtFrench(QCoreApplication& application) {
    // What Qt's dialogs take from the default locale (the print dialog's page units) follows the
    // language of their texts; the program's own formatting names its locale wherever it formats.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(&application);
    // The built-in copy first: the portable and Windows copies have no Qt folder beside them.
    const bool loaded =
        translator->load(QLatin1String(kQtFrenchName), QLatin1String(kQtFrenchDir)) ||
        translator->load(QLatin1String(kQtFrenchName),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        qCInfo(lcHost, "Qt's texts stay in English: %s not found", kQtFrenchName);
        return false;
    }
    return true;
}

} // namespace ravelune::host
