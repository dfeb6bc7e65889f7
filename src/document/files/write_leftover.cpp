/*
 * Decides what a document holds after a save wrote over its own bytes, given the backup of the old
 * bytes and a digest of the new ones. One pass reads the document piece by piece beside the backup
 * and keeps three answers going: whether it equals the old bytes, the running checksum of the
 * whole, and whether it still has the shape of an interrupted write. The verdict is drawn after
 * the last piece, but a short or failed read ends the pass at once as a leftover.
 */
#include "document/files/write_leftover.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vt {

namespace {

// Reads up to `count` bytes at `at`; the number read, or none on failure.
std::optional<std::size_t> read_at(int fd, std::uint8_t* into, std::size_t count, std::uint64_t at) {
    std::size_t have = 0;
    while (have < count) {
        const ssize_t got = ::pread(fd, into + have, count - have, static_cast<off_t>(at + have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return have;
}

bool all_zero(ByteView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

constexpr std::uint64_t kOldFormPiece = std::uint64_t{1} << 20;

}  // namespace

AfterWrite judge_after_write(int document, int backup, const WrittenDigest& written) {
    struct stat doc_status;
    struct stat old_status;
    if (::fstat(document, &doc_status) != 0 || ::fstat(backup, &old_status) != 0) return AfterWrite::Leftover;
    const auto length = static_cast<std::uint64_t>(doc_status.st_size);
    const auto old_length = static_cast<std::uint64_t>(old_status.st_size);
    const std::uint64_t new_length = written.whole.length;
    const std::uint64_t piece = written.piece > 0 ? written.piece : kOldFormPiece;
    // At least one byte, so that an empty document still gets a buffer, and no more than the
    // document's length, so that a large piece size costs no extra memory.
    Bytes doc_piece(static_cast<std::size_t>(std::min(piece, std::max<std::uint64_t>(length, 1))));
    Bytes old_piece(doc_piece.size());

    bool old = length == old_length;
    std::uint32_t whole = crc_of_bytes({});
    // The leftover's shape: new pieces, one piece where the write stopped
    // (anything may stand there), then the old bytes, past whose end the
    // new ones or zeros.
    bool leftover = written.piece > 0 && (length == old_length || length == std::max(old_length, new_length));
    bool stopped = false;
    for (std::uint64_t at = 0, index = 0; at < length; at += piece, ++index) {
        const auto count = static_cast<std::size_t>(std::min(piece, length - at));
        const auto got = read_at(document, doc_piece.data(), count, at);
        if (!got || *got != count) return AfterWrite::Leftover;
        const ByteView here = ByteView(doc_piece).first(count);
        const std::size_t old_count =
            at < old_length ? static_cast<std::size_t>(std::min<std::uint64_t>(count, old_length - at)) : 0;
        const auto old_got = read_at(backup, old_piece.data(), old_count, at);
        if (!old_got || *old_got != old_count) return AfterWrite::Leftover;
        const bool old_prefix =
            std::equal(here.begin(), here.begin() + static_cast<std::ptrdiff_t>(old_count), old_piece.begin());
        old = old && old_prefix && old_count == count;
        whole = crc_continued(whole, here);
        if (!leftover) continue;
        const std::uint64_t new_count = at < new_length ? std::min(piece, new_length - at) : 0;
        const bool new_piece =
            index < written.pieces.size() && new_count == count && written.pieces[index] == crc_of_bytes(here);
        // The first piece that does not match its new digest is taken as the point where the write
        // stopped and passes whatever it holds; after it the old bytes must follow. If pieces 0
        // and 1 match and piece 2 does not, piece 2 is let through and piece 3 is compared with
        // the backup.
        if (!stopped) {
            stopped = !new_piece;
        } else if (!old_prefix) {
            leftover = false;
        } else if (old_count == 0) {
            leftover = new_piece || all_zero(here);
        }
    }
    // Old is tested first, so a save whose new bytes equal the old ones is judged Old, not New.
    if (old) return AfterWrite::Old;
    if (length == new_length && whole == written.whole.crc) return AfterWrite::New;
    if (written.piece == 0) return AfterWrite::Leftover;
    return leftover ? AfterWrite::Leftover : AfterWrite::Other;
}

}  // namespace vt
