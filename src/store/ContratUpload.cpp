#include "store/ContratUpload.h"

#include "rules/Json.h"
#include "store/Clock.h"
#include "store/ContratSearch.h"
#include "store/ContratVersion.h"
#include "store/KeyValueStore.h"
#include "store/StoreKeys.h"

#include <algorithm>

namespace ravelune::store {

namespace {

constexpr char kUploadReason[] = "upload";

} // namespace

UploadOutcome uploadContrats(KeyValueStore& local, KeyValueStore& server, const Clock& clock,
                             const BackupProgressFn& progress) {
    UploadOutcome outcome;
    const qint64 total = static_cast<qint64>(local.memberCount(keys::contrats));
    qint64 done = 0;
    const std::string now = isoUtcMs(clock.nowMs()).toStdString();
    server.transaction([&] {
        // The local store is read as it goes: a large one is never whole in memory.
        local.forEachMember(keys::contrats, [&](const std::string& name, const std::string& text) {
            const std::optional<Json> record = parseJson(text);
            const std::optional<std::string> there = server.getMember(keys::contrats, name);
            if (there && *there == text) {
                ++outcome.alreadyThere;
            } else if (record && record->is_object()) {
                const std::vector<PreviousValue> kept = local.previousValues(keys::contrats, name);
                // Oldest first, so that the server keeps them in their order.
                for (auto it = kept.rbegin(); it != kept.rend(); ++it)
                    server.addPreviousValue(keys::contrats, name, it->value);
                Json sent = *record;
                if (there) {
                    const std::optional<Json> theirs = parseJson(*there);
                    Json keptTheirs = theirs ? *theirs : Json(*there);
                    const int theirVersion = theirs ? contratVersion(*theirs).value_or(-1) : -1;
                    if (keptTheirs.is_object()) {
                        keptTheirs["replaced_at"] = now;
                        keptTheirs["kept_because"] = kUploadReason;
                    }
                    server.addPreviousValue(keys::contrats, name, dumpCompact(keptTheirs));
                    // Newest on the server: a workstation that knew the server's version sees
                    // a newer one, never the same number for another content.
                    sent["version"] = std::max(theirVersion, contratVersion(sent).value_or(-1)) + 1;
                    ++outcome.onBoth;
                }
                const std::string sentText = dumpCompact(sent);
                server.setMember(keys::contrats, name, sentText);
                server.setMemberTerms(keys::contrats, name, contratSearch::termsOf(sent));
                ++outcome.sent;
            }
            // A record that does not read is not sent: it stays in the local file.
            ++done;
            if (progress)
                progress({done, done, total, true});
        });
    });
    return outcome;
}

} // namespace ravelune::store
