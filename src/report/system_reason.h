// Why the system refused, in the user's language: the errors users meet
// with files, from the catalogue, on every platform; any other code by its
// number, since the system's own words would be English.
#pragma once

#include <string>

namespace system_reason {

// The reason for the errno value, UTF-8.
std::string text(int error_number);

}  // namespace system_reason
