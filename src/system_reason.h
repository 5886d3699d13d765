// Why the system refused, in the user's language: the errors users meet
// with files, in Russian, on every platform; the system's own text for the
// rest.
#pragma once

#include <string>

namespace system_reason {

// The reason for the errno value, CP1251.
std::string text(int error_number);

}  // namespace system_reason
