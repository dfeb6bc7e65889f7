// The lines read from pdfinfo, the P6 reader and the render size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "export/print_preview/pdfinfo_output.hpp"
#include "export/print_preview/ppm.hpp"
#include "export/print_preview/preview_scale.hpp"

namespace vt {
namespace {

// Hand-written text and bytes go through the page count and size parsers, the fitting of a page
// into a viewport and the PPM reader, and no program is started. Most tests walk a table of inputs
// in which std::nullopt or false marks input that must be refused. A failed row prints its input
// or label and the loop goes on. The raster tests first turn their text into Bytes; the copy goes
// by length, so zero bytes in pixel data survive.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(PdfinfoOutput, PageCount) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> count;
    };
    // A line that does not parse is passed over, so "many" followed by 4 gives 4. 4294967295 is
    // the largest 32-bit value, and one more gives no count instead of wrapping to 0. Zero is a
    // count here; generate_preview is what refuses it.
    for (const Case& c : {Case{"Title: x\nPages:          3\nEncrypted: no\n", 3}, Case{"Pages: +7 \r\n", 7},
                          Case{"Pages: many\nPages: 4\n", 4}, Case{"Pages:\t12", 12}, Case{"Pages: 0", 0},
                          Case{"Pages: 4294967295", 4294967295u}, Case{"Pages: 4294967296", std::nullopt},
                          Case{"Pages: -1", std::nullopt}, Case{"Pages: 3 pages", std::nullopt},
                          Case{"Pages: ++3", std::nullopt}, Case{"Pages: +", std::nullopt},
                          Case{" Pages: 3", std::nullopt}, Case{"pages: 3", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(parse_page_count(c.text), c.count) << c.text;
    }
}

TEST(PdfinfoOutput, PageSize) {
    struct Case {
        std::string text;
        std::optional<PageSize> size;
    };
    // Both numbers must be finite and above zero: 1e999 overflows a double, and inf and nan are
    // refused although they read as numbers. The separator is a lower-case x standing as its own
    // token.
    const Case cases[] = {
        // The file size line also holds "size:"; its second token is not "x".
        {"File size:      12345 bytes\nPage size:      612 x 792 pts (letter)\n", PageSize{612, 792}},
        {"Page    2 size: 595.276 x 841.89 pts (A4)\r\n", PageSize{595.276, 841.89}},
        {"Page size: +612 x 1e3", PageSize{612, 1000}},
        {"size:1\tx\t2 anything", PageSize{1, 2}},
        {"Page size: 612 X 792 pts", std::nullopt},
        {"Page size: 612 x", std::nullopt},
        {"Page size: 0 x 792 pts", std::nullopt},
        {"Page size: -612 x 792 pts", std::nullopt},
        {"Page size: inf x 792 pts", std::nullopt},
        {"Page size: nan x 792 pts", std::nullopt},
        {"Page size: 1e999 x 792 pts", std::nullopt},
        {"Page size: 612pt x 792 pts", std::nullopt},
        {"Page size: bad\nPage rot: 0\nPage size: 10 x 20", PageSize{10, 20}},
        {"no such line", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_page_size(c.text), c.size) << c.text;
}

TEST(PreviewScale, FitsThePageIntoTheClampedViewport) {
    // In 64-bit floating point 792 × (1000/792) is 999.9999999999999.
    EXPECT_EQ(preview_target_size(612, 792, 1000, 1000), (PreviewPixels{772, 999}));
    // A viewport larger than 2048 a side counts as 2048.
    EXPECT_EQ(preview_target_size(612, 792, 4000, 3000), preview_target_size(612, 792, 2048, 2048));
    // The equality above would also hold if both calls overshot, so each side is compared with
    // 2048 itself.
    const PreviewPixels big = preview_target_size(612, 792, 4000, 3000);
    EXPECT_LE(big.width, 2048u);
    EXPECT_LE(big.height, 2048u);
    EXPECT_EQ(preview_target_size(100, 100, 1, 1), (PreviewPixels{1, 1}));
    // A thin page keeps at least one pixel across.
    EXPECT_EQ(preview_target_size(1, 100000, 500, 500), (PreviewPixels{1, 500}));
    // Extreme sizes never give more than the viewport.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // 300 divided by the smallest positive double is infinite, so only the viewport bounds are
    // left. The page is square, yet the answer is 300 × 200.
    EXPECT_EQ(preview_target_size(tiny, tiny, 300, 200), (PreviewPixels{300, 200}));
}

TEST(Ppm, ReadsStrictP6) {
    const std::string pixels = "abcdefghijkl";  // 2 × 2 pixels
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    };
    // Width and height may carry a plus sign, but the maxval must be spelled exactly 255.
    // 4294967298 is 2^32 + 2: cut to 32 bits it would be 2 and match the pixel data, so it must be
    // refused while the number is read.
    const Case cases[] = {
        {"plain", "P6\n2 2\n255\n" + pixels, true},
        {"comment between P6 and width", "P6\n# made by hand 9 9\n2 2\n255\n" + pixels, true},
        {"CR LF after 255", "P6 2 2 255\r\n" + pixels, true},
        {"tabs and a plus", "P6\t+2\t2\t255\t" + pixels, true},
        {"# glued to P6 belongs to its token", "P6# 1 2\n2 2 255\n" + pixels, false},
        {"two trailing bytes", "P6\n2 2\n255\n" + pixels + "xy", false},
        {"one byte short", "P6\n2 2\n255\n" + pixels.substr(1), false},
        {"maxval +255", "P6\n2 2\n+255\n" + pixels, false},
        {"maxval 0255", "P6\n2 2\n0255\n" + pixels, false},
        {"maxval 65535", "P6\n2 2\n65535\n" + pixels, false},
        {"P3", "P3\n2 2\n255\n" + pixels, false},
        {"zero width", "P6\n0 2\n255\n" + pixels, false},
        {"negative height", "P6\n2 -2\n255\n" + pixels, false},
        {"width above 32 bits", "P6\n4294967298 2\n255\n" + pixels, false},
        {"nothing after 255", "P6\n2 2\n255", false},
    };
    for (const Case& c : cases) {
        auto image = parse_ppm(bytes_of(c.text));
        EXPECT_EQ(image.has_value(), c.valid) << c.what;
        if (image) {
            EXPECT_EQ(image->width, 2u);
            EXPECT_EQ(image->height, 2u);
            EXPECT_EQ(std::string(image->rgb.begin(), image->rgb.end()), pixels) << c.what;
        } else {
            EXPECT_EQ(image.error(), IoError::other("Invalid or oversized preview PPM")) << c.what;
        }
    }
    // The pixel limit is checked before the data: 2049 × 2048 is refused.
    EXPECT_FALSE(parse_ppm(bytes_of("P6 2049 2048 255\n")).has_value());
    // The product of these sides still fits 64 bits, but three bytes for each pixel would not.
    EXPECT_FALSE(parse_ppm(bytes_of("P6 4294967295 4294967295 255\n")).has_value());
    const std::string limit = "P6 2048 2048 255\n" + std::string(2048 * 2048 * 3, '\0');
    EXPECT_TRUE(parse_ppm(bytes_of(limit)).has_value());
}

TEST(Ppm, NextToken) {
    const Bytes data = bytes_of("  # note\n\tP6#x 12\r\n#end");
    // The position is passed in and moved on by each call, so the calls below depend on their
    // order. A # opens a comment only where a token could start, which keeps P6#x whole. The last
    // comment has no line end and runs to the end of the data.
    std::size_t at = 0;
    EXPECT_EQ(next_ppm_token(data, at), "P6#x");
    EXPECT_EQ(next_ppm_token(data, at), "12");
    EXPECT_EQ(next_ppm_token(data, at), std::nullopt);
    EXPECT_EQ(at, data.size());
}

}  // namespace
}  // namespace vt
