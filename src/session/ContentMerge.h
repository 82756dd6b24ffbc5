#pragma once

#include "rules/Json.h"

#include <QString>
#include <map>
#include <vector>

namespace ravelune::store {

// Merging two saves of one contract made from a common version: this workstation's content
// ("mine") and another workstation's ("theirs"), both edited from `base`. The unit of a change is
// a field as the broker sees it: a period row, a form value, a claim, the comment, and any other
// member of the content as a whole. A field changed on one side only takes that side; a field
// changed the same way on both sides takes it once; a field changed differently on both sides is
// a conflict the broker settles, and until then the merged content holds this workstation's
// value, so nothing typed here disappears from the screen.
struct FieldConflict {
    // Where the field stands, as members and positions joined by '/': "commentaire",
    // "periodes/3", "corrections/crm_declare", "corrections/sinistres_saisis/1".
    QString path;
    Json base;   // null when the field did not exist in the common version
    Json mine;   // null when this side removed it
    Json theirs; // null when the other side removed it
};

struct ContentMerge {
    Json merged = Json::object();
    std::vector<FieldConflict> conflicts;
};

enum class MergeSide { Mine, Theirs };

// `choices` settles conflicts by path (as a previous call listed them); a settled conflict is not
// listed again. Paths name positions of the three given versions, so the broker's choices go
// back into a merge of the same three versions rather than being applied to its result.
ContentMerge mergeContent(const Json& base, const Json& mine, const Json& theirs,
                          const std::map<QString, MergeSide>& choices = {});

} // namespace ravelune::store
