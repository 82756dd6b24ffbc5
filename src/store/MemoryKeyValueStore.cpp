#include "store/MemoryKeyValueStore.h"

#include "rules/Json.h"

#include <algorithm>

namespace ravelune::store {

bool MemoryKeyValueStore::contains(const std::string& key) {
    return m_values.count(key) > 0;
}

std::optional<std::string> MemoryKeyValueStore::get(const std::string& key) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void MemoryKeyValueStore::set(const std::string& key, const std::string& value) {
    m_values[key] = value;
}

void MemoryKeyValueStore::remove(const std::string& key) {
    m_values.erase(key);
    std::erase_if(m_previous, [&key](const auto& entry) { return entry.first.first == key; });
}

std::optional<std::string> MemoryKeyValueStore::getMember(const std::string& key,
                                                          const std::string& member) {
    auto text = get(key);
    if (!text)
        return std::nullopt;
    auto object = parseJson(*text);
    if (!object || !object->is_object() || !object->contains(member))
        return std::nullopt;
    return dumpCompact((*object)[member]);
}

void MemoryKeyValueStore::setMember(const std::string& key, const std::string& member,
                                    const std::string& jsonValue) {
    Json object = Json::object();
    if (auto text = get(key)) {
        if (auto parsed = parseJson(*text); parsed && parsed->is_object())
            object = std::move(*parsed);
    }
    object[member] = parseJson(jsonValue).value_or(Json());
    set(key, dumpCompact(object));
}

void MemoryKeyValueStore::setMemberKeepingPrevious(const std::string& key,
                                                   const std::string& member,
                                                   const std::string& jsonValue, int keep) {
    if (auto current = getMember(key, member)) {
        auto& previous = m_previous[{key, member}];
        previous.push_back(std::move(*current));
        if (int(previous.size()) > keep)
            previous.erase(previous.begin(), previous.end() - std::max(keep, 0));
    }
    setMember(key, member, jsonValue);
}

std::vector<std::string> MemoryKeyValueStore::previousMemberValues(const std::string& key,
                                                                   const std::string& member) {
    const auto it = m_previous.find({key, member});
    if (it == m_previous.end())
        return {};
    return {it->second.rbegin(), it->second.rend()};
}

void MemoryKeyValueStore::transaction(const std::function<void()>& work) {
    auto saved = m_values;
    auto savedPrevious = m_previous;
    try {
        work();
    } catch (...) {
        m_values = std::move(saved);
        m_previous = std::move(savedPrevious);
        throw;
    }
}

} // namespace ravelune::store
