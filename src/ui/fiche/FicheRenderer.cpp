/*
 * Lays the sheet out once, in the constructor, and keeps it ready to be painted any number of
 * times. The build methods read m_contenu, measure their text and call add(), which stores a
 * height and a drawer at the same index of two vectors. Once the pieces are complete, build()
 * gives them a page through paginate() and a top on that page, and paint() hands that top to the
 * drawer. Drawers capture `this`, which is why the renderer can be neither copied nor moved.
 */
#include "ui/fiche/FicheRenderer.h"

#include "store/PrivateFiles.h"
#include "ui/appearance/ColorMath.h"
#include "ui/fiche/FicheText.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace ravelune::ui::fiche {

// Members are initialised in the order the class declares them: m_palette reads m_tokens and
// m_fonts reads m_base, so those must stay declared first. build() needs them all and runs last.
FicheRenderer::FicheRenderer(Content contenu, const QFont& base)
    : m_contenu(std::move(contenu)), m_base(withoutLigatures(base)),
      m_tokens(resolveTokens(TokenInputs{})), m_palette(FrisePalette::of(m_tokens)),
      m_fonts(m_base) {
    build();
}

QFont FicheRenderer::police(int pixels, bool gras) const {
    // Pixel sizes follow the painter's scale, whatever the device's resolution.
    QFont font = m_base;
    font.setPixelSize(pixels);
    // Set in both cases, so that a bold base font does not make the regular text bold.
    font.setWeight(gras ? QFont::Bold : QFont::Normal);
    return font;
}

// The order of the calls is the order on the sheet. `hauteur` must cover what the drawer paints:
// nothing clips it, and an excess would run over the next piece.
void FicheRenderer::add(double hauteur, double espaceAvant, bool avecSuivant, Drawer dessin) {
    m_pieces.push_back({hauteur, espaceAvant, avecSuivant});
    m_dessins.push_back(std::move(dessin));
}

void FicheRenderer::build() {
    buildEntete();
    buildFrise();
    buildGroups();
    buildAvertissements();
    buildCommentaire();

    // Needs the complete list, since a chain is judged by the pieces that follow its head; a piece
    // added after this would have neither page nor top.
    m_pageDe = paginate(m_pieces, kHauteurUtile);
    m_hautDe.assign(m_pieces.size(), 0);
    double y = 0;
    int page = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pageDe[i] != page) {
            page = m_pageDe[i];
            y = 0;
        }
        // Same rule as in paginate(): the gap counts only below another piece. Heights of 100 and
        // 50 with a gap of 16 give tops 0 and 116, but the second has top 0 if it opens a page.
        if (y > 0)
            y += m_pieces[i].espaceAvant;
        m_hautDe[i] = y;
        y += m_pieces[i].hauteur;
    }
    // Page numbers never decrease along the pieces, so the last one is the highest; 2 there means
    // three pages.
    m_pages = m_pageDe.empty() ? 1 : m_pageDe.back() + 1;
}

void FicheRenderer::buildEntete() {
    const QFont titre = police(kTitrePx, true);
    const QFont fort = police(kFortPx, true);
    const QFont texte = police(kFortPx, false);
    const QFont petit = police(kPetitPx, false);
    const QString reference =
        QStringLiteral("Référence : ") + m_contenu.reference +
        (m_contenu.compagnie.isEmpty() ? QString() : QStringLiteral(" — ") + m_contenu.compagnie);
    const QString date = QStringLiteral("Date d'effet : ") + m_contenu.dateEffet;
    // Without any setting the joined text is empty and wrapText still returns one empty line, so a
    // blank row is reserved.
    const QStringList reglages =
        wrapText(petit, m_contenu.reglages.join(QStringLiteral(" · ")), kLargeur);
    const double hTitre = lineSpacing(titre) + 4;
    const double hLignes = 2 * lineSpacing(fort) + 2;
    const double hReglages = reglages.size() * lineSpacing(petit);
    // With spacings of 20, 12 and 10 and two lines of settings: 24 + 26 + 20 + 8 = 78, the closing
    // rule being drawn at 77. The drawer advances by these same measures, so a row added there
    // must be added here too.
    const double hauteur = hTitre + hLignes + hReglages + 8;
    add(hauteur, 0, false, [=, this](QPainter& p, double y) {
        const QColor encre = m_tokens[Token::Text];
        const QColor muet = m_tokens[Token::Muted];
        drawTextAt(p, titre, encre, 0, y, QString::fromUtf16(kTitre));
        drawTextRight(p, petit, muet, kLargeur, y + 2, m_contenu.edition);
        drawTextRight(p, petit, muet, kLargeur, y + 2 + lineSpacing(petit), m_contenu.programme);
        double h = y + hTitre;
        drawTextAt(p, fort, encre, 0, h, reference);
        h += lineSpacing(fort);
        drawTextAt(p, texte, encre, 0, h, date);
        // Advances by the bold font's spacing although the date is in the regular one, because
        // hLignes was measured that way.
        h += lineSpacing(fort) + 2;
        for (const QString& ligne : reglages) {
            drawTextAt(p, petit, muet, 0, h, ligne);
            h += lineSpacing(petit);
        }
        p.setPen(QPen(m_tokens[Token::Border], 0.8));
        p.drawLine(QPointF(0, y + hauteur - 1), QPointF(kLargeur, y + hauteur - 1));
    });
}

