/*
 * Turns the words of a command line into connection settings and a role name, then uses them to
 * bring the schema up to date through the owner's connection. Reading stops at the first problem
 * and returns its text, with the struct perhaps partly filled; an empty text is the caller's sign
 * to go on. The two names are checked during reading because the second step hands them to the
 * schema code.
 */
#include "agency/ServerPreparation.h"

#include "agency/AgencyError.h"
#include "agency/PgConnection.h"
#include "agency/PgSchema.h"

#include <map>

namespace ravelune::agency {

QString readPreparation(const QStringList& arguments, ServerPreparation& preparation) {
    static const QStringList known = {
        QStringLiteral("--serveur"),  QStringLiteral("--port"),
        QStringLiteral("--base"),     QStringLiteral("--proprietaire"),
        QStringLiteral("--autorite"), QStringLiteral("--role-programme"),
        QStringLiteral("--schema")};
    std::map<QString, QString> values;
    // Words are taken in pairs: the inner ++i steps onto the value and the loop's own ++i onto the
    // next name, so "--port 5433 --base x" is read with i at 0, then 2. A value is taken as it
    // stands, even when it starts with "--", and a repeated option keeps its last value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (!known.contains(name))
            return QStringLiteral("option inconnue : %1").arg(name);
        if (i + 1 >= arguments.size())
            return QStringLiteral("valeur manquante après %1").arg(name);
        values[name] = arguments[++i];
    }
    for (const char* required :
         {"--serveur", "--base", "--proprietaire", "--autorite", "--role-programme"}) {
        // operator[] adds an empty entry for an option that was not given, so an absent value and
        // a blank one are refused alike. Trimming serves this test alone: the stored value keeps
        // its spaces.
        if (values[QLatin1String(required)].trimmed().isEmpty())
            return QStringLiteral("option obligatoire absente : %1").arg(QLatin1String(required));
    }
    AgencySettings& owner = preparation.owner;
    owner.host = values[QStringLiteral("--serveur")].toStdString();
    owner.database = values[QStringLiteral("--base")].toStdString();
    owner.user = values[QStringLiteral("--proprietaire")].toStdString();
    owner.authorityFile = values[QStringLiteral("--autorite")].toStdString();
    owner.workstation = "administration";
    // Creating the tables and their index takes longer than a workstation's statement.
    owner.statementTimeoutMs = 120'000;
    // Left out or empty, the port keeps the default of AgencySettings. "54x2" fails the
    // conversion; 0 and 70000 convert but fall outside the range.
    if (const QString port = values[QStringLiteral("--port")]; !port.isEmpty()) {
        bool isNumber = false;
        const int number = port.toInt(&isNumber);
        if (!isNumber || number < 1 || number > 65535)
            return QStringLiteral("le port est un nombre entre 1 et 65535");
        owner.port = number;
    }
    if (const QString schema = values[QStringLiteral("--schema")]; !schema.isEmpty())
        owner.schema = schema.toStdString();
    preparation.programRole = values[QStringLiteral("--role-programme")].toStdString();
    // Both names go into statements as names, never as values: only plain ones are taken.
    if (!pgSchema::isPlainName(owner.schema))
        return QStringLiteral("nom de schéma refusé : lettres minuscules, chiffres et _");
    if (!pgSchema::isPlainName(preparation.programRole))
        return QStringLiteral("nom de rôle refusé : lettres minuscules, chiffres et _");
    return {};
}

PreparationOutcome prepareServer(const ServerPreparation& preparation) {
    try {
        PgConnection owner(preparation.owner);
        // Read before migrating, since the old number could not be told afterwards.
        const int before = pgSchema::layoutVersion(owner);
        pgSchema::migrate(owner, preparation.programRole);
        const int after = pgSchema::layoutVersion(owner);
        const QString schema = QString::fromStdString(preparation.owner.schema);
        // migrate has been called in this case too, with the role's name; equal versions only
        // change the text.
        if (before == after)
            return {true, QStringLiteral("Les tables du schéma %1 sont déjà à jour (version %2).")
                              .arg(schema)
                              .arg(after)};
        return {true, QStringLiteral("Tables du schéma %1 mises à jour de la version %2 à la "
                                     "version %3 ; le rôle %4 peut lire et écrire leurs lignes.")
                          .arg(schema)
                          .arg(before)
                          .arg(after)
                          .arg(QString::fromStdString(preparation.programRole))};
    } catch (const AgencyError& error) {
        // Only an AgencyError becomes an outcome; another exception would reach the caller. The
        // connection is already destroyed when this runs.
        return {false, QString::fromUtf8(error.what())};
    }
}

} // namespace ravelune::agency
