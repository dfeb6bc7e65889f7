/*
 * Keeps a file's bytes as up to two shared buffers, a head cut to a length and a tail, so building
 * the value from a file copies no bytes. Joining and comparing both walk the list from
 * `stretches`.
 */
#include "document/wp5/file/disk_bytes.hpp"

#include <algorithm>

#include "base/huge_pages.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

// `head_size_` is clamped against the member `head_`, not the parameter, which has been moved from
// by then. This relies on `head_` being declared before `head_size_`.
DiskBytes::DiskBytes(FileBytes head, std::size_t head_size, FileBytes tail)
    : head_(std::move(head)), head_size_(std::min(head_size, head_.size())), tail_(std::move(tail)) {}

std::vector<ByteView> DiskBytes::stretches() const {
    std::vector<ByteView> out;
    if (head_size_ > 0) out.push_back(head_.view().first(head_size_));
    if (!tail_.empty()) out.push_back(tail_.view());
    return out;
}

FileBytes DiskBytes::joined() const {
    // A head cut short is copied even with an empty tail, since its buffer holds more than the
    // value's bytes.
    if (tail_.empty() && head_size_ == head_.size()) return head_;
    Bytes out;
    reserve_large(out, size());
    for (ByteView stretch : stretches()) out.insert(out.end(), stretch.begin(), stretch.end());
    return FileBytes(std::move(out));
}

namespace {

bool same_bytes(const DiskBytes& a, ByteView b) {
    // Equal sizes keep each comparison below inside `b`.
    if (a.size() != b.size()) return false;
    std::size_t at = 0;
    for (ByteView stretch : a.stretches()) {
        if (!std::equal(stretch.begin(), stretch.end(), b.begin() + static_cast<std::ptrdiff_t>(at))) return false;
        at += stretch.size();
    }
    return true;
}

}  // namespace

bool operator==(const DiskBytes& a, const DiskBytes& b) { return same_bytes(a, b.joined().view()); }

bool operator==(const DiskBytes& a, const Bytes& b) { return same_bytes(a, ByteView(b)); }

std::optional<DiskBytes> wp_file_disk_bytes(const WpFile& file) {
    if (!file.replacement) return DiskBytes(file.bytes);
    if (file.major_version == 2) return std::nullopt;
    return DiskBytes(file.bytes, static_cast<std::size_t>(file.document_offset), *file.replacement);
}

}  // namespace vt
