/*
 * Puts stored records into the French wording of the versions list. One path extracts a record's
 * main facts and then formats them; the other compares two records part by part and joins the
 * labels of what differs. Both read the JSON through small helpers that turn anything missing or
 * mistyped into an empty value, so the code above them needs few checks of its own.
 */
#include "store/VersionSummary.h"

#include "rules/CorrectionsCles.h"
#include "rules/LectureTexte.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace ravelune::store::versionSummary {
namespace {

namespace k = rules::correctionKeys;
namespace p = rules::periodes;

// Ties a key of the corrections object to the label shown for it. Several keys share a label, such
// as the two "Usage" fields, and changesText then shows it once.
struct FieldLabel {
    const char* key;
    const char16_t* label;
};

// The history fields in the order of the forms, with the labels they show.
constexpr std::array kFields{
    FieldLabel{k::immatriculation, u"Immatriculation"},
    FieldLabel{k::dateImmatriculation, u"1ère MEC"},
    FieldLabel{k::nomCg, u"Nom carte grise"},
    FieldLabel{k::modeFinancement, u"Financement"},
    FieldLabel{k::puissanceFiscale, u"Puissance fisc."},
    FieldLabel{k::usageVehicule, u"Usage"},
    FieldLabel{k::categorieVehicule, u"Catégorie"},
    FieldLabel{k::cylindree, u"Cylindrée"},
    FieldLabel{k::dateAcquisition, u"Date d'acq."},
    FieldLabel{k::usage2roues, u"Usage"},
    FieldLabel{k::nomSouscripteur, u"Nom"},
    FieldLabel{k::dateNaissance, u"Naissance"},
    FieldLabel{k::datePermis, u"Permis"},
    FieldLabel{k::datePermisAuto, u"Permis auto"},
    FieldLabel{k::datePermisMoto, u"Permis moto"},
    FieldLabel{k::typePermis, u"Type de permis"},
    FieldLabel{k::typePermisMoto, u"Type de permis"},
    FieldLabel{k::originePermis, u"Origine permis"},
    FieldLabel{k::originePermisMoto, u"Origine permis"},
    FieldLabel{k::dateNonAssurance, u"PAD"},
    FieldLabel{k::dateNonAssuranceMoto, u"PAD moto"},
    FieldLabel{k::crmDeclare, u"CRM"},
    FieldLabel{k::crmDeclareMoto, u"CRM moto"},
    FieldLabel{k::resiliation, u"Résiliation"},
};

// Returns a reference to a lasting null when there is nothing to find, so calls can be chained
// through missing levels. Otherwise the reference points into `object`, which must outlive it:
// never pass a temporary.
const Json& member(const Json& object, const char* name) {
    static const Json kNone;
    if (!object.is_object())
        return kNone;
    const auto it = object.find(name);
    return it == object.end() ? kNone : *it;
}

const Json& dataOf(const Json& record) {
    return member(record, "data");
}

// A missing field and an empty string compare equal once read here, so a field that goes from
// absent to "" is not a change.
QString text(const Json& value) {
    return value.is_string() ? rules::lecture::depuisUtf8(value.get_ref<const std::string&>())
                             : QString();
}

// Past the end of the list, or in place of an entry that is no object, the default row stands in.
// A row present on one side only is therefore compared with a blank one, and adding a blank row
// changes nothing.
const Json& rowAt(const Json& rows, std::size_t index) {
    static const Json kEmptyRow = p::ligneParDefaut();
    return rows.is_array() && index < rows.size() && rows[index].is_object() ? rows[index]
                                                                             : kEmptyRow;
}

// Looks only at the fields named here; whatever else a row carries is ignored.
bool sameRow(const Json& a, const Json& b) {
    for (const char* field : {p::TYPE, p::DEBUT, p::FIN, p::INDICATIF, p::ECHEANCE, p::IMMAT}) {
        // A row's type shows only once the row has content.
        if (field == p::TYPE ? p::estMoto(a) != p::estMoto(b)
                             : p::champ(a, field) != p::champ(b, field))
            return false;
    }
    return true;
}

// The type is checked first because size() also answers for other JSON values: an object gives its
// member count, a string gives 1.
std::size_t sizeOf(const Json& list) {
    return list.is_array() ? list.size() : 0;
}

// Rows are matched by position, not by content. Removing the first of three distinct filled rows
// A, B, C compares A with B, B with C and C with a blank row, which counts 3.
int differingRows(const Json& older, const Json& newer) {
    int count = 0;
    for (std::size_t i = 0; i < std::max(sizeOf(older), sizeOf(newer)); ++i)
        count += sameRow(rowAt(older, i), rowAt(newer, i)) ? 0 : 1;
    return count;
}

// Also goes by position, but compares whole entries, every member included. An entry missing on
// one side is compared with null, so an added claim counts 1.
int differingEntries(const Json& older, const Json& newer) {
    static const Json kNone;
    int count = 0;
    for (std::size_t i = 0; i < std::max(sizeOf(older), sizeOf(newer)); ++i) {
        const Json& a = i < sizeOf(older) ? older[i] : kNone;
        const Json& b = i < sizeOf(newer) ? newer[i] : kNone;
        count += a == b ? 0 : 1;
    }
    return count;
}

// The plural starts at 2, as French has it: 0 and 1 take the singular.
QString counted(int count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromUtf8(count > 1 ? many : one);
}

bool filled(const QString& value) {
    return !value.trimmed().isEmpty();
}

// Takes its argument by value because replace changes the string in place: "0.85" becomes "0,85"
// and the caller's text stays as stored.
QString decimalComma(QString value) {
    return value.replace(u'.', u',');
}

} // namespace

