/*
 * Picks one of three French sentences by the count of unreadable records.
 */
#include "ui/settings/BackupTexts.h"

namespace ravelune::ui {

QString exportedText(std::size_t unreadable) {
    if (unreadable == 0)
        return QStringLiteral("Sauvegarde exportée");
    // Noun, adjective and verb all agree with the count, so 1 needs its own sentence.
    if (unreadable == 1)
        return QStringLiteral(
            "Sauvegarde exportée : 1 enregistrement illisible n'a pas pu être copié");
    return QStringLiteral("Sauvegarde exportée : %1 enregistrements illisibles n'ont pas pu être "
                          "copiés")
        .arg(unreadable);
}

} // namespace ravelune::ui
