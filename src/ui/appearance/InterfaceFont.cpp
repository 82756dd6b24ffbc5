#include "ui/appearance/InterfaceFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace ravelune::ui {

namespace {

constexpr FontChoice kFontChoices[] = {
    {kSystemFontKey, "Système (défaut)", "La police de l'appareil : aucun téléchargement"},
    {kJakartaFontKey, "Plus Jakarta Sans", "Sans-serif ronde, un peu plus large"},
};

} // namespace

bool isKnownFontKey(const QString& key) {
    for (const FontChoice& choice : kFontChoices) {
        if (key == QLatin1String(choice.key))
            return true;
    }
    return false;
}

QString registeredJakartaFamily() {
    // Loaded once per run: the font database keeps application fonts until the end.
    static const QString family = [] {
        QString regular;
        for (const int weight : kJakartaWeights) {
            const int id = QFontDatabase::addApplicationFont(
                QString::fromLatin1(kJakartaFontResourcePattern).arg(weight));
            // Each file also names a family of its own weight ("… Bold"); the shared family
            // comes first.
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (weight == QFont::Normal && !families.isEmpty())
                regular = families.constFirst();
        }
        return regular;
    }();
    return family;
}

QFont interfaceFont(const QString& key) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (key == QLatin1String(kJakartaFontKey)) {
        const QString family = registeredJakartaFamily();
        if (!family.isEmpty())
            font.setFamilies({family, font.family()});
    }
    font.setPixelSize(kBaseTextPixels);
    return font;
}

} // namespace ravelune::ui
