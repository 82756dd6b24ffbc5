#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

// What a claim's responsibility text means for the coefficient and for its colour.
namespace ravelune::rules::CrmControles {

// The percentage of a responsibility text: read like a coefficient once its first "%" is gone
// ("50 %" and "50,0" read 50). Nothing when no number starts it.
std::optional<double> lirePourcentage(QStringView resp);

// A claim's responsibility text together with its reading, done once when the claim is read.
class TexteResp {
public:
    TexteResp() = default;
    // Implicit, so that a claim can be written with its plain text.
    TexteResp(QString texte) : m_texte(std::move(texte)), m_pourcentage(lirePourcentage(m_texte)) {}

    const QString& texte() const { return m_texte; }
    const std::optional<double>& pourcentage() const { return m_pourcentage; }

private:
    QString m_texte;
    std::optional<double> m_pourcentage;
};

// How a responsibility raises the coefficient: only 50 % and 100 % do.
struct FacteurResp {
    QString resp;   // "50%" or "100%"
    double facteur; // 1.125 or 1.25
    friend bool operator==(const FacteurResp&, const FacteurResp&) = default;
};

// "50", "50%", "50,0", " 50 % " -> 50 %; "100%" -> 100 %; anything else (0, 25, empty) raises
// nothing.
std::optional<FacteurResp> facteurResp(QStringView resp);
// Same from a percentage already read.
std::optional<FacteurResp> facteurDuPourcentage(const std::optional<double>& pourcentage);

enum class NiveauResp { Nulle, Partielle, Totale };

// No number or <= 0: "nulle"; >= 100: "totale"; otherwise "partielle".
NiveauResp niveauResp(QStringView resp);
NiveauResp niveauDuPourcentage(const std::optional<double>& pourcentage);

// "nulle", "partielle" or "totale".
QString texteNiveau(NiveauResp niveau);

// Theme colour of each level, indexed by NiveauResp.
inline constexpr std::array<std::u16string_view, 3> NIVEAU_COULEURS{u"--green", u"--amber",
                                                                    u"--red"};

// A claim engages the driver unless no responsibility was retained.
bool estEngageant(QStringView resp);

} // namespace ravelune::rules::CrmControles
