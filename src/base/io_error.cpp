/*
 * Turns errno values into IoError values and compares them. The message keeps the system's text
 * and the number, so errors that share a kind, such as EACCES and EPERM, can still be told apart.
 */
#include "base/io_error.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace vt {

static IoErrorKind kind_of_errno(int e) {
    switch (e) {
        case ENOENT: return IoErrorKind::NotFound;
        case EEXIST: return IoErrorKind::AlreadyExists;
        case EINTR: return IoErrorKind::Interrupted;
        case ETIMEDOUT: return IoErrorKind::TimedOut;
        case EACCES:
        case EPERM: return IoErrorKind::PermissionDenied;
        case EINVAL: return IoErrorKind::InvalidInput;
        case EISDIR: return IoErrorKind::IsADirectory;
        default: return IoErrorKind::Other;
    }
}

IoError IoError::from_errno(int error_number) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    const char* text = strerror_r(error_number, buffer, sizeof buffer);
    return {kind_of_errno(error_number), std::string(text) + " (os error " + std::to_string(error_number) + ")"};
}

// Call this right after the failed call, since any later library call may overwrite errno.
IoError IoError::last_os_error() { return from_errno(errno); }

// The message counts too, so two errors of one kind with different numbers are unequal.
bool operator==(const IoError& a, const IoError& b) { return a.kind == b.kind && a.message == b.message; }

}  // namespace vt
