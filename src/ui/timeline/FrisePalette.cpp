/*
 * Turns the tokens in force into the full set of colours of a timeline strip. The faint inks come
 * from two constant tables, one for light mode and one for dark, while accent, green, amber and
 * red are read from the tokens. Tables, conversion and palette are matched by position alone, so a
 * colour is added or moved at the same rank in each of them.
 */
#include "ui/timeline/FrisePalette.h"

#include "ui/appearance/Tokens.h"

namespace ravelune::ui {

namespace {

// Packs an opacity from 0 to 1 into 8 bits, rounding to the nearest step: 0.07 gives 17.85 + 0.5,
// cut to 18.
constexpr QRgb rgba(int r, int g, int b, double a) {
    return qRgba(r, g, b, static_cast<int>(a * 255 + 0.5));
}

// The members share one type, so the compiler accepts two values swapped in a table below.
struct Encres {
    QRgb piste, graduation, graduationAnnee, annee, connecteurDate, date, echeance,
        connecteurEcheance, connecteurLabel, label, pointFond, pointBord, halo, debutFenetre;
};

constexpr Encres kClair{rgba(0, 0, 0, 0.07),
                        rgba(0, 0, 0, 0.07),
                        rgba(0, 0, 0, 0.2),
                        rgba(0, 0, 0, 0.32),
                        rgba(0, 0, 0, 0.13),
                        rgba(17, 24, 39, 0.35),
                        rgba(180, 83, 9, 0.85),
                        rgba(180, 83, 9, 0.25),
                        rgba(0, 0, 0, 0.18),
                        rgba(17, 24, 39, 0.82),
                        0xffffffff,
                        0xff059669,
                        rgba(255, 255, 255, 0.9),
                        rgba(17, 24, 39, 0.28)};

constexpr Encres kSombre{rgba(255, 255, 255, 0.14),
                         rgba(255, 255, 255, 0.18),
                         rgba(255, 255, 255, 0.5),
                         rgba(255, 255, 255, 0.70),
                         rgba(255, 255, 255, 0.20),
                         rgba(255, 255, 255, 0.45),
                         rgba(251, 191, 36, 0.9),
                         rgba(251, 191, 36, 0.3),
                         rgba(255, 255, 255, 0.25),
                         rgba(255, 255, 255, 0.88),
                         0xffffffff,
                         0xff065f46,
                         rgba(19, 23, 31, 0.85),
                         rgba(255, 255, 255, 0.38)};

} // namespace

FrisePalette FrisePalette::of(const TokenSet& tokens) {
    const Encres& e = tokens.isDark() ? kSombre : kClair;
    // fromRgba keeps the alpha byte; building a QColor straight from the QRgb would drop it and
    // make the faint inks opaque.
    const auto c = [](QRgb v) { return QColor::fromRgba(v); };
    return {c(e.piste),
            c(e.graduation),
            c(e.graduationAnnee),
            c(e.annee),
            c(e.connecteurDate),
            c(e.date),
            c(e.echeance),
            c(e.connecteurEcheance),
            c(e.connecteurLabel),
            c(e.label),
            c(e.pointFond),
            c(e.pointBord),
            c(e.halo),
            c(e.debutFenetre),
            tokens[Token::Accent],
            tokens[Token::Green],
            tokens[Token::Amber],
            tokens[Token::Red],
            tokens.isDark()};
}

} // namespace ravelune::ui
