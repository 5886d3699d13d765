#include "system_reason.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "template_fill.h"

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
    // What platform::open_table says of a name that is no regular file.
    {ESPIPE, texts::kIsPipe},
    {ENXIO, texts::kNoDeviceOrAddress},
    {ENODEV, texts::kIsDevice},
    {EBADF, texts::kBadDescriptor},
    {EAGAIN, texts::kTryAgain},
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, texts::kTryAgain},
#endif
    {EINTR, texts::kInterrupted},
    {EINVAL, texts::kInvalidArgument},
    {ENOMEM, texts::kNoMemory},
    {EEXIST, texts::kExists},
#ifdef ETXTBSY
    {ETXTBSY, texts::kTextBusy},
#endif
    {EXDEV, texts::kCrossDevice},
#ifdef EOVERFLOW
    {EOVERFLOW, texts::kOverflow},
#endif
    {ENOTEMPTY, texts::kNotEmpty},
    {EMLINK, texts::kTooManyLinks},
    {ENOLCK, texts::kNoLocks},
    {EDEADLK, texts::kDeadlock},
    {ENOSYS, texts::kNotImplemented},
#ifdef ENOTSUP
    {ENOTSUP, texts::kNotSupported},
#endif
#if defined(EOPNOTSUPP) && (!defined(ENOTSUP) || EOPNOTSUPP != ENOTSUP)
    {EOPNOTSUPP, texts::kNotSupported},
#endif
#ifdef ESTALE
    {ESTALE, texts::kStale},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, texts::kTimedOut},
#endif
    {EPIPE, texts::kPipeClosed},
    {E2BIG, texts::kTooManyArguments},
};

}  // namespace

std::string text(int error_number) {
  const auto* const known =
      std::find_if(std::begin(kReasons), std::end(kReasons),
                   [error_number](const Reason& r) { return r.error_number == error_number; });
  if (known != std::end(kReasons)) return std::string(known->text);
  // Any other code by its number: the system's own words would be English.
  return template_fill::fill(texts::kOtherSystemError, {{"code", std::to_string(error_number)}});
}

}  // namespace system_reason
