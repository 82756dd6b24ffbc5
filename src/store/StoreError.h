#pragma once

#include <stdexcept>
#include <string>

namespace ravelune::store {

// A read or write that the key-value store could not carry out (disk full, file locked for
// too long, database damaged while running...). Every layer above catches it and turns it into
// a state: a case in "error", a default value, a missing confirmation.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& message, int code) : std::runtime_error(message), m_code(code) {}
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace ravelune::store
