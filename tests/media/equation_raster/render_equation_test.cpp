// Rendering equations into coverage images: the checks in their order, the
// raster size and fit, the structure of the ink, flags, golden images and
// rendering from many threads at once.
//
// VT_EQUATION_PNG_DIR=<folder> writes the rendered gallery there as PNG files
// (dark ink on white, enlarged four times) for looking at them;
// VT_UPDATE_GOLDEN rewrites the golden coverage images.
#include "media/equation_raster/scene/render_equation.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "media/equation_raster/coverage_view.hpp"
#include "media/equation_raster/png/coverage_image.hpp"
#include "media/equation_raster/png/coverage_png.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

constexpr Rgb kInk{20, 20, 20};

using test::Coverage;
using test::coverage_of;
using test::ink_box;
using test::PixelBox;

// Draws a source string with the shared ink. Without an area the image takes its natural size;
// with one the equation is fitted into exactly that many pixels.
EquationImageResult<CellImage> render(const char* source, std::uint16_t cw = 9, std::uint16_t ch = 18,
                                      std::optional<PixelSize> area = std::nullopt) {
    return render_equation_image(equation_from_source(source), cw, ch, kInk, area);
}

TEST(EquationImageError, KindsNamesAndTexts) {
    EXPECT_EQ(EquationImageError::invalid_cell_size().message(), "terminal reported a zero-sized cell or preview area");
    EXPECT_EQ(EquationImageError::invalid_cell_size().name(), "InvalidCellSize");
    EXPECT_EQ(EquationImageError::image_too_large().message(),
              "equation exceeds the local preview budget; source retained");
    EXPECT_EQ(EquationImageError::image_too_large().name(), "ImageTooLarge");
}

TEST(RenderEquation, ChecksInTheirOrder) {
    const std::string too_many_glyphs(2049, 'x');
    const auto zero = EquationImageError::invalid_cell_size();
    const auto large = EquationImageError::image_too_large();
    struct Case {
        const char* name;
        std::string source;
        std::uint16_t cw, ch;
        std::optional<PixelSize> area;
        EquationImageError error;
    };
    // Several rows break more than one rule, and the expected error shows which check comes first:
    // the opening row has a zero cell height, a zero area and too many glyphs at once. At a cell
    // height of 65535 one layout unit is 65535 / 128, about 512 pixels, so 16 units of width
    // already reach the limit of 8192.
    const std::vector<Case> cases = {
        {"zero cell height first", too_many_glyphs, 8, 0, PixelSize{0, 0}, zero},
        {"zero cell width", "x", 0, 16, std::nullopt, zero},
        {"zero area side before the layout", too_many_glyphs, 8, 16, PixelSize{0, 100}, zero},
        {"area wider than 8192 before the layout", too_many_glyphs, 8, 16, PixelSize{8193, 10}, large},
        {"area of 8,392,704 pixels", "x", 8, 16, PixelSize{4096, 2049}, large},
        {"layout before the raster size", too_many_glyphs, 8, 16, std::nullopt, large},
        {"raster beyond 8192 pixels", "x + y", 8, 65535, std::nullopt, large},
        {"raster beyond 8,388,608 pixels", "MATRIX {x # x # x # x # x # x # x # x}", 8, 2600, std::nullopt, large},
    };
    for (const Case& c : cases) {
        const auto image = render_equation_image(equation_from_source(c.source), c.cw, c.ch, kInk, c.area);
        ASSERT_FALSE(image.has_value()) << c.name;
        EXPECT_EQ(image.error(), c.error) << c.name;
    }
    // 4096 * 2048 is exactly 8,388,608 pixels, the largest area allowed; one more row of pixels is
    // refused in the table above.
    EXPECT_TRUE(render("x", 8, 16, PixelSize{4096, 2048}).has_value());
}

