#include "store/RecordVersionReader.h"

#include "rules/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ravelune::store {

namespace {

// Far beyond the saves of any record, and far enough below the largest int that the saves counted
// on from it never leave the int (the bound contratVersion keeps).
constexpr int kLargest = std::numeric_limits<int>::max() / 2;

// Follows the parse and keeps only the two members of the record's top level that matter; a
// member given twice counts as its last value, as the built record would hold it.
class VersionHandler final : public nlohmann::json_sax<Json> {
public:
    RecordVersion found;

    bool null() override { return value(std::nullopt, false); }
    bool boolean(bool) override { return value(std::nullopt, false); }
    bool number_integer(number_integer_t number) override {
        return value(number >= 0 && number <= kLargest ? std::optional(int(number)) : std::nullopt,
                     false);
    }
    bool number_unsigned(number_unsigned_t number) override {
        return value(number <= std::uint64_t(kLargest) ? std::optional(int(number)) : std::nullopt,
                     false);
    }
    bool number_float(number_float_t number, const string_t&) override {
        const bool whole = std::isfinite(number) && number >= 0 && number <= kLargest &&
                           std::floor(number) == number;
        return value(whole ? std::optional(int(number)) : std::nullopt, false);
    }
    bool string(string_t&) override { return value(std::nullopt, false); }
    bool binary(binary_t&) override { return value(std::nullopt, false); }
    bool start_object(std::size_t) override {
        if (m_depth == 0)
            m_topIsObject = true;
        else
            value(std::nullopt, true);
        ++m_depth;
        return true;
    }
    bool end_object() override {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (m_depth > 0)
            value(std::nullopt, false);
        ++m_depth;
        return true;
    }
    bool end_array() override {
        --m_depth;
        return true;
    }
    bool key(string_t& name) override {
        if (m_depth == 1 && m_topIsObject)
            m_key = name == "version" ? Key::Version : name == "data" ? Key::Data : Key::Other;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool topIsObject() const { return m_topIsObject; }

private:
    enum class Key { None, Version, Data, Other };

    // A value starting at the top level's member depth: the version's number, or whether the
    // case's data is an object.
    bool value(std::optional<int> number, bool object) {
        if (m_depth != 1 || !m_topIsObject)
            return true;
        if (m_key == Key::Version)
            found.version = number;
        else if (m_key == Key::Data)
            found.holdsWorkspace = object;
        m_key = Key::None;
        return true;
    }

    int m_depth = 0;
    bool m_topIsObject = false;
    Key m_key = Key::None;
};

} // namespace

RecordVersion readRecordVersion(std::string_view text) {
    if (!nestsWithin(text))
        return {};
    VersionHandler handler;
    if (!Json::sax_parse(text, &handler))
        return {};
    handler.found.readable = true;
    handler.found.holdsWorkspace = handler.topIsObject() && handler.found.holdsWorkspace;
    if (!handler.topIsObject())
        handler.found.version.reset();
    return handler.found;
}

} // namespace ravelune::store
