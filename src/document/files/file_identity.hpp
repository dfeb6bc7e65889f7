// What tells one file from another that took its place: its device and
// inode, and its birth time where the file system keeps one (a file made
// anew at the same name, even one given the same inode number, was born
// later). And what tells its content apart: the length and a CRC-32 of the
// bytes, read in pieces.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.hpp"

namespace vt {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    // Nanoseconds since the epoch; none where the file system keeps no
    // birth time.
    std::optional<std::int64_t> born;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the open file, or of the file at the path (links
// followed); none when it cannot be read.
std::optional<FileIdentity> identity_of(int fd);
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

// The same device and inode, and the same birth time where both know one.
bool same_file(const FileIdentity& a, const FileIdentity& b);

struct ContentDigest {
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    friend bool operator==(const ContentDigest&, const ContentDigest&) = default;
};

ContentDigest digest_of(std::span<const ByteView> stretches);

// The digest of bytes about to be written over a file, with the CRC-32 of
// each piece of `piece` bytes from their start (the last one shorter), so
// that what a write cut short left can be told from other content
// (write_leftover.hpp). The piece is 1 MiB, doubled as often as it takes
// to keep to kMostPieces of them.
struct WrittenDigest {
    ContentDigest whole;
    std::uint64_t piece = 0;
    std::vector<std::uint32_t> pieces;
};
inline constexpr std::size_t kMostPieces = 4096;
WrittenDigest written_digest_of(std::span<const ByteView> stretches);
// The CRC-32 of bytes, or of more bytes after those `crc` was taken of.
std::uint32_t crc_of_bytes(ByteView bytes);
std::uint32_t crc_continued(std::uint32_t crc, ByteView bytes);
// The whole open file's, read from its start without moving its offset;
// none when it cannot be read.
std::optional<ContentDigest> digest_of_file(int fd);

// Bytes made of stretches, compared with what is read one piece after
// another.
class ExpectedBytes {
  public:
    explicit ExpectedBytes(std::span<const ByteView> stretches);
    std::size_t size() const { return size_; }
    // Whether the next bytes are these.
    bool next_are(ByteView read);

  private:
    std::span<const ByteView> stretches_;
    std::size_t size_ = 0;
    std::size_t index_ = 0;
    std::size_t offset_ = 0;
};

// Whether the open file holds exactly these bytes (read from its start
// without moving its offset, never more than one byte past their length).
bool file_holds(int fd, std::span<const ByteView> stretches);

// Whether the two open files hold the same bytes.
bool same_content(int a, int b);

}  // namespace vt
