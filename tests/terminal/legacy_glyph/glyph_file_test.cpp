/*
 * Checks how a set and a character number become a file name, and which files are then accepted as
 * glyphs. A temporary folder is filled with files at and past the size limit, bad text, a FIFO, a
 * folder and links, and read_glyph_bitmap must return a bitmap or nothing for each.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.hpp"
#include "terminal/legacy_glyph/glyph_file.hpp"

namespace vt {
namespace {

void write_text(const std::string& path, const std::string& text) {
    test::write_file(path, Bytes(text.begin(), text.end()));
}

// A valid PBM padded with a comment to exactly `size` bytes.
std::string pbm_of_size(std::size_t size) {
    // The fixed part is 10 bytes long, so size must be at least 10, or the subtraction wraps to a
    // huge count.
    std::string text = "P1 1 1 1\n#";
    text.append(size - text.size(), 'x');
    return text;
}

TEST(GlyphFile, NamedAfterSetAndNumber) {
    EXPECT_EQ(glyph_file_path("/glyphs", 4, 12), std::filesystem::path("/glyphs/4-12.pbm"));
    EXPECT_EQ(glyph_file_path("/glyphs", 0, 255), std::filesystem::path("/glyphs/0-255.pbm"));
}

TEST(GlyphFile, ReadsOnlyRegularFilesWithinTheLimit) {
    test::TempDir dir;
    write_text(dir.file("4-12.pbm"), "P1\n# hand drawn\n2 2\n1 0\n0 1\n");
    write_text(dir.file("4-13.pbm"), pbm_of_size(kGlyphFileMaxBytes));
    write_text(dir.file("4-14.pbm"), pbm_of_size(kGlyphFileMaxBytes + 1));
    write_text(dir.file("4-15.pbm"), "P1 1 1 1 #\xff");
    ASSERT_EQ(::mkfifo(dir.file("5-1.pbm").c_str(), 0600), 0);  // no writer: reading would wait
    ASSERT_EQ(::mkdir(dir.file("5-2.pbm").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.file("4-12.pbm").c_str(), dir.file("5-3.pbm").c_str()), 0);
    // Links are followed and the target decides: 5-3 leads to a regular file and is read, 5-4
    // leads to the FIFO and is refused.
    ASSERT_EQ(::symlink(dir.file("5-1.pbm").c_str(), dir.file("5-4.pbm").c_str()), 0);

    EXPECT_EQ(read_glyph_bitmap(dir.path(), 4, 12), (GlyphBitmap{2, 2, {1, 0, 0, 1}}));
    EXPECT_TRUE(read_glyph_bitmap(dir.path(), 4, 13).has_value());
    EXPECT_EQ(read_glyph_bitmap(dir.path(), 5, 3), (GlyphBitmap{2, 2, {1, 0, 0, 1}}));
    const struct {
        std::uint8_t set, number;
        const char* what;
    } refused[] = {{4, 14, "over the limit"}, {4, 15, "not UTF-8"},       {5, 1, "a FIFO"},
                   {5, 2, "a folder"},        {5, 4, "a link to a FIFO"}, {9, 9, "missing"}};
    for (const auto& r : refused) EXPECT_FALSE(read_glyph_bitmap(dir.path(), r.set, r.number)) << r.what;
}

}  // namespace
}  // namespace vt
