#pragma once
// The system's own words for why a file operation failed, for a person to
// read: in the language the system speaks to its user where it has one.
#include <string>
#include <system_error>

namespace platform {

// UTF-8 text without the full stop and line break the system may end it
// with, so that it can close a line of the program's own; "" for no error.
std::string ErrorText(const std::error_code& error);

}  // namespace platform