void FicheRenderer::titreSection(const QString& titre) {
    // Upper-cased as a text rather than by the font, so that the PDF's text reads the same.
    const QFont font = police(kSectionPx, true);
    const QString texte = titre.toUpper();
    const double hauteur = lineSpacing(font) + 4;
    // Chained to what follows, so a title is not left alone at the foot of a page. Callers return
    // before this call when their section is empty.
    add(hauteur, kEspaceSection, true, [=, this](QPainter& p, double y) {
        drawTextAt(p, font, m_tokens[Token::Accent], 0, y, texte);
    });
}

void FicheRenderer::paragraph(const QString& texte, const QFont& font, const QColor& couleur,
                              double retrait, double espaceAvant) {
    const QStringList lignes = wrapText(font, texte, kLargeur - retrait);
    const double pas = lineSpacing(font);
    bool premiere = true;
    for (const QString& ligne : lignes) {
        // One piece per line, none chained, so a long text runs on from page to page; only its
        // first line takes the gap above.
        add(pas, premiere ? espaceAvant : 0, false,
            [=](QPainter& p, double y) { drawTextAt(p, font, couleur, retrait, y, ligne); });
        premiere = false;
    }
}

void FicheRenderer::buildGroups() {
    if (m_contenu.groupes.empty())
        return;
    const QFont sousTitre = police(kFortPx, true);
    const QFont texte = police(kTextePx, false);
    const QFont entete = police(kPetitPx, true);
    const double pas = lineSpacing(texte) + 2;
    titreSection(m_contenu.moto ? QStringLiteral("Antécédents saisis — auto et moto")
                                : QStringLiteral("Antécédents saisis"));
    bool premier = true;
    for (const Groupe& groupe : m_contenu.groupes) {
        // Follows the section title in its chain, which goes on to the group's first row. The
        // capture by value copies the group, so the drawer does not depend on the loop's
        // reference.
        add(lineSpacing(sousTitre) + 3, premier ? 2 : 10, true, [=, this](QPainter& p, double y) {
            drawTextAt(p, sousTitre, m_tokens[Token::Text], 0, y, groupe.titre);
            p.setPen(QPen(m_tokens[Token::Border], 0.6));
            const double bas = y + lineSpacing(sousTitre) + 1;
            p.drawLine(QPointF(0, bas), QPointF(kLargeur, bas));
        });
        premier = false;
        for (const Valeur& v : groupe.valeurs) {
            add(pas, 0, false, [=, this](QPainter& p, double y) {
                drawTextAt(p, texte, m_tokens[Token::Muted], 0, y + 1, v.label);
                QColor encre = m_tokens[Token::Text];
                // A value without a level keeps the text colour and gets no mark; a level other
                // than Red is shown in amber.
                if (v.niveau)
                    encre =
                        m_tokens[*v.niveau == rules::VigilLevel::Red ? Token::Red : Token::Amber];
                drawTextAt(p, texte, encre, kColonneLabel, y + 1, v.valeur);
                if (v.niveau)
                    drawTextAt(p, texte, encre, kColonneLabel + textWidth(texte, v.valeur) + 8,
                               y + 1, QStringLiteral("⚠ ") + texteNiveau(*v.niveau));
            });
        }
        // Two different cases: a group that does not deal with claims shows nothing about them,
        // while one that does but has none says so.
        if (!groupe.avecSinistres)
            continue;
        if (groupe.sinistres.empty()) {
            add(pas, 2, false, [=, this](QPainter& p, double y) {
                drawTextAt(p, texte, m_tokens[Token::Muted], 0, y + 1,
                           QStringLiteral("Sinistres : aucun"));
            });
            continue;
        }
        add(pas, 4, true, [=, this](QPainter& p, double y) {
            const QColor muet = m_tokens[Token::Muted];
            drawTextAt(p, entete, muet, kColonnesSinistre[0], y + 2, QStringLiteral("Sinistre"));
            drawTextAt(p, entete, muet, kColonnesSinistre[1], y + 2, QStringLiteral("Date"));
            drawTextAt(p, entete, muet, kColonnesSinistre[2], y + 2, QStringLiteral("Resp."));
        });
        for (std::size_t n = 0; n < groupe.sinistres.size(); ++n) {
            const LigneSinistre& s = groupe.sinistres[n];
            // Every row but the last is chained. With three claims, the heading and rows carry
            // true, true, true, false: a chain of four that changes page whole when it fits on
            // one, and otherwise keeps its heading with the first row.
            add(pas, 0, n + 1 < groupe.sinistres.size(), [=, this](QPainter& p, double y) {
                // A claim to withdraw reads as on screen: its row red and struck through, its tag
                // red and not struck.
                const QColor encre = s.retire ? m_tokens[Token::Red] : m_tokens[Token::Text];
                p.setPen(QPen(m_tokens[Token::Border], 0.4));
                p.drawLine(QPointF(0, y), QPointF(kLargeur, y));
                // A copy for this row, so the strike-out does not reach the shared font.
                QFont cellule = texte;
                cellule.setStrikeOut(s.retire);
                drawTextAt(p, cellule, encre, kColonnesSinistre[0], y + 1, s.type);
                drawTextAt(p, cellule, encre, kColonnesSinistre[1], y + 1, s.date);
                drawTextAt(p, cellule, encre, kColonnesSinistre[2], y + 1, s.resp);
                if (s.retire)
                    drawTextAt(p, police(kPetitPx, true), m_tokens[Token::Red],
                               kColonnesSinistre[3], y + 2, QStringLiteral("à retirer"));
            });
        }
    }
}

