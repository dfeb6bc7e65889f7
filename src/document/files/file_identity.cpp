/*
 * Tells files apart by identity, taken from statx, and by content, taken as a length and CRC-32 or
 * compared byte for byte. Content in memory comes as a list of stretches that count as one run of
 * bytes, so where one stretch ends never changes a result. Content on disk goes through one
 * piecewise reader that hands each piece to a callback. It reads with pread, so the caller's
 * descriptor keeps its offset.
 */
#include "document/files/file_identity.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vt {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

std::optional<FileIdentity> identity_at(int dirfd, const char* path, int flags) {
    struct statx status {};
    if (::statx(dirfd, path, flags, STATX_INO | STATX_BTIME, &status) != 0) return std::nullopt;
    FileIdentity identity;
    identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.inode = status.stx_ino;
    // The kernel sets this bit only when it filled the birth time in; without it `born` stays
    // empty rather than reading as the epoch.
    if ((status.stx_mask & STATX_BTIME) != 0) {
        identity.born = static_cast<std::int64_t>(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
    }
    return identity;
}

std::uint32_t crc_of(std::uint32_t crc, ByteView bytes) {
    while (!bytes.empty()) {
        // zlib takes the length as a uInt, so a longer run goes through in several calls, each
        // continuing from the last CRC.
        const std::size_t count = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(count)));
        bytes = bytes.subspan(count);
    }
    return crc;
}

// Reads the file from its start in pieces: `visit(piece)` for each; false
// when a read fails. At most `limit` bytes.
template <typename Visit>
bool read_pieces(int fd, std::uint64_t limit, Visit visit) {
    Bytes piece(kPiece);
    std::uint64_t at = 0;
    while (at < limit) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, limit - at));
        const ssize_t got = ::pread(fd, piece.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        // A visitor that stops early still gives true, since false is kept for a failed read;
        // callers must therefore hold their own verdict beside this result.
        if (!visit(ByteView(piece).first(static_cast<std::size_t>(got)))) return true;
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

std::optional<FileIdentity> identity_of(int fd) { return identity_at(fd, "", AT_EMPTY_PATH); }

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    return identity_at(AT_FDCWD, path.c_str(), 0);
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    if (a.device != b.device || a.inode != b.inode) return false;
    // A birth time missing on either side decides nothing, so device and inode alone then count.
    return !a.born || !b.born || *a.born == *b.born;
}

ContentDigest digest_of(std::span<const ByteView> stretches) {
    ContentDigest digest{0, static_cast<std::uint32_t>(::crc32(0, nullptr, 0))};
    for (ByteView stretch : stretches) {
        digest.length += stretch.size();
        digest.crc = crc_of(digest.crc, stretch);
    }
    return digest;
}

std::uint32_t crc_of_bytes(ByteView bytes) { return crc_of(static_cast<std::uint32_t>(::crc32(0, nullptr, 0)), bytes); }

std::uint32_t crc_continued(std::uint32_t crc, ByteView bytes) { return crc_of(crc, bytes); }

WrittenDigest written_digest_of(std::span<const ByteView> stretches) {
    WrittenDigest written;
    written.whole = digest_of(stretches);
    // Doubling goes on while the length holds 4096 or more whole pieces, which leaves room for a
    // shorter last one. One byte under 4 GiB stays at 1 MiB with 4096 pieces; exactly 4 GiB moves
    // to 2 MiB with 2048.
    written.piece = kPiece;
    while (written.whole.length / written.piece >= kMostPieces) written.piece *= 2;
    const std::uint32_t empty = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    std::uint32_t crc = empty;
    std::uint64_t in_piece = 0;
    // Pieces run on across stretches: with 1 MiB pieces, stretches of 1.5 MiB and 1 MiB give three
    // CRCs, the second covering half a MiB from each.
    for (ByteView stretch : stretches) {
        while (!stretch.empty()) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(stretch.size(), written.piece - in_piece));
            crc = crc_of(crc, stretch.first(count));
            stretch = stretch.subspan(count);
            in_piece += count;
            if (in_piece == written.piece) {
                written.pieces.push_back(crc);
                crc = empty;
                in_piece = 0;
            }
        }
    }
    // The shorter last piece; empty content ends with no pieces at all.
    if (in_piece > 0) written.pieces.push_back(crc);
    return written;
}

std::optional<ContentDigest> digest_of_file(int fd) {
    ContentDigest digest{0, static_cast<std::uint32_t>(::crc32(0, nullptr, 0))};
    const bool read = read_pieces(fd, std::numeric_limits<std::uint64_t>::max(), [&](ByteView piece) {
        digest.length += piece.size();
        digest.crc = crc_of(digest.crc, piece);
        return true;
    });
    if (!read) return std::nullopt;
    return digest;
}

ExpectedBytes::ExpectedBytes(std::span<const ByteView> stretches) : stretches_(stretches) {
    for (ByteView stretch : stretches) size_ += stretch.size();
}

// Position is kept between calls, so pieces must be passed in file order. Bytes left over once the
// stretches run out count as a difference.
bool ExpectedBytes::next_are(ByteView read) {
    while (!read.empty()) {
        if (index_ == stretches_.size()) return false;
        const ByteView rest = stretches_[index_].subspan(offset_);
        const std::size_t count = std::min(rest.size(), read.size());
        if (!std::equal(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(count), rest.begin())) return false;
        read = read.subspan(count);
        offset_ += count;
        // An empty stretch also lands here, with nothing compared, and is stepped over.
        if (offset_ == stretches_[index_].size()) {
            ++index_;
            offset_ = 0;
        }
    }
    return true;
}

bool file_holds(int fd, std::span<const ByteView> stretches) {
    ExpectedBytes expected(stretches);
    std::uint64_t seen = 0;
    bool same = true;
    // The one extra byte lets a longer file show itself without being read whole.
    const bool read = read_pieces(fd, expected.size() + 1, [&](ByteView piece) {
        seen += piece.size();
        same = expected.next_are(piece);
        return same;
    });
    // A file that ends early matches in all it has, so only the count reveals it.
    return read && same && seen == expected.size();
}

bool same_content(int a, int b) {
    struct stat sa;
    struct stat sb;
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
    Bytes other(kPiece);
    std::uint64_t at = 0;
    bool same = true;
    const bool read = read_pieces(a, static_cast<std::uint64_t>(sa.st_size), [&](ByteView piece) {
        std::size_t have = 0;
        // pread may return less than asked, so the second file is read until it covers the whole
        // piece; its end coming first means they differ.
        while (have < piece.size()) {
            const ssize_t got = ::pread(b, other.data() + have, piece.size() - have, static_cast<off_t>(at + have));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                same = false;
                return false;
            }
            have += static_cast<std::size_t>(got);
        }
        if (!std::equal(piece.begin(), piece.end(), other.begin())) {
            same = false;
            return false;
        }
        at += piece.size();
        return true;
    });
    // Falls short when the first file shrank after its size was taken.
    return read && same && at == static_cast<std::uint64_t>(sa.st_size);
}

}  // namespace vt
