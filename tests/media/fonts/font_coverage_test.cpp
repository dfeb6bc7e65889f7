// Coverage read from a face's character map: built-in bytes, and the
// installed files of scripts/install-deps (one face picked out of a
// collection by its family).
#include <gtest/gtest.h>

#include <filesystem>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/font_coverage.hpp"

namespace vt {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kNotoSerifCjk = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";

TEST(FontCoverage, TellsTheCharactersOfAFaceFromItsCharacterMap) {
    const auto roman = FontCoverage::of_bytes(builtin_font_table()[2].bytes);
    ASSERT_TRUE(roman);
    EXPECT_TRUE(roman->has(U'A'));
    EXPECT_TRUE(roman->has(U'\u00e9'));
    EXPECT_FALSE(roman->has(U'\u3072'));
    EXPECT_FALSE(roman->has(U'\U0010FFFD'));
    const Bytes garbage(64, 0x5A);
    EXPECT_FALSE(FontCoverage::of_bytes(garbage));
}

TEST(FontCoverage, FindsAFamilyInAFileAndRanksItsStyle) {
    for (const char* file : {kNotoSerifCjk, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}) {
        ASSERT_TRUE(std::filesystem::exists(file)) << file << " is installed by scripts/install-deps";
    }
    struct Case {
        std::string file;
        std::string_view family;
        bool found;
        int rank;
    };
    const Case cases[] = {
        // A collection: the face of the family asked for, not the first.
        {kNotoSerifCjk, "Noto Serif CJK SC", true, FontCoverage::kRegularStyle},
        {kNotoSerifCjk, "Noto Serif CJK XX", false, 0},
        {std::string(kDejaVu) + "DejaVuSerif.ttf", "DejaVu Serif", true, FontCoverage::kRegularStyle},
        {std::string(kDejaVu) + "DejaVuSerif-Bold.ttf", "DejaVu Serif", true, FontCoverage::kOtherStyle},
        // Its regular style is named "Book".
        {std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVu Sans", true, FontCoverage::kRegularStyle},
        {std::string(kDejaVu) + "DejaVuSans.ttf", "DejaVu Serif", false, 0},
        {std::string(kDejaVu) + "NoSuchFile.ttf", "DejaVu Serif", false, 0},
    };
    for (const Case& c : cases) {
        const auto face = FontCoverage::of_file(c.file, c.family);
        ASSERT_EQ(face.has_value(), c.found) << c.file << " " << c.family;
        if (face) {
            EXPECT_EQ(face->style_rank(), c.rank) << c.file;
        }
    }
    const auto cjk = FontCoverage::of_file(kNotoSerifCjk, "Noto Serif CJK JP");
    ASSERT_TRUE(cjk);
    EXPECT_TRUE(cjk->has(U'\u3072'));
    EXPECT_FALSE(cjk->has(U'\u0F40'));
}

}  // namespace
}  // namespace vt
