#include "store/MemoryKeyValueStore.h"

#include "rules/Json.h"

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

void MemoryKeyValueStore::transaction(const std::function<void()>& work) {
    auto saved = m_values;
    try {
        work();
    } catch (...) {
        m_values = std::move(saved);
        throw;
    }
}

} // namespace ravelune::store
