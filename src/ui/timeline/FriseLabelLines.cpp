#include "ui/timeline/FriseLayout.h"

// The cutting of a period label into lines, apart from the rest of the strip's layout.
namespace ravelune::ui::frise {

namespace {

// The no-break spaces hold their words together ("10 %", "Mutuelle de Poitiers"); every other
// Unicode white space, the thin one included, is a place to go to the next line.
bool insecable(QChar c) {
    return c == u'\u00a0' || c == u'\u202f' || c == u'\u2007';
}

// The pieces of a label that stay on one line when they fit: split at breaking white space,
// runs of it counting once, white space at either end of a piece dropped.
QStringList pieces(const QString& texte) {
    QStringList trouves;
    QString morceau;
    const auto keep = [&] {
        if (const QString net = morceau.trimmed(); !net.isEmpty())
            trouves << net;
        morceau.clear();
    };
    for (const QChar c : texte) {
        if (c.isSpace() && !insecable(c))
            keep();
        else
            morceau += c;
    }
    keep();
    return trouves;
}

} // namespace

QStringList cutLines(const QString& texte, const std::function<double(const QString&)>& measure) {
    const QStringList mots = pieces(texte);
    QStringList lignes;
    QString courante;
    for (const QString& mot : mots) {
        if (courante.isEmpty()) {
            courante = mot;
        } else {
            const QString essai = courante + u' ' + mot;
            if (measure(essai) <= kLargeurLigne) {
                courante = essai;
            } else {
                lignes << courante;
                courante = mot;
            }
        }
        // A piece wider than a line is broken at its last no-break space that leaves a first
        // line that fits, rather than inside a word; a single word that wide, inside.
        while (courante.size() > 1 && measure(courante) > kLargeurLigne) {
            qsizetype n = courante.size() - 1;
            while (n > 1 && measure(courante.left(n)) > kLargeurLigne)
                --n;
            qsizetype espace = n;
            while (espace > 0 && !insecable(courante.at(espace)))
                --espace;
            if (espace > 0) {
                lignes << courante.left(espace).trimmed();
                courante = courante.mid(espace + 1).trimmed();
            } else {
                lignes << courante.left(n);
                courante = courante.mid(n);
            }
        }
    }
    if (!courante.isEmpty())
        lignes << courante;
    if (lignes.size() <= kLignesMax)
        return lignes;
    lignes.resize(kLignesMax);
    QString& derniere = lignes.last();
    while (derniere.size() > 1 && measure(derniere + kEllipse) > kLargeurLigne)
        derniere.chop(1);
    derniere += kEllipse;
    return lignes;
}

} // namespace ravelune::ui::frise
