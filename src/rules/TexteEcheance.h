#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace ravelune::rules::CrmControles {

struct JourMois {
    int jour = 1;
    int mois = 1;
};

// "JJ/MM" exactly once trimmed (two ASCII digits each, day 1-31, month 1-12); else nothing.
// The day is not checked against the month: 31/04 reads, and simply never falls on a date.
std::optional<JourMois> readEcheance(QStringView texte);

// A row's anniversary text together with its reading, done once when the row is read rather
// than for every claim the row is checked against.
class TexteEcheance {
public:
    TexteEcheance() = default;
    // Implicit, so that a row can be written with its plain text.
    TexteEcheance(QString texte) : m_texte(std::move(texte)), m_jourMois(readEcheance(m_texte)) {}

    const QString& texte() const { return m_texte; }
    const std::optional<JourMois>& jourMois() const { return m_jourMois; }

private:
    QString m_texte;
    std::optional<JourMois> m_jourMois;
};

} // namespace ravelune::rules::CrmControles
