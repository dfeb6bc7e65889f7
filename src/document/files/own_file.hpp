// Files the program reads back from places others may write (recovery
// snapshots, the records of saves in progress, the backups they name): only
// a regular file with no other name, of this user, not dated after now, and
// reached without a symbolic link is taken. The checks are made on the
// opened file itself, so nothing can be swapped in between.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/error_text.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

// Why a file is not taken.
enum class Distrust {
    SymbolicLink,
    NotRegular,
    OtherNames,
    OtherOwner,
    FutureDate,
};

inline constexpr std::array<ErrorText<Distrust>, 5> kDistrustTexts{{
    {Distrust::SymbolicLink, "a symbolic link"},
    {Distrust::NotRegular, "not a regular file"},
    {Distrust::OtherNames, "a file with other names (hard links)"},
    {Distrust::OtherOwner, "another user's file"},
    {Distrust::FutureDate, "dated in the future"},
}};
static_assert(error_texts_in_order(kDistrustTexts));

inline std::string_view distrust_text(Distrust why) { return error_text(kDistrustTexts, why); }

// A file that could not be taken: distrusted, or the system's error.
struct OwnFileRefusal {
    std::expected<IoError, Distrust> cause = std::unexpected(Distrust::NotRegular);
    // What is shown: the distrust's text or the system's message.
    std::string text() const;
    bool distrusted() const { return !cause.has_value(); }
};

// Opens the file for reading (never following a symbolic link, never
// waiting on a FIFO) and checks it as above.
std::expected<UniqueFd, OwnFileRefusal> open_own_file(const std::filesystem::path& path);

// The same, read whole (at most max_bytes: "file exceeds {} bytes").
std::expected<Bytes, OwnFileRefusal> read_own_file(const std::filesystem::path& path,
                                                   std::size_t max_bytes = static_cast<std::size_t>(-1));

}  // namespace vt