VersionContent versionContent(const Json& record) {
    const Json& data = dataOf(record);
    const Json& corrections = member(data, store::workspaceKeys::corrections);
    VersionContent content;
    content.client = text(member(corrections, k::nomSouscripteur)).trimmed();
    const Json& rows = member(data, store::workspaceKeys::periodes);
    if (rows.is_array())
        content.periodes = int(std::count_if(rows.begin(), rows.end(), [](const Json& row) {
            // The type is tested before the content, so aDuContenu is only given objects.
            return row.is_object() && p::aDuContenu(row);
        }));
    // Both claim lists count whatever the mode of the case; entries that are not objects are left
    // out.
    for (const char* list : {k::sinistresSaisis, k::sinistresSaisisMoto}) {
        const Json& claims = member(corrections, list);
        if (claims.is_array())
            content.sinistres += int(std::count_if(claims.begin(), claims.end(),
                                                   [](const Json& c) { return c.is_object(); }));
    }
    content.crm = text(member(corrections, k::crmDeclare)).trimmed();
    // The motorcycle coefficient is read only when the mode is a true boolean. One still stored in
    // a case that is not in that mode stays out of the summary.
    const Json& moto = member(data, "motoMode");
    if (moto.is_boolean() && moto.get<bool>())
        content.crmMoto = text(member(corrections, k::crmDeclareMoto)).trimmed();
    return content;
}

// Name, periods and claims always have a part, with set words when there is nothing to show; the
// coefficients appear only when filled.
QString contentText(const VersionContent& content) {
    QStringList parts;
    parts << (filled(content.client) ? content.client : QStringLiteral("Sans nom"));
    parts << (content.periodes > 0 ? counted(content.periodes, "période", "périodes")
                                   : QStringLiteral("aucune période"));
    parts << (content.sinistres > 0 ? counted(content.sinistres, "sinistre", "sinistres")
                                    : QStringLiteral("aucun sinistre"));
    if (filled(content.crm))
        parts << QStringLiteral("CRM ") + decimalComma(content.crm);
    if (filled(content.crmMoto))
        parts << QStringLiteral("CRM moto ") + decimalComma(content.crmMoto);
    return parts.join(QStringLiteral(" · "));
}

QString changesText(const Json& older, const Json& newer) {
    const Json& before = dataOf(older);
    const Json& after = dataOf(newer);
    QStringList parts;
    // Keeps the first of identical labels: when both licence origin fields changed, "Origine
    // permis" appears once. The order of the calls below is the order of the text.
    auto add = [&parts](const QString& part) {
        if (!parts.contains(part))
            parts << part;
    };
    auto differs = [&](const char* name) { return member(before, name) != member(after, name); };
    if (differs("dateEffet"))
        add(QStringLiteral("Date d'effet"));
    // Absent and false are the same mode.
    const auto moto = [](const Json& data) {
        const Json& mode = member(data, "motoMode");
        return mode.is_boolean() && mode.get<bool>();
    };
    if (moto(before) != moto(after))
        add(QStringLiteral("Mode moto"));

    // Either side may be null when the record has no corrections; each field then reads as empty,
    // and only those filled on the other side are listed.
    const Json& correctionsBefore = member(before, store::workspaceKeys::corrections);
    const Json& correctionsAfter = member(after, store::workspaceKeys::corrections);
    for (const FieldLabel& field : kFields) {
        if (text(member(correctionsBefore, field.key)) != text(member(correctionsAfter, field.key)))
            add(QString::fromUtf16(field.label));
    }
    // The two lists are summed before a label is made. One changed claim in each gives "2
    // sinistres", where two separate labels "1 sinistre" would be merged into one by `add`.
    int claims = 0;
    for (const char* list : {k::sinistresSaisis, k::sinistresSaisisMoto})
        claims += differingEntries(member(correctionsBefore, list), member(correctionsAfter, list));
    if (claims > 0)
        add(counted(claims, "sinistre", "sinistres"));

    if (const int rows = differingRows(member(before, store::workspaceKeys::periodes),
                                       member(after, store::workspaceKeys::periodes));
        rows > 0)
        add(counted(rows, "période", "périodes"));
    if (text(member(before, store::workspaceKeys::commentaire)) !=
        text(member(after, store::workspaceKeys::commentaire)))
        add(QStringLiteral("Commentaire"));
    return parts.join(QStringLiteral(", "));
}

} // namespace ravelune::store::versionSummary
