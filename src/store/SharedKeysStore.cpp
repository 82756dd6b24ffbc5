/*
 * Presents two stores as one by sending each call that names a key to the store owning that key.
 * The choice is made in of() from a set of shared key names; the forwarding methods add no logic,
 * and results and exceptions come back as the chosen store gives them. As the choice depends on
 * the key alone, a key's value, stamps, previous values and search terms all sit in the same
 * store. Calls without a key are handled apart: a transaction spans both stores, a new connection
 * needs both, and the damage check asks the local one.
 */
#include "store/SharedKeysStore.h"

namespace ravelune::store {

// Takes ownership of both stores. Neither may be null, since they are dereferenced without a test.
SharedKeysStore::SharedKeysStore(std::unique_ptr<KeyValueStore> local,
                                 std::unique_ptr<KeyValueStore> shared,
                                 std::set<std::string> sharedKeys)
    : m_local(std::move(local)), m_shared(std::move(shared)), m_sharedKeys(std::move(sharedKeys)) {}

// Whole names are compared, not prefixes: with "a" as the only shared key, "a" goes to the shared
// store while "b" and "ab" go to the local one. An empty set sends everything to the local store.
// A new keyed method has to pass through here, or it could read one store and write the other.
KeyValueStore& SharedKeysStore::of(const std::string& key) {
    return m_sharedKeys.count(key) ? *m_shared : *m_local;
}

// An empty function means that no second connection can be made, which is the answer as soon as
// either store cannot give one.
KeyValueStore::Connect SharedKeysStore::otherConnection() {
    Connect local = m_local->otherConnection();
    Connect shared = m_shared->otherConnection();
    if (!local || !shared)
        return {};
    // The function holds copies of both connectors and of the key set, not a pointer to this
    // object. Each call builds a new pair of stores split by the same keys.
    return [local, shared, keys = m_sharedKeys] {
        return std::unique_ptr<KeyValueStore>(
            std::make_unique<SharedKeysStore>(local(), shared(), keys));
    };
}

bool SharedKeysStore::contains(const std::string& key) {
    return of(key).contains(key);
}

std::optional<std::string> SharedKeysStore::get(const std::string& key) {
    return of(key).get(key);
}

void SharedKeysStore::set(const std::string& key, const std::string& value) {
    of(key).set(key, value);
}

void SharedKeysStore::remove(const std::string& key) {
    of(key).remove(key);
}

std::optional<std::string> SharedKeysStore::getMember(const std::string& key,
                                                      const std::string& member) {
    return of(key).getMember(key, member);
}

void SharedKeysStore::setMember(const std::string& key, const std::string& member,
                                const std::string& jsonValue) {
    of(key).setMember(key, member, jsonValue);
}

void SharedKeysStore::setStampedMember(const std::string& key, const std::string& member,
                                       const std::string& compactJson, const std::string& stamp) {
    of(key).setStampedMember(key, member, compactJson, stamp);
}

std::optional<std::string> SharedKeysStore::memberStamp(const std::string& key,
                                                        const std::string& member) {
    return of(key).memberStamp(key, member);
}

// Visits the members in the owning store only; nothing is merged from the other one.
bool SharedKeysStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    return of(key).forEachMember(key, member);
}

std::size_t SharedKeysStore::memberCount(const std::string& key) {
    return of(key).memberCount(key);
}

void SharedKeysStore::setObject(const std::string& key,
                                const std::function<bool(std::string&, std::string&)>& next) {
    of(key).setObject(key, next);
}

// The shared transaction is nested in the local one, so the work runs inside both and may write
// keys of either. The shared one ends first. An exception from the work passes through the shared
// store's transaction, then the local one's.
void SharedKeysStore::transaction(const std::function<void()>& work) {
    m_local->transaction([&] { m_shared->transaction(work); });
}

// The result speaks for the local store alone.
std::string SharedKeysStore::checkDamage(const std::function<bool()>& stop) {
    return m_local->checkDamage(stop);
}

std::size_t SharedKeysStore::forEachReadableMember(const std::string& key,
                                                   const MemberVisitor& member) {
    return of(key).forEachReadableMember(key, member);
}

void SharedKeysStore::addPreviousValue(const std::string& key, const std::string& member,
                                       const std::string& jsonValue) {
    of(key).addPreviousValue(key, member, jsonValue);
}

std::vector<PreviousValue> SharedKeysStore::previousValues(const std::string& key,
                                                           const std::string& member) {
    return of(key).previousValues(key, member);
}

// The numbers are those previousValues gave for this key; they mean the same here because both
// calls reach the same store.
void SharedKeysStore::removePreviousValues(const std::string& key, const std::string& member,
                                           const std::vector<std::int64_t>& seqs) {
    of(key).removePreviousValues(key, member, seqs);
}

void SharedKeysStore::setMemberTerms(const std::string& key, const std::string& member,
                                     const MemberTerms& terms) {
    of(key).setMemberTerms(key, member, terms);
}

void SharedKeysStore::clearTerms(const std::string& key) {
    of(key).clearTerms(key);
}

int SharedKeysStore::termsLayout(const std::string& key) {
    return of(key).termsLayout(key);
}

void SharedKeysStore::setTermsLayout(const std::string& key, int layout) {
    of(key).setTermsLayout(key, layout);
}

void SharedKeysStore::rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                                   const std::function<void(double)>& written) {
    of(key).rebuildTerms(key, layout, termsOf, written);
}

void SharedKeysStore::beginTermsRebuild(const std::string& key, int layout) {
    of(key).beginTermsRebuild(key, layout);
}

// Reaches the store where beginTermsRebuild set the mark for this key, so a rebuild goes on in one
// store from start to end.
std::optional<TermsRebuildStep> SharedKeysStore::rebuildTermsStep(const std::string& key,
                                                                  int layout,
                                                                  const MemberTermsOf& termsOf,
                                                                  int atMost) {
    return of(key).rebuildTermsStep(key, layout, termsOf, atMost);
}

// Order and limit are applied by the one store that owns the key, so no second sort or cut is
// needed here.
std::vector<MemberMatch> SharedKeysStore::findMembers(const std::string& key,
                                                      const std::vector<std::string>& prefixes,
                                                      const std::string& exactMember, int limit) {
    return of(key).findMembers(key, prefixes, exactMember, limit);
}

} // namespace ravelune::store
