// Sixel text read back by an independent decoder, libsixel's sixel2png: every
// pixel must come back as the palette colour of its entry, within the
// rounding of the percent values. A missing decoder fails the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/graphic/image_codecs.hpp"
#include "support/test_support.hpp"
#include "terminal/sixel/sixel_image.hpp"
#include "terminal/sixel/sixel_palette.hpp"

namespace vt {
namespace {

// The decoded picture as RGB, or an empty one after a failure.
Bytes decode_sixel(const std::string& sixel, std::uint32_t width, std::uint32_t height) {
    test::TempDir dir;
    test::write_file(dir.file("in.six"), Bytes(sixel.begin(), sixel.end()));
    const std::string command = "sixel2png -i '" + dir.file("in.six") + "' -o '" + dir.file("out.png") + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "sixel2png failed or is not installed (libsixel-bin; scripts/install-deps installs it)";
    if (status != 0) return {};
    auto image = decode_png(test::read_file(dir.file("out.png")));
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    const Bytes rgba = to_rgba8(*image);
    Bytes rgb;
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    return rgb;
}

// Compares each decoded pixel with the colour its palette entry defines.
void expect_colours(const Bytes& decoded, const std::vector<PercentColour>& expected) {
    ASSERT_EQ(decoded.size(), expected.size() * 3);
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size() && wrong < 5; ++i) {
        const int want[3] = {expected[i].red, expected[i].green, expected[i].blue};
        for (int c = 0; c < 3; ++c) {
            const double level = want[c] * 255.0 / 100.0;
            if (std::abs(decoded[3 * i + std::size_t(c)] - level) > 2.0) {
                ADD_FAILURE() << "pixel " << i << " channel " << c << ": " << int(decoded[3 * i + std::size_t(c)])
                              << " for " << want[c] << "%";
                ++wrong;
            }
        }
    }
}

TEST(SixelDecoder, RgbImagesDecodeToTheirPaletteColours) {
    struct Size {
        std::uint32_t width, height;
    };
    for (const Size size : {Size{1, 1}, Size{53, 17}, Size{6, 7}, Size{300, 12}}) {
        Bytes rgb;
        for (std::uint32_t y = 0; y < size.height; ++y) {
            for (std::uint32_t x = 0; x < size.width; ++x) {
                const auto v = std::uint8_t((x * 37 + y * 11) % 256);
                if ((x + y) % 3 == 0) {
                    rgb.insert(rgb.end(), {v, v, v});  // greys, on the ramp
                } else {
                    rgb.insert(rgb.end(), {v, std::uint8_t(x * 91 % 256), std::uint8_t((y * 53 + x) % 256)});
                }
            }
        }
        auto sixel = encode_rgb_sixel(rgb, size.width, size.height);
        ASSERT_TRUE(sixel.has_value());
        std::vector<PercentColour> expected;
        for (std::uint8_t entry : sixel_palette_index(rgb)) expected.push_back(rgb_palette_colour(entry));
        expect_colours(decode_sixel(*sixel, size.width, size.height), expected);
    }
}

TEST(SixelDecoder, CoverageImagesDecodeToTheirShades) {
    const std::pair<Rgb, Rgb> colours[] = {{{20, 30, 40}, {250, 245, 235}}, {{255, 176, 0}, {0, 0, 0}}};
    for (const auto& [foreground, background] : colours) {
        const std::uint32_t width = 41, height = 13;
        Bytes coverage;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                // Blank columns on the right and a blank row band at the
                // bottom, so that trailing columns are left out.
                coverage.push_back(x > 30 || y > 10 ? 0 : std::uint8_t((x * 7 + y * 19) % 256));
            }
        }
        auto sixel = encode_coverage_sixel(coverage, width, height, foreground, background);
        ASSERT_TRUE(sixel.has_value());
        std::vector<PercentColour> expected;
        for (std::uint8_t v : coverage) {
            expected.push_back(coverage_palette_colour(coverage_palette_entry(v), foreground, background));
        }
        expect_colours(decode_sixel(*sixel, width, height), expected);
    }
}

}  // namespace
}  // namespace vt
