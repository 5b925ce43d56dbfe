// errno to Win32 error numbers.
#include "platform/errors.h"

#include <cerrno>

#include "platform/lasterror.h"

namespace kx {

// Several errno values share one result, so the mapping cannot be reversed: EACCES, EPERM and
// EROFS all give ERROR_ACCESS_DENIED.
DWORD Win32ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
    case E2BIG:  // a program's command line too long to start it with
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
      return ERROR_BUSY;
    // On Linux EWOULDBLOCK is the same number, so a refused non-blocking lock lands here too; a
    // case of its own would be a duplicate label.
    case EAGAIN:
      return ERROR_LOCK_VIOLATION;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    case EIO:
      return ERROR_WRITE_FAULT;
    case ENOSYS:
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    case EFAULT:
      return ERROR_NOACCESS;
    case EINTR:
    case ECANCELED:
      return ERROR_OPERATION_ABORTED;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

// The caller passes errno by value, so it must save it before any cleanup call, such as close,
// that could change it. The code is also returned for callers that report it directly.
DWORD SetLastErrorFromErrno(int err) {
  DWORD code = Win32ErrorFromErrno(err);
  SetLastError(code);
  return code;
}

}  // namespace kx
