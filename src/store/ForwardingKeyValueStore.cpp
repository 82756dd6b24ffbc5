/*
 * Passes each store call on to another store, which the subclass chooses through two hooks. Calls
 * that read ask reading() for a store and answer with an empty value when it gives none; calls
 * that change something hand writing() a lambda that makes the same call on the store it receives.
 * Nothing is held here between calls. The lambdas capture the arguments by reference, so writing()
 * has to run them before it returns: one kept for later would use arguments that may be gone.
 */
#include "store/ForwardingKeyValueStore.h"

namespace ravelune::store {

KeyValueStore::Connect ForwardingKeyValueStore::otherConnection() {
    // Asked for once and kept in a local, so that the null test and the call concern the same
    // store.
    KeyValueStore* store = reading();
    // An empty Connect says that there is no second connection: IntegrityCheck::start then calls
    // its `done` at once, without a thread.
    return store ? store->otherConnection() : Connect();
}

bool ForwardingKeyValueStore::contains(const std::string& key) {
    KeyValueStore* store = reading();
    return store && store->contains(key);
}

std::optional<std::string> ForwardingKeyValueStore::get(const std::string& key) {
    KeyValueStore* store = reading();
    // With no store a key reads as absent, and the result alone does not tell the two cases apart.
    return store ? store->get(key) : std::nullopt;
}

void ForwardingKeyValueStore::set(const std::string& key, const std::string& value) {
    writing([&](KeyValueStore& store) { store.set(key, value); });
}

void ForwardingKeyValueStore::remove(const std::string& key) {
    writing([&](KeyValueStore& store) { store.remove(key); });
}

std::optional<std::string> ForwardingKeyValueStore::getMember(const std::string& key,
                                                              const std::string& member) {
    KeyValueStore* store = reading();
    return store ? store->getMember(key, member) : std::nullopt;
}

void ForwardingKeyValueStore::setMember(const std::string& key, const std::string& member,
                                        const std::string& jsonValue) {
    writing([&](KeyValueStore& store) { store.setMember(key, member, jsonValue); });
}

void ForwardingKeyValueStore::setStampedMember(const std::string& key, const std::string& member,
                                               const std::string& compactJson,
                                               const std::string& stamp) {
    // The value and its stamp go in one write: split over two, a refusal of the second would leave
    // a new record beside an older stamp.
    writing([&](KeyValueStore& store) { store.setStampedMember(key, member, compactJson, stamp); });
}

std::optional<std::string> ForwardingKeyValueStore::memberStamp(const std::string& key,
                                                                const std::string& member) {
    KeyValueStore* store = reading();
    return store ? store->memberStamp(key, member) : std::nullopt;
}

bool ForwardingKeyValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    KeyValueStore* store = reading();
    return store && store->forEachMember(key, member);
}

std::size_t ForwardingKeyValueStore::memberCount(const std::string& key) {
    KeyValueStore* store = reading();
    return store ? store->memberCount(key) : 0;
}

void ForwardingKeyValueStore::setObject(
    const std::string& key, const std::function<bool(std::string&, std::string&)>& next) {
    // `next` is passed on as it is, so no members are gathered here on their way to the store.
    writing([&](KeyValueStore& store) { store.setObject(key, next); });
}

void ForwardingKeyValueStore::transaction(const std::function<void()>& work) {
    // Goes through writing() even if `work` only reads. When `work` calls this object again,
    // reading() and writing() are entered while the outer writing() is still running, and they
    // have to give the same store for those calls to belong to the transaction.
    writing([&](KeyValueStore& store) { store.transaction(work); });
}

std::string ForwardingKeyValueStore::checkDamage(const std::function<bool()>& stop) {
    KeyValueStore* store = reading();
    // Having no store gives an empty text, which IntegrityCheck does not log as damage.
    return store ? store->checkDamage(stop) : std::string();
}

std::size_t ForwardingKeyValueStore::forEachReadableMember(const std::string& key,
                                                           const MemberVisitor& member) {
    KeyValueStore* store = reading();
    return store ? store->forEachReadableMember(key, member) : 0;
}

void ForwardingKeyValueStore::addPreviousValue(const std::string& key, const std::string& member,
                                               const std::string& jsonValue) {
    writing([&](KeyValueStore& store) { store.addPreviousValue(key, member, jsonValue); });
}

std::vector<PreviousValue> ForwardingKeyValueStore::previousValues(const std::string& key,
                                                                   const std::string& member) {
    KeyValueStore* store = reading();
    return store ? store->previousValues(key, member) : std::vector<PreviousValue>();
}

void ForwardingKeyValueStore::removePreviousValues(const std::string& key,
                                                   const std::string& member,
                                                   const std::vector<std::int64_t>& seqs) {
    // The numbers are handed on untranslated, so they must come from the same store that writing()
    // gives.
    writing([&](KeyValueStore& store) { store.removePreviousValues(key, member, seqs); });
}

void ForwardingKeyValueStore::setMemberTerms(const std::string& key, const std::string& member,
                                             const MemberTerms& terms) {
    writing([&](KeyValueStore& store) { store.setMemberTerms(key, member, terms); });
}

void ForwardingKeyValueStore::clearTerms(const std::string& key) {
    writing([&](KeyValueStore& store) { store.clearTerms(key); });
}

int ForwardingKeyValueStore::termsLayout(const std::string& key) {
    KeyValueStore* store = reading();
    return store ? store->termsLayout(key) : 0;
}

void ForwardingKeyValueStore::setTermsLayout(const std::string& key, int layout) {
    writing([&](KeyValueStore& store) { store.setTermsLayout(key, layout); });
}

void ForwardingKeyValueStore::rebuildTerms(const std::string& key, int layout,
                                           const MemberTermsOf& termsOf,
                                           const std::function<void(double)>& written) {
    writing([&](KeyValueStore& store) { store.rebuildTerms(key, layout, termsOf, written); });
}

void ForwardingKeyValueStore::beginTermsRebuild(const std::string& key, int layout) {
    writing([&](KeyValueStore& store) { store.beginTermsRebuild(key, layout); });
}

std::optional<TermsRebuildStep>
ForwardingKeyValueStore::rebuildTermsStep(const std::string& key, int layout,
                                          const MemberTermsOf& termsOf, int atMost) {
    std::optional<TermsRebuildStep> step;
    // writing() returns nothing, so the lambda leaves the store's answer in `step`, which is read
    // once writing() is back. If writing() throws, no step is returned at all.
    writing(
        [&](KeyValueStore& store) { step = store.rebuildTermsStep(key, layout, termsOf, atMost); });
    return step;
}

std::vector<MemberMatch>
ForwardingKeyValueStore::findMembers(const std::string& key,
                                     const std::vector<std::string>& prefixes,
                                     const std::string& exactMember, int limit) {
    KeyValueStore* store = reading();
    // No store gives an empty list, like a search without matches.
    return store ? store->findMembers(key, prefixes, exactMember, limit)
                 : std::vector<MemberMatch>();
}

} // namespace ravelune::store
