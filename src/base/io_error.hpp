// I/O errors as values: a kind and the message that is shown to the user.
// Unlike the module errors (base/error_text.hpp), whose message() composes
// a text from fields, an I/O error's message is the data itself: it is read
// as the field `message`.
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "base/error_text.hpp"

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
inline constexpr std::array<ErrorText<IoErrorKind>, 13> kIoErrorKindNames{{
    {IoErrorKind::Other, "other"},
    {IoErrorKind::NotFound, "not found"},
    {IoErrorKind::AlreadyExists, "already exists"},
    {IoErrorKind::Interrupted, "interrupted"},
    {IoErrorKind::TimedOut, "timed out"},
    {IoErrorKind::UnexpectedEof, "unexpected end of file"},
    {IoErrorKind::InvalidInput, "invalid input"},
    {IoErrorKind::InvalidData, "invalid data"},
    {IoErrorKind::PermissionDenied, "permission denied"},
    {IoErrorKind::IsADirectory, "is a directory"},
    {IoErrorKind::NotRegularFile, "not a regular file"},
    {IoErrorKind::FileTooLarge, "file too large"},
    {IoErrorKind::ChangedWhileReading, "changed while reading"},
}};
static_assert(error_texts_in_order(kIoErrorKindNames));

inline std::string_view io_error_kind_name(IoErrorKind kind) { return error_text(kIoErrorKindNames, kind); }

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;  // the whole text shown to the user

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
