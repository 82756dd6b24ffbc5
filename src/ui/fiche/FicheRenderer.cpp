#include "ui/fiche/FicheRenderer.h"

#include "store/PrivateFiles.h"
#include "ui/appearance/ColorMath.h"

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

namespace {

constexpr double kLargeur = kLargeurPage - 2 * kMarge;
constexpr double kHauteurUtile = kHauteurPage - 2 * kMarge - kPied;
constexpr int kResolution = 1200;

// Sizes in points: the painter counts in points and the fonts in its units.
constexpr int kTitrePx = 17;
constexpr int kSectionPx = 10;
constexpr int kFortPx = 10;
constexpr int kTextePx = 9;
constexpr int kPetitPx = 8;
constexpr int kPiedPx = 7;

constexpr double kEspaceSection = 16;
constexpr double kEspaceBloc = 8;
constexpr double kColonneLabel = 130;
constexpr double kColonnesSinistre[] = {0, 150, 240, 300}; // type, date, resp., mark
constexpr double kRetraitAvertissement = 10;
constexpr double kBarreAvertissement = 3;
constexpr int kPlaquePx = 8;
constexpr int kBornesPx = 7;
constexpr double kOpaciteDuree = 0.75;

// The lines of a text wrapped at a width; an empty line of the text stays an empty line.
QStringList wrapText(const QFont& font, const QString& texte, double largeur) {
    QStringList lignes;
    for (const QString& paragraph : texte.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            lignes << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        // A word longer than the line (a pasted address) is cut rather than drawn past the edge.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine ligne = layout.createLine(); ligne.isValid(); ligne = layout.createLine()) {
            ligne.setLineWidth(largeur);
            lignes << paragraph.mid(ligne.textStart(), ligne.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lignes;
}

double interligne(const QFont& font) {
    return QFontMetricsF(font).lineSpacing();
}

void texteA(QPainter& painter, const QFont& font, const QColor& couleur, double x, double haut,
            const QString& texte) {
    painter.setFont(font);
    painter.setPen(couleur);
    painter.drawText(QPointF(x, haut + QFontMetricsF(font).ascent()), texte);
}

void texteADroite(QPainter& painter, const QFont& font, const QColor& couleur, double droite,
                  double haut, const QString& texte) {
    texteA(painter, font, couleur, droite - QFontMetricsF(font).horizontalAdvance(texte), haut,
           texte);
}

// No ligatures: the PDF's text, copied or searched, holds the letters as typed.
QFont sansLigatures(QFont font) {
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double largeurTexte(const QFont& font, const QString& texte) {
    return QFontMetricsF(font).horizontalAdvance(texte);
}

} // namespace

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
        double besoin = m.espaceAvant + m.hauteur;
        if (debutChaine && m.avecSuivant && i + 1 < pieces.size())
            besoin += pieces[i + 1].espaceAvant + pieces[i + 1].hauteur;
        if (debutChaine && chaine <= hauteurPage)
            besoin = chaine;
        if (y > 0 && y + besoin > hauteurPage) {
            ++page;
            y = 0;
        }
        y += (y > 0 ? m.espaceAvant : 0) + m.hauteur;
        pages[i] = page;
    }
    return pages;
}

FicheRenderer::FicheRenderer(Content contenu, const QFont& base)
    : m_contenu(std::move(contenu)), m_base(sansLigatures(base)),
      m_tokens(resolveTokens(TokenInputs{})), m_palette(FrisePalette::of(m_tokens)),
      m_fonts(m_base) {
    build();
}

QFont FicheRenderer::police(int pixels, bool gras) const {
    // Pixel sizes follow the painter's scale, whatever the device's resolution.
    QFont font = m_base;
    font.setPixelSize(pixels);
    font.setWeight(gras ? QFont::Bold : QFont::Normal);
    return font;
}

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

