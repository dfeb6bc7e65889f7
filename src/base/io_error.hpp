// I/O errors as values: a kind and the message that is shown to the user.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vt {

enum class IoErrorKind {
    Other,
    NotFound,
    AlreadyExists,
    Interrupted,
    TimedOut,
    UnexpectedEof,
    InvalidInput,
    InvalidData,
    PermissionDenied,
    IsADirectory,
    NotRegularFile,       // a device, FIFO or socket where a file was expected
    FileTooLarge,         // above the caller's size limit
    ChangedWhileReading,  // the size differed from the one the file had when opened
};

// Fixed name of each kind, for diagnostics and tests.
std::string_view io_error_kind_name(IoErrorKind kind);

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;

    // The text a message shows: the attached message as it is.
    const std::string& text() const { return message; }

    static IoError other(std::string message) { return {IoErrorKind::Other, std::move(message)}; }
    static IoError invalid_data(std::string message) { return {IoErrorKind::InvalidData, std::move(message)}; }
    static IoError invalid_input(std::string message) { return {IoErrorKind::InvalidInput, std::move(message)}; }
    static IoError already_exists(std::string message) { return {IoErrorKind::AlreadyExists, std::move(message)}; }

    // An error from a failed system call: the system's description followed by
    // " (os error N)".
    static IoError from_errno(int error_number);
    // Same, for the current errno.
    static IoError last_os_error();
};

bool operator==(const IoError& a, const IoError& b);

template <typename T>
using IoResult = std::expected<T, IoError>;

}  // namespace vt