TEST(RenderEquation, NaturalSizeIsOneCellHeightPerEmWithMargins) {
    for (const char* source : {"x", "a OVER b", "SUM FROM {i=1} TO n i^2", ""}) {
        const auto scene = build_equation_scene(equation_from_source(source));
        ASSERT_TRUE(scene.has_value());
        // The scene is measured in units of 128 to the em, independent of the cell size, which
        // lets the expected raster size be worked out here.
        const float iw = scene->ink_bounds.x_max - scene->ink_bounds.x_min;
        const float ih = scene->ink_bounds.y_max - scene->ink_bounds.y_min;
        const auto image = render(source, 8, 16);
        ASSERT_TRUE(image.has_value()) << source;
        // At a cell height of 16 the scale is 16 / 128 = 0.125 pixels a unit. The ink extent is
        // rounded up to whole pixels, then 2 pixels are added on either side, hence the 4.
        EXPECT_EQ(image->width, static_cast<std::uint32_t>(std::ceil(0.125f * iw)) + 4) << source;
        EXPECT_EQ(image->height, static_cast<std::uint32_t>(std::ceil(0.125f * ih)) + 4) << source;
        // Cells are counted rounded up, so a raster ending partway into a cell still claims that
        // cell.
        EXPECT_EQ(image->columns, (image->width + 7) / 8) << source;
        EXPECT_EQ(image->rows, (image->height + 15) / 16) << source;
        EXPECT_FALSE(image->missing);
        EXPECT_FALSE(image->has_diagnostics);
        // The ink keeps inside the 2-pixel margins, touching them within a
        // pixel of anti-aliasing.
        const PixelBox box = ink_box(coverage_of(*image));
        // The empty source has a size but no ink, so there are no edges to compare with the
        // margins.
        if (*source == '\0') {
            EXPECT_TRUE(box.empty());
            continue;
        }
        ASSERT_FALSE(box.empty()) << source;
        EXPECT_GE(box.x0, 1u) << source;
        EXPECT_GE(box.y0, 1u) << source;
        // The box's far edges are inclusive. With a margin of 2 the last column inside is width -
        // 3, so this bound allows one pixel of spill, just as the near bound of 1 does.
        EXPECT_LE(box.x1, image->width - 2) << source;
        EXPECT_LE(box.y1, image->height - 2) << source;
        // Together with the next check this makes sure the ink spans the width between the
        // margins, so that an image with too much empty space at the sides fails.
        EXPECT_LE(box.x0, 3u) << source;
        EXPECT_GE(box.x1, image->width - 4) << source;
    }
}

TEST(RenderEquation, EmptyEquationIsABlankImage) {
    const auto image = render("", 8, 16);
    ASSERT_TRUE(image.has_value());
    // An equation without ink still gets the extent of one 8 x 16 cell, plus the margins: 12 x 20.
    // The margins push it over the cell edges, so it takes 2 x 2 cells, and its 12 * 20 = 240
    // pixels are all zero.
    EXPECT_EQ(image->width, 12u);
    EXPECT_EQ(image->height, 20u);
    EXPECT_EQ(image->columns, 2u);
    EXPECT_EQ(image->rows, 2u);
    EXPECT_EQ(coverage_of(*image).pixels, Bytes(240, 0));
}

TEST(RenderEquation, FittedIntoAnAreaAndCentred) {
    // The height is the tighter side here: 100 pixels less two margins of 5 leave 90, while the
    // width has room to spare.
    const auto image = render("a + b = c", 10, 20, PixelSize{400, 100});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 400u);
    EXPECT_EQ(image->height, 100u);
    EXPECT_EQ(image->columns, 40u);
    EXPECT_EQ(image->rows, 5u);
    // Margins of half the smaller cell side (5 pixels); the ink fills the
    // height less the margins and is centred across.
    const PixelBox box = ink_box(coverage_of(*image));
    // The ink should fill rows 5 to 94; each bound gives one pixel either way for anti-aliasing.
    EXPECT_GE(box.y0, 4u);
    EXPECT_LE(box.y0, 6u);
    EXPECT_GE(box.y1, 93u);
    EXPECT_LE(box.y1, 95u);
    // Both values count blank columns, 399 being the last column of the image. A difference of 2
    // means the ink is off centre by a single pixel.
    const int left = static_cast<int>(box.x0), right = 399 - static_cast<int>(box.x1);
    EXPECT_LE(std::abs(left - right), 2);
}

TEST(RenderEquation, FractionBarAtCellHeight16IsPartialCoverage) {
    // Only the bar draws: 96 by 4 units, half a pixel high at this size.
    const auto image = render("{} OVER {}", 8, 16);
    ASSERT_TRUE(image.has_value());
    const Coverage c = coverage_of(*image);
    EXPECT_EQ(c.width, 16u);
    EXPECT_EQ(c.height, 5u);
    const PixelBox box = ink_box(c);
    ASSERT_FALSE(box.empty());
    // The box's edges are inclusive, so the 1 is needed to get a width from them.
    EXPECT_EQ(box.x1 - box.x0 + 1, 12u);
    const std::uint8_t darkest = *std::max_element(c.pixels.begin(), c.pixels.end());
    // Half a pixel of height gives about 255 / 2 = 128. The range rules out a bar that is snapped
    // to a full row and one that is spread thinly over several.
    EXPECT_GT(darkest, 100);
    EXPECT_LT(darkest, 160);
}

