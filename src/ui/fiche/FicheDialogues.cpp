/*
 * Takes a case's analysis sheet from its record to a PDF file or a printer, with a dialog in
 * between. The sheet is composed before the dialog opens, so it holds the case as it stood at that
 * moment.
 */
#include "ui/fiche/FicheDialogues.h"

#include "session/WorkspaceRecord.h"
#include "ui/fiche/FicheContenu.h"
#include "ui/fiche/FicheRendu.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace ravelune::ui::fiche {

QString exporterAvecDialogue(QWidget* parent, const store::WorkspaceRecord& ws,
                             const store::ConfigStore& config) {
    const QDateTime maintenant = QDateTime::currentDateTime();
    std::optional<Contenu> contenu = construireFiche(ws, config, maintenant);
    // Without content no dialog opens, and the empty result looks the same to the caller as a
    // cancel or a successful export.
    if (!contenu)
        return {};
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString propose = QDir(dossier).filePath(nomFichierFiche(ws.ref, maintenant.date()));
    const QString chemin =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Exporter la fiche (PDF)"), propose,
                                     QStringLiteral("Document PDF (*.pdf)"));
    if (chemin.isEmpty())
        return {};
    QString erreur;
    // The content is moved into the renderer, so `contenu` must not be read after this.
    const FicheRendu rendu(std::move(*contenu));
    if (!exporterPdf(rendu, chemin, &erreur))
        return erreur.isEmpty() ? QStringLiteral("write failed") : erreur;
    return {};
}

void imprimerAvecDialogue(QWidget* parent, const store::WorkspaceRecord& ws,
                          const store::ConfigStore& config) {
    std::optional<Contenu> contenu = construireFiche(ws, config, QDateTime::currentDateTime());
    if (!contenu)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialogue(&printer, parent);
    dialogue.setWindowTitle(QStringLiteral("Imprimer la fiche"));
    // Nothing is rendered before the user accepts; from then on `printer` carries the settings
    // chosen in the dialog.
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const FicheRendu rendu(std::move(*contenu));
    imprimer(rendu, printer);
}

} // namespace ravelune::ui::fiche