    m_pageDe = paginate(m_pieces, kHauteurUtile);
    m_hautDe.assign(m_pieces.size(), 0);
    double y = 0;
    int page = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pageDe[i] != page) {
            page = m_pageDe[i];
            y = 0;
        }
        if (y > 0)
            y += m_pieces[i].espaceAvant;
        m_hautDe[i] = y;
        y += m_pieces[i].hauteur;
    }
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
    const QStringList reglages =
        wrapText(petit, m_contenu.reglages.join(QStringLiteral(" · ")), kLargeur);
    const double hTitre = interligne(titre) + 4;
    const double hLignes = 2 * interligne(fort) + 2;
    const double hReglages = reglages.size() * interligne(petit);
    const double hauteur = hTitre + hLignes + hReglages + 8;
    add(hauteur, 0, false, [=, this](QPainter& p, double y) {
        const QColor encre = m_tokens[Token::Text];
        const QColor muet = m_tokens[Token::Muted];
        texteA(p, titre, encre, 0, y, QString::fromUtf16(kTitre));
        texteADroite(p, petit, muet, kLargeur, y + 2, m_contenu.edition);
        texteADroite(p, petit, muet, kLargeur, y + 2 + interligne(petit), m_contenu.programme);
        double h = y + hTitre;
        texteA(p, fort, encre, 0, h, reference);
        h += interligne(fort);
        texteA(p, texte, encre, 0, h, date);
        h += interligne(fort) + 2;
        for (const QString& ligne : reglages) {
            texteA(p, petit, muet, 0, h, ligne);
            h += interligne(petit);
        }
        p.setPen(QPen(m_tokens[Token::Border], 0.8));
        p.drawLine(QPointF(0, y + hauteur - 1), QPointF(kLargeur, y + hauteur - 1));
    });
}

void FicheRenderer::titreSection(const QString& titre) {
    // Upper-cased as a text rather than by the font, so that the PDF's text reads the same.
    const QFont font = police(kSectionPx, true);
    const QString texte = titre.toUpper();
    const double hauteur = interligne(font) + 4;
    add(hauteur, kEspaceSection, true, [=, this](QPainter& p, double y) {
        texteA(p, font, m_tokens[Token::Accent], 0, y, texte);
    });
}

void FicheRenderer::paragraph(const QString& texte, const QFont& font, const QColor& couleur,
                              double retrait, double espaceAvant) {
    const QStringList lignes = wrapText(font, texte, kLargeur - retrait);
    const double pas = interligne(font);
    bool premiere = true;
    for (const QString& ligne : lignes) {
        add(pas, premiere ? espaceAvant : 0, false,
            [=](QPainter& p, double y) { texteA(p, font, couleur, retrait, y, ligne); });
        premiere = false;
    }
}

void FicheRenderer::buildFrise() {
    const QFont plaque = police(kPlaquePx, true);
    const QFont bornes = police(kBornesPx, true);
    const QFont texte = police(kTextePx, false);
    const QFont fort = police(kFortPx, true);
    const QFont petit = police(kPetitPx, false);
    const int largeur = static_cast<int>(kLargeur);
    for (const FriseBlock& bloc : m_contenu.blocs) {
        titreSection(bloc.titre);
        for (std::size_t i = 0; i < bloc.bandes.size(); ++i) {
            const Bande& bande = bloc.bandes[i];
            const FriseInputs& in = bande.inputs;
            const frise::LayoutInputs entrees{*in.dateEffet,  in.totalMonths, in.filterType,
                                              in.immatFilter, in.periodes,    in.sinistres};
            const frise::Drawing d = frise::layOut(entrees, m_fonts.measure(), largeur);
            const bool derniere = i + 1 == bloc.bandes.size();
            const double hPlaque = bande.plaque.isEmpty() ? 0 : interligne(plaque) + 2;
            const double hBornes = derniere ? interligne(bornes) : 0;
            const QColor couleur = in.barColor;
            add(hPlaque + d.H + hBornes, i == 0 ? 2 : kEspaceBloc, false,
                [=, this, &bloc](QPainter& p, double y) {
                    if (!bande.plaque.isEmpty())
                        texteA(p, plaque, couleur, frise::kMarge, y,
                               QStringLiteral("● ") + bande.plaque);
                    p.save();
                    p.translate(0, y + hPlaque);
                    paintFrise(p, d, m_palette, m_fonts, couleur, 1);
                    p.restore();
                    if (derniere) {
                        const double h = y + hPlaque + d.H - 2;
                        const QColor muet = m_tokens[Token::Muted];
                        texteA(p, bornes, muet, frise::kMarge, h, bloc.debut);
                        texteADroite(p, bornes, muet, largeur - frise::kMarge, h, bloc.fin);
                    }
                });
        }

        // Totals: coverage, interruption, gaps, bonus loss.
        const frise::TotalFigures& t = bloc.figures;
        const QString prefixeCouverture = QStringLiteral("Couverture : ");
        const QString prefixeInterruption = QStringLiteral("Interruption : ");
        add(interligne(fort) * 2 + 2, kEspaceBloc, false, [=, this, &bloc](QPainter& p, double y) {
            const QColor muet = m_tokens[Token::Muted];
            double x = 0;
            texteA(p, texte, muet, x, y + 1, prefixeCouverture);
            x += largeurTexte(texte, prefixeCouverture);
            const QString valeur = bloc.couverture.mid(prefixeCouverture.size());
            texteA(p, fort, m_tokens[Token::Accent], x, y, valeur);
            const double h = y + interligne(fort) + 2;
            texteA(p, texte, muet, 0, h + 1, prefixeInterruption);
            texteA(p, fort, m_tokens[t.manquants > 0 ? Token::Amber : Token::Green],
                   largeurTexte(texte, prefixeInterruption), h,
                   bloc.interruption.mid(prefixeInterruption.size()));
        });
        if (!t.badges.empty()) {
            add(interligne(petit), 4, true, [=, this](QPainter& p, double y) {
                texteA(p, petit, m_tokens[Token::Muted], 0, y, QStringLiteral("Trous :"));
            });
            for (std::size_t b = 0; b < t.badges.size(); ++b) {
                const frise::Badge badge = t.badges[b];
                add(interligne(texte), 0, false, [=, this](QPainter& p, double y) {
                    const QColor encre = m_tokens[badge.finale ? Token::Red : Token::Amber];
                    const QString dates = QStringLiteral("• ") + badge.dates + u' ';
                    texteA(p, texte, encre, 10, y, dates);
                    texteA(p, texte, colors::withAlpha(encre, kOpaciteDuree),
                           10 + largeurTexte(texte, dates), y, u'(' + badge.duree + u')');
                });
            }
        }
        if (t.perteBonus && !t.alerte.isEmpty()) {
            const QStringList lignes = wrapText(texte, t.alerte, kLargeur - 16);
            const double hauteur = lignes.size() * interligne(texte) + 10;
            add(hauteur, 6, false, [=, this](QPainter& p, double y) {
                p.setPen(QPen(m_tokens[Token::Red], 0.8));
                p.setBrush(m_tokens[Token::RedBg]);
                p.drawRoundedRect(QRectF(0, y, kLargeur, hauteur), 4, 4);
                double h = y + 5;
                for (const QString& ligne : lignes) {
                    texteA(p, texte, m_tokens[Token::Red], 8, h, ligne);
                    h += interligne(texte);
                }
            });
        }
    }
}