TEST(RenderEquation, MissingAndDiagnosticsFlags) {
    struct Case {
        const char* source;
        bool missing, diagnostics;
    };
    // The bytes EE 80 80 are U+E000 in UTF-8, a character the math font lacks. The flags are
    // independent: an undrawable character is no fault in the source, and an incomplete OVER
    // doesn't make a glyph missing. An image is produced in all four combinations.
    const Case cases[] = {
        {"x + y", false, false},
        {"x + \xEE\x80\x80", true, false},
        {"x OVER", false, true},
        {"\xEE\x80\x80 OVER", true, true},
    };
    for (const Case& c : cases) {
        const auto image = render(c.source);
        ASSERT_TRUE(image.has_value()) << c.source;
        EXPECT_EQ(image->missing, c.missing) << c.source;
        EXPECT_EQ(image->has_diagnostics, c.diagnostics) << c.source;
    }
}

// The gallery: every construct, as the editor draws it at a 9 x 18 cell.
const std::vector<std::pair<std::string, std::string>>& gallery() {
    // Built on the first call and then shared, so the returned reference stays valid. The first
    // string of a pair labels failures and becomes the PNG's file name; the name "missing" is also
    // looked for by the gallery test, so renaming it needs a change there.
    static const std::vector<std::pair<std::string, std::string>> kEquations = {
        {"fractions", "{a + b} OVER c = 1 OVER {1 + 1 OVER x} + {p OVERSM q}"},
        {"radicals", "SQRT {x^2 + y^2} + NROOT 3 {a OVER b} + NROOT {n+1} z"},
        {"scripts", "x_i^2 + e^{-x^2} + a_{ij} + {x sup 2} sub k"},
        {"limits", "SUM FROM {i=1} TO n i^2 = PROD FROM k TO m k + INT FROM 0 TO inf f(x) dx"},
        {"accents", "a ACUTE b BAR c BREVE d CHECK e CIRCLE f DOT g DDOT h DDDOT i GRAVE j HAT k TILDE l VEC"},
        {"delimiters",
         "LEFT ( a RIGHT ) LEFT [ b RIGHT ] LEFT { c RIGHT } LEFT | d RIGHT | LEFT || e RIGHT || "
         "LEFT / f RIGHT . LEFT langle g RIGHT rangle LEFT lceil h RIGHT rceil LEFT lfloor i RIGHT rfloor "
         "LEFT dline j RIGHT line LEFT lbrace k RIGHT rbrace LEFT < l RIGHT >"},
        {"matrix", "LEFT ( MATRIX {a & b & c # d & e & f # g & h & i} RIGHT )"},
        {"stack", "STACK {ALIGNL x # y + y + y # ALIGNR z} + BINOM n k + LONGDIV {x+1}"},
        {"styles", "BOLD {a b 7} ITAL {a h 7} BOLD ITAL {x} FUNC sin UNDERLINE {u v} OVERLINE {w}"},
        {"greek", "alpha beta Gamma Delta epsilon pi Sigma omega times pm leq geq neq approx partial inf"},
        {"missing", "x + \xEE\x80\x80 + y"},
    };
    return kEquations;
}

// Dark ink on white, each pixel four times enlarged, for the eye.
Bytes viewable(const Coverage& c) {
    constexpr std::uint32_t kZoom = 4;
    Bytes rgb;
    // A pixel becomes 4 * 4 pixels of three bytes, 48 in all. Starting the product with a size_t
    // keeps it from being computed in 32 bits.
    rgb.reserve(std::size_t{c.width} * c.height * kZoom * kZoom * 3);
    for (std::uint32_t y = 0; y < c.height * kZoom; ++y) {
        for (std::uint32_t x = 0; x < c.width * kZoom; ++x) {
            // Coverage counts ink, with 255 for full, so it is inverted to put dark on white.
            // Dividing by the zoom repeats a source pixel without smoothing, which leaves the
            // anti-aliasing levels visible.
            const auto v = static_cast<std::uint8_t>(255 - c.at(x / kZoom, y / kZoom));
            rgb.insert(rgb.end(), {v, v, v});
        }
    }
    return encode_rgb_png(rgb, c.width * kZoom, c.height * kZoom);
}

