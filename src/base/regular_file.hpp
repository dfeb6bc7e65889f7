// Files that must be regular files: documents, themes, fonts and their
// notices are read only from regular files, and the crash-safe writers
// replace only regular files. A FIFO, a terminal or a device is refused
// before anything is read from it, so no such path can block the program or
// feed it without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

inline constexpr std::string_view kNotRegularFileText = "not a regular file";
inline constexpr std::string_view kChangedWhileReadingText = "file changed size while it was read";

// Opens for reading without waiting (a FIFO without a writer opens at once),
// without becoming the controlling terminal and closed on exec. The
// system's error when the open fails.
IoResult<UniqueFd> open_for_reading(const std::filesystem::path& path);

// Reads a regular file whole, opened as above. Refused with nothing read: a
// folder (the system's "Is a directory" error, kind IsADirectory), anything
// else that is not a regular file (kind NotRegularFile, "not a regular
// file"), a file above max_bytes (kind FileTooLarge, "file exceeds {}
// bytes", or "file is too large to read into memory" when the memory for
// it cannot be had). Exactly the size the open file had is read; a file
// that grows or shrinks meanwhile fails (kind ChangedWhileReading). Open and
// read failures are the system's errors. No message names the path.
IoResult<Bytes> read_regular_file(const std::filesystem::path& path,
                                  std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// The same for a file already open for reading at offset 0.
IoResult<Bytes> read_open_regular_file(int fd, std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// A look at a file as it is read: once with nothing read and the file's
// size, before any memory is taken for it, then after each piece with the
// bytes read so far. False stops the read, which fails with kind
// FileTooLarge and kTooLargeForMemoryText.
using FileReadWatch = std::function<bool(ByteView read, std::uint64_t size)>;

// read_regular_file with such a look.
IoResult<Bytes> read_regular_file(const std::filesystem::path& path, const FileReadWatch& watch);

// True when the path names a regular file, symbolic links followed.
bool is_regular_file_path(const std::filesystem::path& path);

// For a writer about to replace the path: fine when nothing is there (a
// dangling symbolic link included) or when it is, links followed, a regular
// file. Anything else is an error of kind NotRegularFile whose message names
// the path: "{path}: not a regular file", the path display-safe.
IoResult<void> check_replaceable(const std::filesystem::path& path);

// The error of check_replaceable for a path.
IoError not_regular_file_error(const std::filesystem::path& path);

}  // namespace vt