void FicheRenderer::buildAvertissements() {
    if (m_contenu.avertissements.empty())
        return;
    const QFont fort = police(kTextePx, true);
    const QFont texte = police(kTextePx, false);
    titreSection(QStringLiteral("Avertissements CRM"));
    bool premier = true;
    for (const Avertissement& a : m_contenu.avertissements) {
        const QColor encre =
            m_tokens[a.niveau == rules::VigilLevel::Red ? Token::Red : Token::Amber];
        const QColor barre = encre;
        add(lineSpacing(fort) + 2, premier ? 2 : 10, true, [=](QPainter& p, double y) {
            // The bar is drawn in segments, one per piece, each as high as its piece. The lines
            // below are added without a gap so that the segments join, and a warning cut by a page
            // keeps its bar on both sides.
            p.fillRect(QRectF(0, y, kBarreAvertissement, lineSpacing(fort) + 2), barre);
            drawTextAt(p, fort, encre, kRetraitAvertissement, y,
                       a.champ + QStringLiteral(" — ") + a.niveauTexte);
        });
        premier = false;
        const double pas = lineSpacing(texte);
        const QStringList lignes = wrapText(texte, a.texte, kLargeur - kRetraitAvertissement);
        // There is at least one line, even for an empty text, so the heading chained above has its
        // own text to follow it. The last line ends the chain, which leaves the next warning free
        // to go to another page.
        for (qsizetype n = 0; n < lignes.size(); ++n) {
            const QString& ligne = lignes[n];
            // An empty line between two findings is half a line.
            const double hauteur = ligne.isEmpty() ? pas / 2 : pas;
            add(hauteur, 0, n + 1 < lignes.size(), [=, this](QPainter& p, double y) {
                p.fillRect(QRectF(0, y, kBarreAvertissement, hauteur), barre);
                drawTextAt(p, texte, m_tokens[Token::Text], kRetraitAvertissement, y, ligne);
            });
        }
    }
}

void FicheRenderer::buildCommentaire() {
    if (m_contenu.commentaire.isEmpty())
        return;
    titreSection(QStringLiteral("Commentaire"));
    // The title is chained to the first line only; the rest of the comment may continue on the
    // next page.
    paragraph(m_contenu.commentaire, police(kTextePx, false), m_tokens[Token::Text], 0, 2);
}

} // namespace ravelune::ui::fiche