TEST(RenderEquation, GalleryDrawsEveryConstruct) {
    // Without the variable this is null and the test writes no files; the checks run either way.
    const char* dir = std::getenv("VT_EQUATION_PNG_DIR");
    for (const auto& [name, source] : gallery()) {
        const auto image = render(source.c_str());
        ASSERT_TRUE(image.has_value()) << name;
        // An undrawable character must be flagged in the one entry that contains it and in no
        // other, so a construct whose glyph went missing is caught by name.
        EXPECT_EQ(image->missing, name == "missing") << name;
        const Coverage c = coverage_of(*image);
        const PixelBox box = ink_box(c);
        ASSERT_FALSE(box.empty()) << name;
        // Even at this small cell size some stroke must come close to full ink; an equation drawn
        // in faint grey throughout would fail.
        EXPECT_GE(*std::max_element(c.pixels.begin(), c.pixels.end()), 224) << name;
        if (dir) test::write_file(std::string(dir) + "/" + name + ".png", viewable(c));
    }
}

// The ink of the columns [x0, x1]: its width in pixels, each column counting
// its fullest pixel (so that anti-aliased edges count the part they cover),
// and the rows it spans.
struct ColumnInk {
    double width = 0;
    std::uint32_t rows = 0;
};
ColumnInk column_ink(const Coverage& c, std::uint32_t x0, std::uint32_t x1) {
    ColumnInk ink;
    // These starting values make top greater than bottom until a pixel with ink is found, which is
    // how a blank range is recognised at the end.
    std::uint32_t top = UINT32_MAX, bottom = 0;
    for (std::uint32_t x = x0; x <= x1; ++x) {
        std::uint8_t fullest = 0;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            if (c.at(x, y) == 0) continue;
            fullest = std::max(fullest, c.at(x, y));
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        // A stroke that half covers a column on either side of a full one adds about 0.5 + 1 + 0.5
        // = 2 pixels, where counting inked columns would give 3.
        ink.width += fullest / 255.0;
    }
    // Blank columns report 0 rows; without the test the unsigned subtraction would wrap around.
    ink.rows = top > bottom ? 0 : bottom - top + 1;
    return ink;
}

// Tells whether a column has any ink, however faint. The delimiter is followed outwards from its
// edge with this, so anti-aliased columns still belong to it.
bool column_inked(const Coverage& c, std::uint32_t x) {
    for (std::uint32_t y = 0; y < c.height; ++y) {
        if (c.at(x, y) != 0) return true;
    }
    return false;
}

// Bars, brackets and angles around a tall body keep the width of their
// glyph drawn alone (its stroke width) and only grow in height.
TEST(RenderEquation, BarsBracketsAndAnglesStretchInHeightOnly) {
    struct Case {
        const char* delimiter;
        const char* glyph;  // the same glyph drawn as a character
        bool left;
    };
    // The flag says which side the delimiter goes on. LINE, LANGLE and RANGLE are keywords, so the
    // glyph to compare with is written separately.
    const Case cases[] = {{"|", "|", true},  {"|", "|", false},     {"LINE", "|", true},   {"[", "[", true},
                          {"]", "]", false}, {"LANGLE", "<", true}, {"RANGLE", ">", false}};
    constexpr std::uint16_t kCw = 32, kCh = 64;
    for (const Case& c : cases) {
        // The nested fractions make the body tall enough to force stretching. The tildes add space
        // around it, which the column scans rely on: without a blank column they would run on from
        // the delimiter into the body.
        const std::string body = "~ {a OVER b} OVER {c OVER d} ~";
        // The dot stands for an empty delimiter, so the one being tested is the outermost ink on
        // its side.
        const std::string source = c.left ? fmt::format("LEFT {} {} RIGHT .", c.delimiter, body)
                                          : fmt::format("LEFT . {} RIGHT {}", body, c.delimiter);
        const auto stretched = render(source.c_str(), kCw, kCh);
        const auto alone = render(c.glyph, kCw, kCh);
        ASSERT_TRUE(stretched.has_value() && alone.has_value()) << source;
        const Coverage s = coverage_of(*stretched);
        const Coverage a = coverage_of(*alone);
        const PixelBox s_box = ink_box(s);
        const PixelBox a_box = ink_box(a);
        ASSERT_FALSE(s_box.empty() || a_box.empty()) << source;
        // The delimiter's columns: from the ink's edge to the first blank
        // column.
        std::uint32_t x0 = s_box.x0, x1 = s_box.x1;
        // The scan starts at the outer edge and moves inwards, growing the range until the next
        // column is blank. The box of the whole ink bounds it, so it can't leave the image.
        if (c.left) {
            x1 = x0;
            while (x1 < s_box.x1 && column_inked(s, x1 + 1)) ++x1;
        } else {
            x0 = x1;
            while (x0 > s_box.x0 && column_inked(s, x0 - 1)) --x0;
        }
        const ColumnInk drawn = column_ink(s, x0, x1);
        const ColumnInk own = column_ink(a, a_box.x0, a_box.x1);
        // Widths may differ by one pixel, which absorbs the different position of the stroke on
        // the pixel grid; a delimiter scaled evenly in both directions would grow wider along with
        // its height.
        EXPECT_NEAR(drawn.width, own.width, 1.0) << source;
        // Requires more than one and a half times the height of the plain glyph, so that the width
        // check above is made on a delimiter that was really stretched.
        EXPECT_GT(drawn.rows, own.rows * 3 / 2) << source;
    }
}

