#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace ravelune::store {

// Where the reader found a value: the page (from 1), the box in points, the printed text and how
// sure it is (0 to 1; none when the reader did not say).
struct ReleveSource {
    int page = 0;
    QRectF box;
    QString text;
    std::optional<double> confidence;
};

// A period of cover as the reader gives it: dates "JJ/MM/AAAA", anniversary "JJ/MM".
struct RelevePeriode {
    QString type; // "auto" or "moto"
    QString debut;
    QString fin;
    QString echeance;
    QString immat;
    QString indicatif;
};

struct ReleveSinistre {
    QString type;
    QString date;
    QString resp; // "100 %", "50%", "0"... as given; empty when none
};

// One statement read by the reader command, in the case's vocabulary. A member the reader did
// not read is empty. `ok` false: `error` says why in French and nothing else is set.
struct ReleveLu {
    QString file;
    bool ok = false;
    QString error;
    std::vector<RelevePeriode> periodes;
    // Form values by the reader's key (`nom_souscripteur`, `crm_declare`, `date_releve`...).
    std::map<QString, QString> corrections;
    std::vector<ReleveSinistre> sinistres;
    // By path: "corrections.crm_declare", "periodes.0.debut", "sinistres_saisis.1.date".
    std::map<QString, ReleveSource> sources;
    // The PNG picture of the page around a value, by the same paths.
    std::map<QString, QByteArray> crops;

    QString correction(const QString& key) const;
    const ReleveSource* source(const QString& path) const;
};

// One line the reader printed, or nothing when it is not a JSON object telling `ok`. The line
// comes from a process that read an untrusted file: members of the wrong type are left out, and
// the nesting is bounded like every text read from elsewhere.
std::optional<ReleveLu> readReleveLine(const QByteArray& line);

} // namespace ravelune::store

Q_DECLARE_METATYPE(ravelune::store::ReleveLu)
