// The sheet put on pages: their order, their footer, and the sheet written as a PDF or printed.
#include "store/PrivateFiles.h"
#include "ui/fiche/FicheRenderer.h"
#include "ui/fiche/FicheText.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace ravelune::ui::fiche {

// Assigns pieces to pages, then paints those pages on a PDF or a printer. The renderer calls
// paginate() once while it is built; paint() later goes through the pages, draws the footer and
// calls the drawers of the pieces assigned to each. exportPdf() and print() differ only in their
// device: both set A4 without margins, scale the painter so that one unit is a point, and pass a
// callback that starts a new page.
std::vector<int> paginate(std::span<const Piece> pieces, double hauteurPage) {
    std::vector<int> pages(pieces.size(), 0);
    int page = 0;
    double y = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& m = pieces[i];
        // A chain that starts here goes whole to the next page when it fits on one; a longer
        // one is cut, but never right after its first piece.
        const bool debutChaine = i == 0 || !pieces[i - 1].avecSuivant;
        double chaine = m.espaceAvant + m.hauteur;
        for (std::size_t j = i; debutChaine && pieces[j].avecSuivant && j + 1 < pieces.size(); ++j)
            chaine += pieces[j + 1].espaceAvant + pieces[j + 1].hauteur;
        // On a page of 700, a chain of 300, 200 and 400 without gaps is too long at 900, so its
        // head asks for 300 + 200. At y = 250 that makes 750 and opens a page; the second piece
        // ends at 500, and the third, asking only for itself, goes to the page after.
        double besoin = m.espaceAvant + m.hauteur;
        if (debutChaine && m.avecSuivant && i + 1 < pieces.size())
            besoin += pieces[i + 1].espaceAvant + pieces[i + 1].hauteur;
        if (debutChaine && chaine <= hauteurPage)
            besoin = chaine;
        // On an empty page nothing moves, so a piece taller than the page stays there instead of
        // leaving a blank one before it.
        if (y > 0 && y + besoin > hauteurPage) {
            ++page;
            y = 0;
        }
        // FicheRenderer::build() repeats this sum to find the tops; the two must change together.
        y += (y > 0 ? m.espaceAvant : 0) + m.hauteur;
        pages[i] = page;
    }
    return pages;
}

void FicheRenderer::paintFooter(QPainter& painter, int page) const {
    const QFont font = police(kPiedPx, false);
    // 841.89 - 40 - 22 + 8 = 787.89. The pieces end at 779.89 at the latest unless one is taller
    // than a page, so the rule at 783.89 falls between them and the text.
    const double haut = kHauteurPage - kMarge - kPied + 8;
    const QColor muet = m_tokens[Token::Muted];
    painter.setPen(QPen(m_tokens[Token::Border], 0.6));
    painter.drawLine(QPointF(kMarge, haut - 4), QPointF(kMarge + kLargeur, haut - 4));
    drawTextAt(painter, font, muet, kMarge, haut,
               QString::fromUtf16(kTitre) + QStringLiteral(" — ") + m_contenu.reference +
                   QStringLiteral(" — ") + m_contenu.edition);
    drawTextRight(painter, font, muet, kMarge + kLargeur, haut,
                  QStringLiteral("Page ") + QString::number(page + 1) + QStringLiteral(" / ") +
                      QString::number(m_pages));
}

void FicheRenderer::paint(QPainter& painter, const std::function<void()>& pageSuivante) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int page = 0; page < m_pages; ++page) {
        if (page > 0)
            pageSuivante();
        paintFooter(painter, page);
        // The drawers count from the margin's corner, the footer from the paper's. Without the
        // restore, the second page would start at 80 instead of 40.
        painter.save();
        painter.translate(kMarge, kMarge);
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pageDe[i] == page)
                m_dessins[i](painter, m_hautDe[i]);
        }
        painter.restore();
    }
}

bool exportPdf(const FicheRenderer& rendu, const QString& chemin, QString* erreur) {
    store::PrivateSaveFile fichier(chemin);
    if (!fichier.open()) {
        if (erreur)
            *erreur = fichier.errorString();
        return false;
    }
    {
        // This block ends the painter, then the writer, before commit(), so the PDF is complete
        // when the file is put in place.
        QPdfWriter writer(&fichier.device());
        writer.setResolution(kResolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QString::fromUtf16(kTitre) + QStringLiteral(" — ") +
                        rendu.contenu().reference);
        writer.setCreator(rendu.contenu().programme);
        QPainter painter(&writer);
        // 1200 / 72 gives about 16.67 device units to a point, so the 40-point margin covers about
        // 667.
        painter.scale(kResolution / 72.0, kResolution / 72.0);
        rendu.paint(painter, [&writer] { writer.newPage(); });
    }
    if (!fichier.commit()) {
        if (erreur)
            *erreur = fichier.errorString();
        return false;
    }
    return true;
}

void print(const FicheRenderer& rendu, QPrinter& printer) {
    // Puts the origin at the paper's corner rather than at the printable area's, since paint()
    // adds the margins itself.
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QString::fromUtf16(kTitre) + QStringLiteral(" — ") +
                       rendu.contenu().reference);
    QPainter painter(&printer);
    const double echelle = printer.resolution() / 72.0;
    painter.scale(echelle, echelle);
    rendu.paint(painter, [&printer] { printer.newPage(); });
    // Ended here rather than at the function's close, so that the output file is finished before
    // its access is restricted.
    painter.end();
    // Printed to a file, the sheet is the client's data like an exported one.
    if (!printer.outputFileName().isEmpty())
        store::restrictToOwner(printer.outputFileName());
}

} // namespace ravelune::ui::fiche
