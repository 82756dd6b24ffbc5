#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// What a claim's responsibility text means for the coefficient and for its level.
namespace ravelune::rules::CrmControles {

// The percentage of a responsibility text: read like a coefficient once its first "%" is gone
// ("50 %" and "50,0" read 50). Nothing when no number starts it.
std::optional<double> readPourcentage(QStringView resp);

// A claim's responsibility text together with its reading, done once when the claim is read.
class TexteResp {
public:
    TexteResp() = default;
    // Implicit, so that a claim can be written with its plain text.
    TexteResp(QString texte) : m_texte(std::move(texte)), m_pourcentage(readPourcentage(m_texte)) {}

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

// A percentage read by readPourcentage: 50 -> 50 %; 100 -> 100 %; anything else (0, 25, none)
// raises nothing.
std::optional<FacteurResp> facteurDuPourcentage(const std::optional<double>& pourcentage);

enum class NiveauResp { Nulle, Partielle, Totale };

// No number or <= 0: "nulle"; >= 100: "totale"; otherwise "partielle".
NiveauResp niveauDuPourcentage(const std::optional<double>& pourcentage);

// "nulle", "partielle" or "totale".
QString texteNiveau(NiveauResp niveau);

} // namespace ravelune::rules::CrmControles
