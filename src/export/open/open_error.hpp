// Why a document could not be opened, with the failure's own error kept as
// its source so that a caller can tell a file that is not a WP file from an
// encrypted, a newer or a damaged one. The text is the source's text alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error_text.hpp"
#include "base/io_error.hpp"
#include "base/utf8_error.hpp"
#include "document/wp5/file/wp5_header_error.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

enum class OpenErrorKind {
    Read,                // io: the system's error, unchanged
    NotUtf8,             // utf8: a Markdown name whose text is not UTF-8
    NotWpFile,           // header: too short for a WP header, or no WP magic
    Encrypted,           // file
    UnsupportedVersion,  // file: another product, file type or version, or a WP 6.0 file its reader refuses
    Damaged,             // file: the document area lies outside the file
    TooLarge,            // refused before decoding: it would cost more memory than there is
    OutOfMemory,         // the memory ran out while it was read or decoded
};

// {source} is the source error's text; {path} the file's path (display-safe),
// {size} and {room} sizes as byte_size_text writes them.
inline constexpr std::array<ErrorText<OpenErrorKind>, 8> kOpenErrorTexts{{
    {OpenErrorKind::Read, "{source}"},
    {OpenErrorKind::NotUtf8, "{source}"},
    {OpenErrorKind::NotWpFile, "{source}"},
    {OpenErrorKind::Encrypted, "{source}"},
    {OpenErrorKind::UnsupportedVersion, "{source}"},
    {OpenErrorKind::Damaged, "{source}"},
    {OpenErrorKind::TooLarge, "not enough memory to open {path} ({size}): it would need more than the {room} available"},
    {OpenErrorKind::OutOfMemory, "not enough memory to open {path} ({size})"},
}};
static_assert(error_texts_in_order(kOpenErrorTexts));

struct OpenError {
    OpenErrorKind kind = OpenErrorKind::Read;
    IoError io{};             // Read
    Utf8Error utf8{};         // NotUtf8
    Wp5HeaderError header{};  // NotWpFile
    WpFileError file{};       // Encrypted, UnsupportedVersion, Damaged
    std::string path;         // TooLarge, OutOfMemory: display-safe
    std::uint64_t size = 0;   // TooLarge, OutOfMemory: the file's size
    std::uint64_t room = 0;   // TooLarge: the memory there is

    static OpenError read(IoError error);
    static OpenError not_utf8(Utf8Error error);
    static OpenError not_wp_file(Wp5HeaderError error);
    // Encrypted, UnsupportedVersion or Damaged, as the decoder's refusal says.
    static OpenError from_file(WpFileError error);
    static OpenError too_large(std::string path, std::uint64_t size, std::uint64_t room);
    static OpenError out_of_memory(std::string path, std::uint64_t size);

    std::string message() const;
    // The text of the error this one passes on (empty for the memory
    // refusals, which pass none on).
    std::string source_message() const;

    friend bool operator==(const OpenError&, const OpenError&) = default;
};

}  // namespace vt
