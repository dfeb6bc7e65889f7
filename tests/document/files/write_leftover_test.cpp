#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "document/files/write_leftover.hpp"
#include "file_tree.hpp"

namespace vt {
namespace {

using test::view_of;
using test::write_text;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A text of `size` bytes of `fill`, with a mark every few hundred bytes so
// that pieces differ.
std::string text_of(std::size_t size, char fill) {
    std::string text(size, fill);
    for (std::size_t at = 0; at < size; at += 997) text[at] = static_cast<char>('0' + (at / 997) % 10);
    return text;
}

// What a write of `next` over `old` cut short after `written` bytes leaves,
// the file first made as long as the longer of the two (the room past the
// old end zeros).
std::string cut_short(const std::string& old, const std::string& next, std::size_t written) {
    std::string left = old;
    left.resize(std::max(old.size(), next.size()), '\0');
    left.replace(0, written, next.substr(0, written));
    return left;
}

// The document written over in place and cut short, against the same
// document changed since by someone else (a copy over it, a fix in the
// middle and a whole save): only what such a write leaves is a leftover.
TEST(WriteLeftover, TellsWhatACutShortWriteLeftFromLaterContent) {
    const std::string old = text_of(5 * kMiB + 123, 'o');
    const std::string next = text_of(5 * kMiB + 4000, 'n');
    const std::string shorter = text_of(3 * kMiB + 7, 's');
    struct Case {
        const char* what;
        std::string next;
        std::string on_disk;
        AfterWrite judged;
    };
    std::string fixed = cut_short(old, next, 2 * kMiB + 10);
    fixed[4 * kMiB + 5] = 'F';
    std::string fixed_near = cut_short(old, next, 2 * kMiB + 10);
    fixed_near[2 * kMiB + 500] = 'F';
    const Case cases[] = {
        {"the old bytes: the write had not begun", next, old, AfterWrite::Old},
        {"the new bytes: it ended whole", next, next, AfterWrite::New},
        {"cut short in the first piece", next, cut_short(old, next, 100), AfterWrite::Leftover},
        {"cut short in the middle", next, cut_short(old, next, 2 * kMiB + 10), AfterWrite::Leftover},
        {"cut short at a piece's end", next, cut_short(old, next, 3 * kMiB), AfterWrite::Leftover},
        {"cut short past the old end", next, cut_short(old, next, old.size() + 100), AfterWrite::Leftover},
        {"a shorter write cut short", shorter, cut_short(old, shorter, kMiB + 3), AfterWrite::Leftover},
        {"a shorter write ended, not cut yet", shorter, cut_short(old, shorter, shorter.size()),
         AfterWrite::Leftover},
        {"a small file copied over it", next, std::string("a 106-byte letter"), AfterWrite::Other},
        {"another file of the same length copied over it", next, text_of(next.size(), 'c'), AfterWrite::Other},
        {"a fix far from where it stopped, saved whole", next, fixed, AfterWrite::Other},
        // One piece where the write stopped may hold anything: the record's
        // date tells that one apart (save_record_test).
        {"a fix where it stopped, saved whole", next, fixed_near, AfterWrite::Leftover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        write_text(dir.file("doc"), c.on_disk);
        write_text(dir.file("backup"), old);
        const int document = ::open(dir.file("doc").c_str(), O_RDONLY);
        const int backup = ::open(dir.file("backup").c_str(), O_RDONLY);
        ASSERT_GE(document, 0);
        ASSERT_GE(backup, 0);
        const ByteView stretch = view_of(c.next);
        EXPECT_EQ(judge_after_write(document, backup, written_digest_of(std::span(&stretch, 1))), c.judged);
        // A record of the form before, without pieces, takes anything but
        // the old and new bytes for a leftover.
        WrittenDigest before = written_digest_of(std::span(&stretch, 1));
        before.piece = 0;
        before.pieces.clear();
        const AfterWrite judged_before = judge_after_write(document, backup, before);
        EXPECT_EQ(judged_before, c.judged == AfterWrite::Other ? AfterWrite::Leftover : c.judged);
        ::close(document);
        ::close(backup);
    }
}

TEST(WriteLeftover, PiecesStayFewForLargeFiles) {
    const std::string small(kMiB + 1, 'x');
    const ByteView view = view_of(small);
    const WrittenDigest digest = written_digest_of(std::span(&view, 1));
    EXPECT_EQ(digest.piece, kMiB);
    EXPECT_EQ(digest.pieces.size(), 2u);
    EXPECT_EQ(digest.whole.length, small.size());
}

}  // namespace
}  // namespace vt
