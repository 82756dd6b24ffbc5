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

// The same over a text known to be valid JSON, as a store gives its values back, without checking
// or re-writing anything: views of each name (unescaped) and of each value's text as it is
// written. Returns false, calling nothing, when the text is not an object. Any other text is read
// safely, to no particular result.
bool forEachMemberView(
    std::string_view validText,
    const std::function<void(std::string_view name, std::string_view value)>& member);
// The texts of the elements of an array, in the same way; false when the text is not an array.
bool forEachElementView(std::string_view validText,
                        const std::function<void(std::string_view value)>& element);
// The text a JSON string stands for; empty when the value is not a string.
std::string stringOfView(std::string_view validValue);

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