// Golden coverage images: the same size, and every pixel within a small
// tolerance (anti-aliasing may shift by a few levels between rasteriser
// versions).
TEST(RenderEquation, GoldenImages) {
    const bool update = std::getenv("VT_UPDATE_GOLDEN") != nullptr;
    const std::pair<const char*, const char*> goldens[] = {
        {"equation_raster/fraction_radical.png", "x = {-b +- SQRT {b^2 - 4ac}} OVER {2a}"},
        {"equation_raster/limits_matrix.png", "SUM FROM {i=1} TO n LEFT [ MATRIX {a_i & 0 # 0 & b_i} RIGHT ]"},
    };
    for (const auto& [file, source] : goldens) {
        const auto image = render(source);
        ASSERT_TRUE(image.has_value()) << file;
        const std::string path = test::data_path(file);
        // In update mode the file is written first and then read back below, so the comparison
        // runs against the image just drawn and passes trivially.
        if (update) test::write_file(path, image->png);
        // The copy takes its size and cell counts from the new image, and just its PNG bytes come
        // from the file.
        CellImage golden = *image;
        golden.png = test::read_file(path);
        const Coverage want = coverage_of(golden);
        const Coverage got = coverage_of(*image);
        // The loop below indexes both buffers with one counter, so unequal sizes have to stop the
        // test here.
        ASSERT_EQ(got.pixels.size(), want.pixels.size()) << file;
        int worst = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i) {
            worst = std::max(worst, std::abs(int{got.pixels[i]} - int{want.pixels[i]}));
        }
        // The limit applies to the single worst pixel and not to an average, so a small misplaced
        // stroke can't be hidden by a large matching background.
        EXPECT_LE(worst, 24) << file;
    }
}

TEST(RenderEquation, ManyThreadsRenderAtOnce) {
    const std::vector<std::string> sources = {"a OVER b", "SQRT {x+1}", "SUM FROM {i=1} TO n x_i^2",
                                              "LEFT ( MATRIX {a & b # c & d} RIGHT )", "x HAT + y VEC"};
    std::vector<CellImage> expected;
    // Drawn one after another before any thread starts, these images are the reference for the
    // concurrent runs.
    for (const auto& s : sources) expected.push_back(render(s.c_str()).value());
    std::vector<std::thread> threads;
    // The threads only count failures, and the result is checked once at the end; the counter is
    // atomic because several may add to it at the same moment.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs. The rest is captured by reference and outlives the threads, which are
        // joined before the test returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                // Threads start at different sources, so different equations are drawn side by
                // side: in round 0 thread 3 takes source 3 and thread 7 takes 7 % 5 = 2. Over ten
                // rounds a thread draws each of the five sources twice.
                const std::size_t i = static_cast<std::size_t>(t + round) % sources.size();
                const auto image = render(sources[i].c_str());
                // The images must be equal in full, encoded bytes and flags included, so state
                // leaking from one rendering into another would be counted.
                if (!image || !(*image == expected[i])) ++mismatches;
                if (!measure_equation(equation_from_source(sources[i])).has_value()) ++mismatches;
            }
        });
    }
    // Joining comes before the counter is read, so that the count is final, and destroying a
    // thread that is still joinable would end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vt
