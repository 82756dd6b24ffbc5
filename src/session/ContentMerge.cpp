#include "session/ContentMerge.h"

#include "rules/CorrectionsCles.h"
#include "store/WorkspaceData.h"

#include <algorithm>
#include <string_view>

namespace ravelune::store {

namespace {

namespace ck = rules::correctionKeys;

const Json kAbsent; // null: a member not there, or a position past the end of a list

const Json& member(const Json& object, const std::string& key) {
    if (!object.is_object())
        return kAbsent;
    const auto it = object.find(key);
    return it == object.end() ? kAbsent : *it;
}

const Json& element(const Json& list, std::size_t index) {
    return list.is_array() && index < list.size() ? list[index] : kAbsent;
}

QString joinPath(const QString& parent, const QString& child) {
    return parent.isEmpty() ? child : parent + u'/' + child;
}

struct Merger {
    const std::map<QString, MergeSide>& choices;
    std::vector<FieldConflict> conflicts;

    // One field: the three-way rule. Returns the merged value; null means the field is absent.
    Json field(const QString& path, const Json& base, const Json& mine, const Json& theirs) {
        if (mine == theirs)
            return mine;
        if (mine == base)
            return theirs;
        if (theirs == base)
            return mine;
        if (const auto chosen = choices.find(path); chosen != choices.end())
            return chosen->second == MergeSide::Mine ? mine : theirs;
        conflicts.push_back({path, base, mine, theirs});
        return mine;
    }

    // Rows known by their position (period rows have no identity of their own): row i of one
    // side is row i of the other.
    Json rowsByPosition(const QString& path, const Json& base, const Json& mine,
                        const Json& theirs) {
        if (!mine.is_array() || !theirs.is_array() || (!base.is_array() && !base.is_null()))
            return field(path, base, mine, theirs);
        const std::size_t count =
            std::max({mine.size(), theirs.size(), base.is_array() ? base.size() : std::size_t{0}});
        Json out = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            Json row = field(joinPath(path, QString::number(i)), element(base, i), element(mine, i),
                             element(theirs, i));
            if (!row.is_null())
                out.push_back(std::move(row));
        }
        return out;
    }

    // Claims: a claim entered on each side since the common version is two claims, not one
    // field written twice, so entries past the common list are all kept (one copy of an entry
    // both sides added alike); entries of the common list merge by position.
    Json claims(const QString& path, const Json& base, const Json& mine, const Json& theirs) {
        if (!mine.is_array() || !theirs.is_array() || (!base.is_array() && !base.is_null()))
            return field(path, base, mine, theirs);
        const std::size_t common = base.is_array() ? base.size() : 0;
        Json out = Json::array();
        for (std::size_t i = 0; i < common; ++i) {
            Json claim = field(joinPath(path, QString::number(i)), base[i], element(mine, i),
                               element(theirs, i));
            if (!claim.is_null())
                out.push_back(std::move(claim));
        }
        auto addNew = [&out, common](const Json& side) {
            for (std::size_t i = common; i < side.size(); ++i) {
                if (std::find(out.begin() +
                                  static_cast<std::ptrdiff_t>(std::min(common, out.size())),
                              out.end(), side[i]) == out.end())
                    out.push_back(side[i]);
            }
        };
        addNew(mine);
        addNew(theirs);
        return out;
    }

    Json corrections(const QString& path, const Json& base, const Json& mine, const Json& theirs) {
        if (!mine.is_object() || !theirs.is_object() || (!base.is_object() && !base.is_null()))
            return field(path, base, mine, theirs);
        return members(path, base, mine, theirs, [](const std::string& key) {
            return key == ck::sinistresSaisis || key == ck::sinistresSaisisMoto ? &Merger::claims
                                                                                : &Merger::field;
        });
    }

    // The members of an object, in this side's order, then those only the other side has.
    template <typename Chooser>
    Json members(const QString& path, const Json& base, const Json& mine, const Json& theirs,
                 Chooser chooseMerge) {
        std::vector<std::string> keys;
        for (const Json* side : {&mine, &theirs, &base}) {
            if (!side->is_object())
                continue;
            for (auto it = side->begin(); it != side->end(); ++it) {
                if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                    keys.push_back(it.key());
            }
        }
        Json out = Json::object();
        for (const std::string& key : keys) {
            const auto merge = chooseMerge(key);
            Json value = (this->*merge)(joinPath(path, QString::fromStdString(key)),
                                        member(base, key), member(mine, key), member(theirs, key));
            if (!value.is_null())
                out[key] = std::move(value);
        }
        return out;
    }
};

using FieldMerge = Json (Merger::*)(const QString&, const Json&, const Json&, const Json&);

} // namespace

ContentMerge mergeContent(const Json& base, const Json& mine, const Json& theirs,
                          const std::map<QString, MergeSide>& choices) {
    Merger merger{choices, {}};
    ContentMerge result;
    const Json emptyObject = Json::object();
    const Json& safeBase = base.is_object() ? base : emptyObject;
    const Json& safeMine = mine.is_object() ? mine : emptyObject;
    const Json& safeTheirs = theirs.is_object() ? theirs : emptyObject;
    result.merged = merger.members({}, safeBase, safeMine, safeTheirs,
                                   [](const std::string& key) -> FieldMerge {
                                       if (key == workspaceKeys::periodes)
                                           return &Merger::rowsByPosition;
                                       if (key == workspaceKeys::corrections)
                                           return &Merger::corrections;
                                       return &Merger::field;
                                   });
    result.conflicts = std::move(merger.conflicts);
    return result;
}

} // namespace ravelune::store
