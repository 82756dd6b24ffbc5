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

std::span<const FontChoice> fontChoices() {
    return kFontChoices;
}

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
        const int id = QFontDatabase::addApplicationFont(QLatin1String(kJakartaFontResource));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.constFirst();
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
