// A file's bytes as last read or written, kept for the check before the
// next save: the buffer read, or a saved file's kept prefix and new
// document area, each shared with the file it came from, so that a save
// makes no joined copy of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp5/file/file_bytes.hpp"

namespace vt {

struct WpFile;

class DiskBytes {
  public:
    DiskBytes(Bytes bytes) : DiskBytes(FileBytes(std::move(bytes))) {}
    DiskBytes(FileBytes bytes) : head_(std::move(bytes)), head_size_(head_.size()) {}
    // The first `head_size` bytes of `head` (all of them when it is
    // shorter), then `tail`.
    DiskBytes(FileBytes head, std::size_t head_size, FileBytes tail);

    std::size_t size() const noexcept { return head_size_ + tail_.size(); }
    // The stretches in order (none of them empty).
    std::vector<ByteView> stretches() const;
    // All of the bytes in one buffer: the one held when there is only one.
    FileBytes joined() const;

    friend bool operator==(const DiskBytes& a, const DiskBytes& b);
    friend bool operator==(const DiskBytes& a, const Bytes& b);

  private:
    FileBytes head_;
    std::size_t head_size_ = 0;
    FileBytes tail_;
};

// The bytes `wp_file_bytes` gives for the file, without joining them;
// none for a WP 6.0 file with a new area (its header's size word changes).
std::optional<DiskBytes> wp_file_disk_bytes(const WpFile& file);

}  // namespace vt
