/*
 * Runs the save and print dialogs for a case's analysis sheet. Both functions build the content
 * first, stop quietly if there is none, ask the user, and only then hand the content to a
 * renderer.
 */
#include "ui/fiche/FicheDialogs.h"

#include "session/WorkspaceRecord.h"
#include "ui/fiche/FicheContent.h"
#include "ui/fiche/FicheRenderer.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace ravelune::ui::fiche {

QString exportWithDialog(QWidget* parent, const store::WorkspaceRecord& ws,
                         const store::ConfigStore& config) {
    // Read once, so the date in the proposed file name and the printing time on the sheet come
    // from the same instant.
    const QDateTime maintenant = QDateTime::currentDateTime();
    std::optional<Content> contenu = buildFiche(ws, config, maintenant);
    if (!contenu)
        return {};
    const QString workspace = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString propose = QDir(workspace).filePath(nomFichierFiche(ws.ref, maintenant.date()));
    const QString chemin =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Exporter la fiche (PDF)"), propose,
                                     QStringLiteral("Document PDF (*.pdf)"));
    if (chemin.isEmpty())
        return {};
    QString erreur;
    const FicheRenderer rendu(std::move(*contenu));
    // An empty result means no error to the caller, so a failure without a reason needs a text of
    // its own.
    if (!exportPdf(rendu, chemin, &erreur))
        return erreur.isEmpty() ? QStringLiteral("write failed") : erreur;
    return {};
}

void printWithDialog(QWidget* parent, const store::WorkspaceRecord& ws,
                     const store::ConfigStore& config) {
    std::optional<Content> contenu = buildFiche(ws, config, QDateTime::currentDateTime());
    if (!contenu)
        return;
    // The dialog writes the user's choices into this printer, so the same object must go to
    // print().
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialogue(&printer, parent);
    dialogue.setWindowTitle(QStringLiteral("Imprimer la fiche"));
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const FicheRenderer rendu(std::move(*contenu));
    print(rendu, printer);
}

} // namespace ravelune::ui::fiche
