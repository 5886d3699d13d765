#include "system_reason.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "catalogue.h"

namespace system_reason {
namespace {

struct Reason {
  int error_number;
  // cppcheck-suppress unusedStructMember ; read through find_if
  std::string_view text;
};

// Not every system has every name; those it lacks are left out.
constexpr Reason kReasons[] = {
    {ENOENT, texts::kNoEntry},
    {EACCES, texts::kAccess},
    {EPERM, texts::kNotPermitted},
    {EISDIR, texts::kIsDirectory},
    {ENOTDIR, texts::kNotDirectory},
    {ENOSPC, texts::kNoSpace},
#ifdef EROFS
    {EROFS, texts::kReadOnly},
#endif
    {EFBIG, texts::kTooBig},
#ifdef EDQUOT
    {EDQUOT, texts::kQuota},
#endif
    {EMFILE, texts::kTooManyOpen},
    {ENFILE, texts::kTooManyOpen},
    {ENAMETOOLONG, texts::kNameTooLong},
    {EIO, texts::kInputOutput},
#ifdef ELOOP
    {ELOOP, texts::kLoop},
#endif
    {EBUSY, texts::kInUse},  // as platform::open_file says it
};

}  // namespace

std::string text(int error_number) {
  const auto* const known =
      std::find_if(std::begin(kReasons), std::end(kReasons),
                   [error_number](const Reason& r) { return r.error_number == error_number; });
  if (known != std::end(kReasons)) return std::string(known->text);
  // The system's own words: the C library's English of the C locale, which
  // the programs never leave on POSIX systems, and the Windows runtime's,
  // which is English whatever the locale.  ASCII either way.
  return std::strerror(error_number);
}

}  // namespace system_reason
