#pragma once

#include "ui/appearance/Tokens.h"
#include "ui/fiche/FicheContent.h"
#include "ui/timeline/FriseCanvas.h"
#include "ui/timeline/FrisePalette.h"

#include <QFont>
#include <QString>
#include <functional>
#include <span>
#include <vector>

class QPainter;
class QPrinter;

namespace ravelune::ui::fiche {

// The sheet's page, in points: A4 portrait and its margins.
inline constexpr double kLargeurPage = 595.28;
inline constexpr double kHauteurPage = 841.89;
inline constexpr double kMarge = 40;
inline constexpr double kPied = 22; // footer band inside the bottom margin

// A piece of the sheet that is never cut across two pages.
struct Piece {
    double hauteur = 0;
    double espaceAvant = 0;   // dropped at the top of a page
    bool avecSuivant = false; // kept on the page of the piece that follows
};

// The page of each piece, from 0: a piece that does not fit the rest of its page starts the next
// one. Pieces kept with the following ones form a chain (a title and its first row, a table, a
// warning) that starts a page whole when it fits on one; a longer chain is cut, its first piece
// staying with the second. A piece taller than a page gets a page of its own.
std::vector<int> paginate(std::span<const Piece> pieces, double hauteurPage);

// The sheet laid out on its pages: every piece measured at the page width, then drawn on any
// device whose painter counts in points from the paper's top-left corner. Colours are the light
// ones whatever the screen shows.
class FicheRenderer final {
    Q_DISABLE_COPY_MOVE(FicheRenderer)

public:
    explicit FicheRenderer(Content contenu, const QFont& base = QFont());

    int pages() const { return m_pages; }
    const std::vector<Piece>& pieces() const { return m_pieces; }
    // The page and top of each piece.
    const std::vector<int>& pageDe() const { return m_pageDe; }
    const std::vector<double>& pieceTops() const { return m_hautDe; }
    const Content& contenu() const { return m_contenu; }

    // Draws every page; `pageSuivante` is called between two pages.
    void paint(QPainter& painter, const std::function<void()>& pageSuivante) const;

private:
    using Drawer = std::function<void(QPainter&, double y)>;

    void add(double hauteur, double espaceAvant, bool avecSuivant, Drawer dessin);
    void build();
    void buildEntete();
    void buildFrise();
    void buildFriseTotals(const FriseBlock& bloc);
    void buildGroups();
    void buildAvertissements();
    void buildCommentaire();
    void titreSection(const QString& titre);
    void paragraph(const QString& texte, const QFont& font, const QColor& couleur, double retrait,
                   double espaceAvant);
    void paintFooter(QPainter& painter, int page) const;
    QFont police(int pixels, bool gras) const;

    Content m_contenu;
    QFont m_base;
    TokenSet m_tokens;
    FrisePalette m_palette;
    FriseFonts m_fonts;
    std::vector<Piece> m_pieces;
    std::vector<Drawer> m_dessins;
    std::vector<int> m_pageDe;
    std::vector<double> m_hautDe;
    int m_pages = 1;
};

// Writes the sheet as a PDF into a temporary file beside `chemin`, renamed into place once
// complete; false with the reason when it could not be written.
bool exportPdf(const FicheRenderer& rendu, const QString& chemin, QString* erreur = nullptr);

// Prints the sheet on A4 portrait paper.
void print(const FicheRenderer& rendu, QPrinter& printer);

} // namespace ravelune::ui::fiche
