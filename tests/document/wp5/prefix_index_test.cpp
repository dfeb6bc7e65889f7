/*
 * Checks how the walk over a prefix index reads blocks, entries and chains, by building small file
 * images and comparing the result with exact lists. A block is a run of ten-byte slots whose first
 * slot is the block's own header, and blocks and packets must end by the document offset or the
 * file length, whichever comes first. The table test builds each image, hands it to
 * `parse_prefix_index` with the document offset stored in it, and compares entries and warnings in
 * order. The last test passes a document offset far beyond the data.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document/wp5/prefix/prefix_index.hpp"
#include "wp5_fixture.hpp"

namespace vt {
namespace {

using test::put_block;
using test::put_entry;
using test::wp_file_image;

// One row of the table. Both lists are compared whole, so an extra, missing or reordered item
// fails the case, and an empty warning list demands a silent walk.
struct IndexCase {
    const char* name;
    std::function<Bytes()> build;
    std::vector<PrefixIndexEntry> entries;
    std::vector<std::string> warnings;
};

TEST(PrefixIndex, WalkStopsOrGoesOnAsEachProblemSays) {
    const std::vector<IndexCase> cases = {
        {"a plain block",
         [] {
             auto b = wp_file_image(100, 100);
             // The count includes the header slot: 3 slots make 30 bytes, so the two entries stand
             // at 26 and 36. A next offset of 0 ends the chain without a warning.
             put_block(b, 16, 3, 30, 0);
             put_entry(b, 26, 3, 10, 60);
             put_entry(b, 36, 8, 2, 70);
             return b;
         },
         {{3, 10, 60}, {8, 2, 70}},
         {}},
        {"two chained blocks",
         [] {
             auto b = wp_file_image(120, 120);
             put_block(b, 16, 2, 20, 60);
             put_entry(b, 26, 3, 4, 40);
             put_block(b, 60, 3, 30, 0);
             // Entries of the second block join the same list. The last packet, 110+10, ends
             // exactly at the limit of 120.
             put_entry(b, 70, 7, 10, 100);
             put_entry(b, 80, 15, 10, 110);
             return b;
         },
         {{3, 4, 40}, {7, 10, 100}, {15, 10, 110}},
         {}},
        {"a chain back to 16 cycles after the entries are read",
         [] {
             auto b = wp_file_image(60, 60);
             put_block(b, 16, 2, 20, 16);
             put_entry(b, 26, 5, 4, 40);
             return b;
         },
         {{5, 4, 40}},
         {"prefix index chain cycles at offset 16"}},
        {"a header past the document offset",
         [] {
             auto b = wp_file_image(40, 20);
             // The header would take bytes 16 to 26. The file has 40 bytes, but the document
             // begins at 20, and that is the limit.
             put_block(b, 16, 2, 20, 0);
             return b;
         },
         {},
         {"prefix index header at offset 16 extends beyond the prefix"}},
        {"a header past the end of a short file",
         [] {
             auto b = wp_file_image(24, 500);
             put_block(b, 16, 2, 20, 0);
             b.resize(24);
             return b;
         },
         {},
         {"prefix index header at offset 16 extends beyond the prefix"}},
        {"a next block whose header passes the limit",
         [] {
             auto b = wp_file_image(80, 80);
             // 75 lies below the limit of 80, so it is accepted as a next offset, but the ten
             // header bytes there would end at 85.
             put_block(b, 16, 1, 10, 75);
             return b;
         },
         {},
         {"prefix index header at offset 75 extends beyond the prefix"}},
        {"a wrong marker",
         [] {
             auto b = wp_file_image(60, 60);
             put_block(b, 16, 2, 20, 0, 0x1234);
             return b;
         },
         {},
         {"prefix index header at offset 16 has type 0x1234"}},
        {"a wrong marker shown with four digits",
         [] {
             auto b = wp_file_image(60, 60);
             put_block(b, 16, 2, 20, 0, 0x00AB);
             return b;
         },
         {},
         {"prefix index header at offset 16 has type 0x00ab"}},
        {"an empty block",
         [] {
             auto b = wp_file_image(60, 60);
             put_block(b, 16, 0, 0, 0);
             return b;
         },
         {},
         {"prefix index block at offset 16 is empty"}},
        {"a size mismatch goes on",
         [] {
             auto b = wp_file_image(100, 100);
             // Three slots take 30 bytes, not 50. The count decides how many slots are read, so
             // both entries are still listed beside the warning.
             put_block(b, 16, 3, 50, 0);
             put_entry(b, 26, 3, 10, 60);
             put_entry(b, 36, 8, 2, 70);
             return b;
         },
         {{3, 10, 60}, {8, 2, 70}},
         {"prefix index block at offset 16 declares 50 bytes for 3 indexes"}},
        {"a truncated block uses what is there",
         [] {
             auto b = wp_file_image(46, 46);
             // Only (46 - 16) / 10 = 3 of the 5 slots fit, the header and two entries, which is
             // the 3/5 in the warning.
             put_block(b, 16, 5, 50, 0);
             put_entry(b, 26, 3, 2, 40);
             put_entry(b, 36, 4, 2, 42);
             return b;
         },
         {{3, 2, 40}, {4, 2, 42}},
         {"prefix index block at offset 16 is truncated (3/5 indexes)"}},
        {"unused slots are skipped, even out of range",
         [] {
             auto b = wp_file_image(80, 80);
             put_block(b, 16, 4, 40, 0);
             // Type 0xFFFF marks an unused slot. Its length and offset are not checked, so these
             // impossible values give no warning and the slot at 46 is still read.
             put_entry(b, 26, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFF0);
             put_entry(b, 36, 0xFFFF, 0, 3);
             put_entry(b, 46, 3, 4, 60);
             return b;
         },
         {{3, 4, 60}},
         {}},
        {"a zero type ends the walk silently",
         [] {
             auto b = wp_file_image(140, 140);
             put_block(b, 16, 4, 40, 100);
             put_entry(b, 26, 3, 4, 60);
             // Type 0 ends everything: neither the entry at 46 nor the chained block at 100 is
             // reached, though both are well formed.
             put_entry(b, 36, 0, 0, 0);
             put_entry(b, 46, 7, 4, 64);
             put_block(b, 100, 2, 20, 0);
             put_entry(b, 110, 15, 4, 68);
             return b;
         },
         {{3, 4, 60}},
         {}},
        {"a packet ending at the document offset is accepted",
         [] {
             auto b = wp_file_image(100, 80);
             put_block(b, 16, 2, 20, 0);
             put_entry(b, 26, 8, 10, 70);
             return b;
         },
         {{8, 10, 70}},
         {}},
        {"packets outside the prefix are skipped",
         [] {
             auto b = wp_file_image(100, 80);
             put_block(b, 16, 6, 60, 0);
             put_entry(b, 26, 8, 11, 70);                 // one byte past the limit
             put_entry(b, 36, 0x1234, 4, 15);             // inside the header
             // Added in 32 bits, the end would come out as 16, which is below the limit of 80. The
             // sum needs a wider type to catch this.
             put_entry(b, 46, 0xABCD, 0x20, 0xFFFFFFF0);  // wraps 32 bits
             put_entry(b, 56, 3, 4, 76);
             // Ends at 80, just inside. The marker value 0xFFFB has no special meaning as the type
             // of a slot after the header.
             put_entry(b, 66, 0xFFFB, 1, 79);
             return b;
         },
         {{3, 4, 76}, {0xFFFB, 1, 79}},
         {"prefix packet 0x0008 points outside the prefix (70+11)",
          "prefix packet 0x1234 points outside the prefix (15+4)",
          "prefix packet 0xabcd points outside the prefix (4294967280+32)"}},
        {"a next offset inside the header",
         [] {
             auto b = wp_file_image(60, 60);
             put_block(b, 16, 1, 10, 8);
             return b;
         },
         {},
         {"next prefix index block offset 8 is outside the prefix"}},
        {"a next offset at the limit",
         [] {
             auto b = wp_file_image(60, 60);
             // A next offset must be below the limit, so 60 is refused before a header is looked
             // for, with a different warning from the one for 75 above.
             put_block(b, 16, 1, 10, 60);
             return b;
         },
         {},
         {"next prefix index block offset 60 is outside the prefix"}},
        {"no prefix at all", [] { return wp_file_image(40, 16); }, {}, {}},
        {"document offset inside the header", [] { return wp_file_image(40, 10); }, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.build();
        // Bytes 4 to 7 of the image hold the document offset, so each case sets its own limit
        // through `wp_file_image`.
        const auto index = parse_prefix_index(file, get_u32le(&file[4]));
        EXPECT_EQ(index.entries, c.entries);
        EXPECT_EQ(index.warnings, c.warnings);
    }
}

TEST(PrefixIndex, HeaderPositionNearThe32BitEndDoesNotWrap) {
    // A block chain cannot reach such positions (the next offset must lie
    // below the limit), but the walk must stay safe when the limit is huge
    // relative to the data it reads: a document offset of 0xFFFFFFFF over a
    // short file takes the file length as the limit.
    auto b = wp_file_image(30, 0xFFFFFFFF);
    put_block(b, 16, 2, 20, 0);
    b.resize(30);
    const auto index = parse_prefix_index(b, 0xFFFFFFFF);
    EXPECT_TRUE(index.entries.empty());
    // The 30-byte file leaves room for (30 - 16) / 10 = 1 slot, the header alone, so no entry is
    // listed.
    EXPECT_EQ(index.warnings, std::vector<std::string>{"prefix index block at offset 16 is truncated (1/2 indexes)"});
}

}  // namespace
}  // namespace vt