void FicheRenderer::buildGroups() {
    if (m_contenu.groupes.empty())
        return;
    const QFont sousTitre = police(kFortPx, true);
    const QFont texte = police(kTextePx, false);
    const QFont entete = police(kPetitPx, true);
    const double pas = interligne(texte) + 2;
    titreSection(m_contenu.moto ? QStringLiteral("Antécédents saisis — auto et moto")
                                : QStringLiteral("Antécédents saisis"));
    bool premier = true;
    for (const Groupe& groupe : m_contenu.groupes) {
        add(interligne(sousTitre) + 3, premier ? 2 : 10, true, [=, this](QPainter& p, double y) {
            texteA(p, sousTitre, m_tokens[Token::Text], 0, y, groupe.titre);
            p.setPen(QPen(m_tokens[Token::Border], 0.6));
            const double bas = y + interligne(sousTitre) + 1;
            p.drawLine(QPointF(0, bas), QPointF(kLargeur, bas));
        });
        premier = false;
        for (const Valeur& v : groupe.valeurs) {
            add(pas, 0, false, [=, this](QPainter& p, double y) {
                texteA(p, texte, m_tokens[Token::Muted], 0, y + 1, v.label);
                QColor encre = m_tokens[Token::Text];
                if (v.niveau)
                    encre =
                        m_tokens[*v.niveau == rules::VigilLevel::Red ? Token::Red : Token::Amber];
                texteA(p, texte, encre, kColonneLabel, y + 1, v.valeur);
                if (v.niveau)
                    texteA(p, texte, encre, kColonneLabel + largeurTexte(texte, v.valeur) + 8,
                           y + 1, QStringLiteral("⚠ ") + texteNiveau(*v.niveau));
            });
        }
        if (!groupe.avecSinistres)
            continue;
        if (groupe.sinistres.empty()) {
            add(pas, 2, false, [=, this](QPainter& p, double y) {
                texteA(p, texte, m_tokens[Token::Muted], 0, y + 1,
                       QStringLiteral("Sinistres : aucun"));
            });
            continue;
        }
        add(pas, 4, true, [=, this](QPainter& p, double y) {
            const QColor muet = m_tokens[Token::Muted];
            texteA(p, entete, muet, kColonnesSinistre[0], y + 2, QStringLiteral("Sinistre"));
            texteA(p, entete, muet, kColonnesSinistre[1], y + 2, QStringLiteral("Date"));
            texteA(p, entete, muet, kColonnesSinistre[2], y + 2, QStringLiteral("Resp."));
        });
        for (std::size_t n = 0; n < groupe.sinistres.size(); ++n) {
            const LigneSinistre& s = groupe.sinistres[n];
            add(pas, 0, n + 1 < groupe.sinistres.size(), [=, this](QPainter& p, double y) {
                // A claim to withdraw reads as on screen: its row red and struck through, its tag
                // red and not struck.
                const QColor encre = s.retire ? m_tokens[Token::Red] : m_tokens[Token::Text];
                p.setPen(QPen(m_tokens[Token::Border], 0.4));
                p.drawLine(QPointF(0, y), QPointF(kLargeur, y));
                QFont cellule = texte;
                cellule.setStrikeOut(s.retire);
                texteA(p, cellule, encre, kColonnesSinistre[0], y + 1, s.type);
                texteA(p, cellule, encre, kColonnesSinistre[1], y + 1, s.date);
                texteA(p, cellule, encre, kColonnesSinistre[2], y + 1, s.resp);
                if (s.retire)
                    texteA(p, police(kPetitPx, true), m_tokens[Token::Red], kColonnesSinistre[3],
                           y + 2, QStringLiteral("à retirer"));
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
        add(interligne(fort) + 2, premier ? 2 : 10, true, [=](QPainter& p, double y) {
            p.fillRect(QRectF(0, y, kBarreAvertissement, interligne(fort) + 2), barre);
            texteA(p, fort, encre, kRetraitAvertissement, y,
                   a.champ + QStringLiteral(" — ") + a.niveauTexte);
        });
        premier = false;
        const double pas = interligne(texte);
        const QStringList lignes = wrapText(texte, a.texte, kLargeur - kRetraitAvertissement);
        for (qsizetype n = 0; n < lignes.size(); ++n) {
            const QString& ligne = lignes[n];
            // An empty line between two findings is half a line.
            const double hauteur = ligne.isEmpty() ? pas / 2 : pas;
            add(hauteur, 0, n + 1 < lignes.size(), [=, this](QPainter& p, double y) {
                p.fillRect(QRectF(0, y, kBarreAvertissement, hauteur), barre);
                texteA(p, texte, m_tokens[Token::Text], kRetraitAvertissement, y, ligne);
            });
        }
    }
}

void FicheRenderer::buildCommentaire() {
    if (m_contenu.commentaire.isEmpty())
        return;
    titreSection(QStringLiteral("Commentaire"));
    paragraph(m_contenu.commentaire, police(kTextePx, false), m_tokens[Token::Text], 0, 2);
}

void FicheRenderer::paintFooter(QPainter& painter, int page) const {
    const QFont font = police(kPiedPx, false);
    const double haut = kHauteurPage - kMarge - kPied + 8;
    const QColor muet = m_tokens[Token::Muted];
    painter.setPen(QPen(m_tokens[Token::Border], 0.6));
    painter.drawLine(QPointF(kMarge, haut - 4), QPointF(kMarge + kLargeur, haut - 4));
    texteA(painter, font, muet, kMarge, haut,
           QString::fromUtf16(kTitre) + QStringLiteral(" — ") + m_contenu.reference +
               QStringLiteral(" — ") + m_contenu.edition);
    texteADroite(painter, font, muet, kMarge + kLargeur, haut,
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
        QPdfWriter writer(&fichier.device());
        writer.setResolution(kResolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QString::fromUtf16(kTitre) + QStringLiteral(" — ") +
                        rendu.contenu().reference);
        writer.setCreator(rendu.contenu().programme);
        QPainter painter(&writer);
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
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QString::fromUtf16(kTitre) + QStringLiteral(" — ") +
                       rendu.contenu().reference);
    QPainter painter(&printer);
    const double echelle = printer.resolution() / 72.0;
    painter.scale(echelle, echelle);
    rendu.paint(painter, [&printer] { printer.newPage(); });
    painter.end();
    // Printed to a file, the sheet is the client's data like an exported one.
    if (!printer.outputFileName().isEmpty())
        store::restrictToOwner(printer.outputFileName());
}

} // namespace ravelune::ui::fiche
