#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravelune::store {

// Walks the members of a JSON object text without building the whole object: ordered JSON
// objects take quadratic time to parse, and a contract map can hold 100,000 members.
// Calls `member` with each name (unescaped) and the compact text of its value, in order.
// Returns false, without calling `member`, when the text is not valid JSON or not an object.
bool forEachObjectMember(std::string_view text,
                         const std::function<void(std::string name, std::string value)>& member);

// Builds the text of an object from member names and compact value texts, in order.
class ObjectTextBuilder {
public:
    void add(const std::string& name, std::string_view valueText);
    std::string finish();

private:
    std::string m_text = "{";
    bool m_first = true;
};

} // namespace ravelune::store
