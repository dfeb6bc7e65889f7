/*
 * Builds small picture files in memory and passes them to import_image, which yields the stored
 * bytes with a display size, and to decode_with_codecs, which yields raw pixels. Refusals are
 * checked by message and by kind: size and format refusals carry InvalidData, while failures
 * inside the PNG or JPEG decoder carry Other. The remaining tests follow the pixels after
 * decoding: flattening alpha onto white, reducing to 8 bits, and turning a picture upright from
 * its Exif orientation before the display size is taken.
 */
#include "media/graphic/image_import.hpp"

#include <gtest/gtest.h>

#include "image_fixtures.hpp"
#include "media/graphic/codec_image.hpp"
#include "media/graphic/exif_orientation.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

namespace vt {
namespace {

// The PNG and JPEG tests also use this text the other way round: a side above 8192 must not
// produce it, because the decoder refuses such a file first with a message of its own.
constexpr const char* kLimit = "Image exceeds the 8192-side / 8-megapixel limit";
constexpr const char* kFormats = "Image import supports PNG, JPEG, and bitmap WPG 1";

// The first argument counts pixels, not bytes: solid_rgb(16 * 8, ...) returns 384 bytes.
Bytes solid_rgb(std::size_t pixels, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes out;
    for (std::size_t i = 0; i < pixels; ++i) out.insert(out.end(), {r, g, b});
    return out;
}

// Display sizes count 1200 units to the inch, so the box is 7200 x 9600. A pixel is 12.5 units
// (100 pixels give 1250), and a picture is scaled only when that natural size leaves the box.
TEST(DisplaySizeTest, FitsSixByEightInchesAndNeverEnlarges) {
    struct Case {
        std::uint32_t w, h;
        DisplaySize size;
    };
    // 800 x 600 would be 10000 x 7500 and shrinks to 7200 x 5400; 1000 x 3000 is bound by its
    // height instead. Halves round up (12.5 to 13, 37.5 to 38), and 8192 x 1 keeps a height of 1
    // although the scaled value is below one unit. 576 x 768 fills the box exactly.
    for (const Case& c : {Case{800, 600, {7200, 5400}}, Case{100, 100, {1250, 1250}}, Case{1000, 3000, {3200, 9600}},
                          Case{1, 1, {13, 13}}, Case{3, 1, {38, 13}}, Case{8192, 1, {7200, 1}},
                          Case{1, 8192, {1, 9600}}, Case{576, 768, {7200, 9600}}}) {
        EXPECT_EQ(default_display_size(c.w, c.h), c.size) << c.w << "x" << c.h;
    }
}

TEST(ImageImportTest, ByteLimitsOfImportAndDecoding) {
    // A file of exactly 16 MiB passes the size checks (a PNG with trailing
    // bytes after its end); one byte more is refused.
    Bytes png = test::make_rgb_png(1, 1, solid_rgb(1, 1, 2, 3));
    // Padding after the end of the PNG brings the file to the limit without more pixels, so only
    // the byte count is under test. The padding must also survive in bytes(), which keeps the file
    // as it came.
    png.resize(16 * 1024 * 1024, 0);
    auto accepted = import_image(png);
    ASSERT_TRUE(accepted.has_value()) << accepted.error().message;
    EXPECT_EQ(accepted->bytes()->size(), png.size());
    png.push_back(0);
    auto refused = import_image(png);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Image exceeds the 16 MiB import limit");
    EXPECT_EQ(refused.error().kind, IoErrorKind::InvalidData);
    // The decoder has its own byte limit with a different text, so a caller that does not go
    // through import_image is held to the same size.
    auto codec = decode_with_codecs(png);
    ASSERT_FALSE(codec.has_value());
    EXPECT_EQ(codec.error().message, "Image exceeds 16 MiB");
    EXPECT_EQ(codec.error().kind, IoErrorKind::InvalidData);
}

TEST(ImageImportTest, RefusesOtherFormats) {
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const Bytes bmp = {'B', 'M', 30, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0};
    const Bytes text = {'a', 'b', 'c'};
    // Empty input must end in the same refusal as an unknown signature, so the format check has to
    // look at the length before it reads any signature byte.
    for (const Bytes& bytes : {gif, bmp, text, Bytes{}}) {
        auto result = import_image(bytes);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, kFormats);
        EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData);
    }
}

TEST(ImageImportTest, PngSizeLimits) {
    // 8192 x 1024 is exactly 8 Mi pixels: accepted.
    test::PngSpec wide;
    wide.width = 8192;
    wide.height = 1024;
    wide.colour_type = 0;
    wide.bit_depth = 1;
    // At 1 bit a pixel, 8192 pixels take 1024 bytes, and there are 1024 such rows.
    wide.rows = Bytes(1024u * 1024u, 0xAA);
    auto accepted = import_image(test::make_png(wide));
    ASSERT_TRUE(accepted.has_value()) << accepted.error().message;
    EXPECT_EQ(accepted->display_width(), 7200);
    // The width is cut to 7200 and the height follows in proportion: 7200 * 1024 / 8192 = 900.
    EXPECT_EQ(accepted->display_height(), 900);

    // 4096 x 4096 is refused by the pixel count, before any pixel is read.
    auto square = import_image(test::png_header_only(4096, 4096));
    // Both sides are within 8192, but 4096 * 4096 is 16 Mi pixels, twice the limit, so the pixel
    // count alone decides.
    ASSERT_FALSE(square.has_value());
    EXPECT_EQ(square.error().message, kLimit);
    EXPECT_EQ(square.error().kind, IoErrorKind::InvalidData);

    // A side above 8192 is refused by the decoder itself, with its message.
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{8193, 1}, {1, 8193}}) {
        auto side = import_image(test::png_header_only(w, h));
        ASSERT_FALSE(side.has_value());
        EXPECT_EQ(side.error().kind, IoErrorKind::Other) << side.error().message;
        EXPECT_NE(side.error().message, kLimit);
        // Only a fragment is compared, since the full wording belongs to the decoder.
        EXPECT_NE(side.error().message.find("user limit"), std::string::npos) << side.error().message;
    }
}

TEST(ImageImportTest, JpegSizeLimits) {
    test::JpegSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.samples = solid_rgb(16 * 8, 200, 10, 10);
    const Bytes jpeg = test::make_jpeg(spec);
    auto fine = import_image(jpeg);
    ASSERT_TRUE(fine.has_value()) << fine.error().message;
    // 16 x 8 pixels at 12.5 units each.
    EXPECT_EQ(fine->display_width(), 200);
    EXPECT_EQ(fine->display_height(), 100);

    auto square = import_image(test::with_jpeg_frame_size(jpeg, 4096, 4096));
    ASSERT_FALSE(square.has_value());
    EXPECT_EQ(square.error().message, kLimit);
    EXPECT_EQ(square.error().kind, IoErrorKind::InvalidData);

    // 8193 * 8 is only 65544 pixels, so this refusal comes from the side and not from the pixel
    // count; as with PNG, it has the decoder's kind.
    auto side = import_image(test::with_jpeg_frame_size(jpeg, 8193, 8));
    ASSERT_FALSE(side.has_value());
    EXPECT_EQ(side.error().kind, IoErrorKind::Other);
    EXPECT_NE(side.error().message, kLimit);
}

TEST(ImageImportTest, DecoderErrorsHaveTheGenericKind) {
    const Bytes png = test::make_rgb_png(4, 4, solid_rgb(16, 9, 9, 9));
    Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    Bytes bad_crc = png;
    // The signature takes 8 bytes, the chunk length and type 4 each and the IHDR data 13, so the
    // CRC starts at 8 + 4 + 4 + 13 = 29.
    bad_crc[29] ^= 0xFF;  // inside the IHDR CRC
    test::JpegSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.samples = solid_rgb(64, 1, 2, 3);
    const Bytes jpeg = test::make_jpeg(spec);
    // Twenty bytes still hold the JPEG signature, so the file is taken for a JPEG and fails in the
    // decoder with kind Other, not as an unknown format with InvalidData.
    Bytes jpeg_cut(jpeg.begin(), jpeg.begin() + 20);
    for (const Bytes& bytes : {cut, bad_crc, jpeg_cut}) {
        auto result = import_image(bytes);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, IoErrorKind::Other) << result.error().message;
        EXPECT_FALSE(result.error().message.empty());
    }
}

TEST(ImageImportTest, JpegWithThousandsOfScansIsRefused) {
    test::JpegSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.samples = solid_rgb(64, 10, 20, 30);
    // The picture is only 8 x 8, so neither size limit can be the cause: the number of scans alone
    // leads to the refusal.
    spec.many_scans = true;
    auto result = import_image(test::make_jpeg(spec));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, IoErrorKind::Other);
    EXPECT_EQ(result.error().message, "JPEG has too many scans");
}

TEST(ImageImportTest, WpgFilesImportThroughTheirReaders) {
    // The file is written with a display size of 1 x 1, yet the import gives 38 x 25: the size is
    // worked out from the 3 x 2 pixels and not read from the file.
    auto wpg1 = encode_wpg1(solid_rgb(6, 1, 2, 3), 3, 2, 1, 1);
    ASSERT_TRUE(wpg1.has_value());
    auto image = import_image(*wpg1);
    ASSERT_TRUE(image.has_value()) << image.error().message;
    EXPECT_EQ(image->display_width(), 38);
    EXPECT_EQ(image->display_height(), 25);
    EXPECT_EQ(*image->bytes(), *wpg1);

    Bytes damaged = *wpg1;
    // A PNG may carry bytes after its end, but a WPG file may not. The reader's message and its
    // InvalidData kind come through the import unchanged.
    damaged.push_back(0);
    auto refused = import_image(damaged);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Missing WPG end record or trailing data");
    EXPECT_EQ(refused.error().kind, IoErrorKind::InvalidData);
}

TEST(CodecImageTest, FlatteningOntoWhite) {
    // Transparent red, half-transparent black, opaque grey, alpha 1 on blue.
    const Bytes rgba = {255, 0, 0, 0, 0, 0, 0, 128, 90, 90, 90, 255, 0, 0, 255, 1};
    auto decoded = decode_with_codecs(test::make_rgba_png(4, 1, rgba));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(decoded->layout, PixelLayout::Rgba8);
    const DecodedImage flat = flatten_onto_white(*decoded);
    // Each channel becomes c * a / 255 + (255 - a). Black at alpha 128 gives 127; blue at alpha 1
    // gives 254, 254, 255, almost white; alpha 0 hides the red completely.
    EXPECT_EQ(flat.pixels, Bytes({255, 255, 255, 127, 127, 127, 90, 90, 90, 254, 254, 255}));
}

TEST(CodecImageTest, PngLayoutsOfTheDecoder) {
    // Palette with transparency becomes RGBA.
    test::PngSpec palette;
    palette.width = 2;
    palette.colour_type = 3;
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    // The list is shorter than the palette: it makes entry 0 transparent, and entries it does not
    // reach are opaque, hence 255 for the second pixel.
    palette.transparency = {0};
    palette.rows = {0, 1};
    auto p = decode_with_codecs(test::make_png(palette));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    EXPECT_EQ(p->layout, PixelLayout::Rgba8);
    EXPECT_EQ(p->data, Bytes({10, 20, 30, 0, 40, 50, 60, 255}));
    EXPECT_EQ(flatten_onto_white(*p).pixels, Bytes({255, 255, 255, 40, 50, 60}));

    // 16-bit grey with alpha stays 16-bit; converting rounds to 8 bits.
    test::PngSpec grey;
    grey.width = 1;
    grey.colour_type = 4;
    grey.bit_depth = 16;
    // Samples are stored high byte first. Grey 0x8080 is 128 * 257, so it converts to exactly 128,
    // and alpha 0xFFFF to 255.
    grey.rows = {0x80, 0x80, 0xFF, 0xFF};
    auto g = decode_with_codecs(test::make_png(grey));
    ASSERT_TRUE(g.has_value()) << g.error().message;
    EXPECT_EQ(g->layout, PixelLayout::GrayAlpha16);
    EXPECT_EQ(to_rgba8(*g), Bytes({128, 128, 128, 255}));

    // Low-depth grey is widened to 8 bits.
    test::PngSpec bits;
    bits.width = 4;
    bits.colour_type = 0;
    bits.bit_depth = 2;
    // The pixels are 0, 1, 2, 3 from the high bits down; each is multiplied by 85 so that the
    // largest 2-bit value reaches 255.
    bits.rows = {0b00011011};
    auto b = decode_with_codecs(test::make_png(bits));
    ASSERT_TRUE(b.has_value()) << b.error().message;
    EXPECT_EQ(b->layout, PixelLayout::Gray8);
    EXPECT_EQ(b->data, Bytes({0, 85, 170, 255}));
}

// A 3 x 2 picture with six different pixels, as single bytes.
CodecImage numbered() {
    CodecImage image;
    image.layout = PixelLayout::Gray8;
    image.width = 3;
    image.height = 2;
    image.data = {1, 2, 3, 4, 5, 6};
    return image;
}

TEST(ExifOrientationTest, TurnsPicturesUpright) {
    struct Case {
        int orientation;
        std::uint32_t w, h;
        Bytes data;
    };
    // 1 2 3
    // 4 5 6
    for (const Case& c :
         {Case{1, 3, 2, {1, 2, 3, 4, 5, 6}}, Case{2, 3, 2, {3, 2, 1, 6, 5, 4}}, Case{3, 3, 2, {6, 5, 4, 3, 2, 1}},
          Case{4, 3, 2, {4, 5, 6, 1, 2, 3}}, Case{5, 2, 3, {1, 4, 2, 5, 3, 6}}, Case{6, 2, 3, {4, 1, 5, 2, 6, 3}},
          Case{7, 2, 3, {6, 3, 5, 2, 4, 1}}, Case{8, 2, 3, {3, 6, 2, 5, 1, 4}}, Case{9, 3, 2, {1, 2, 3, 4, 5, 6}}}) {
        // Orientations 5 to 8 swap the sides, 2 to 4 keep them. For 6, a clockwise quarter turn,
        // the first row is the left column read from the bottom: 4 1. The value 9 is outside the
        // range and leaves the picture as it is.
        const CodecImage turned = apply_orientation(numbered(), c.orientation);
        EXPECT_EQ(turned.width, c.w) << c.orientation;
        EXPECT_EQ(turned.height, c.h) << c.orientation;
        EXPECT_EQ(turned.data, c.data) << c.orientation;
    }
}

TEST(ExifOrientationTest, ReadsTheTagFromExifBlocks) {
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(exif_orientation_of_app1(test::exif_app1(o, false)), o);
        EXPECT_EQ(exif_orientation_of_app1(test::exif_app1(o, true)), o);
    }
    EXPECT_EQ(exif_orientation_of_app1(test::exif_app1(9)), 1);
    EXPECT_EQ(exif_orientation_of_app1(test::exif_app1(0)), 1);
    Bytes not_exif = test::exif_app1(6);
    not_exif[0] = 'X';
    EXPECT_EQ(exif_orientation_of_app1(not_exif), 1);
    // Cut anywhere, the block gives the default and nothing is read past it.
    const Bytes full = test::exif_app1(6);
    for (std::size_t cut = 0; cut < full.size() - 6; ++cut)
        EXPECT_EQ(exif_orientation_of_app1(ByteView(full).first(cut)), 1) << cut;
    // An IFD offset pointing far away.
    Bytes far = test::exif_app1(6);
    // The TIFF header starts after the 6 bytes of the Exif identifier, and its directory offset
    // begins 4 bytes into it.
    far[6 + 4] = 0xF0;
    EXPECT_EQ(exif_orientation_of_app1(far), 1);
}

TEST(ExifOrientationTest, JpegQuarterTurnSwapsTheDisplaySize) {
    // 32 x 16: left half red, right half blue; orientation 6 turns it
    // clockwise, so the red half ends up on top.
    test::JpegSpec spec;
    spec.width = 32;
    spec.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            spec.samples.insert(spec.samples.end(),
                                {std::uint8_t(x < 16 ? 255 : 0), 0, std::uint8_t(x < 16 ? 0 : 255)});
    spec.app1 = test::exif_app1(6, true);
    const Bytes jpeg = test::make_jpeg(spec);
    auto image = import_image(jpeg);
    ASSERT_TRUE(image.has_value()) << image.error().message;
    // The stored picture would be 400 x 200; the display size is taken after the turn, from 16 x
    // 32 pixels.
    EXPECT_EQ(image->display_width(), 200);
    EXPECT_EQ(image->display_height(), 400);
    auto decoded = decode_with_codecs(jpeg);
    ASSERT_TRUE(decoded.has_value());
    // These must stop the test on failure, because the pointers below assume rows of 16 pixels and
    // 32 rows.
    ASSERT_EQ(decoded->width, 16u);
    ASSERT_EQ(decoded->height, 32u);
    // Row 4 and row 28, both at column 8, lie well away from the colour border at row 16. JPEG is
    // lossy, so the channels are compared with wide bounds and not with 255 and 0.
    const std::uint8_t* top = decoded->data.data() + (4 * 16 + 8) * 3;
    const std::uint8_t* bottom = decoded->data.data() + (28 * 16 + 8) * 3;
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
}

TEST(ExifOrientationTest, PngExifChunkIsHonoured) {
    test::PngSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.colour_type = 0;
    spec.rows = {10, 20, 30};
    // The PNG chunk holds the TIFF data directly, without the identifier that a JPEG APP1 block
    // puts before it. Orientation 8 turns counter-clockwise, so the right end of the row, 30,
    // comes out on top.
    spec.exif = test::exif_tiff(8);
    auto decoded = decode_with_codecs(test::make_png(spec));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(decoded->width, 1u);
    EXPECT_EQ(decoded->height, 3u);
    EXPECT_EQ(decoded->data, Bytes({30, 20, 10}));
}

TEST(CodecImageTest, GreyAndProgressiveJpegs) {
    test::JpegSpec grey;
    grey.width = 8;
    grey.height = 8;
    grey.components = 1;
    grey.samples = Bytes(64, 100);
    auto g = decode_with_codecs(test::make_jpeg(grey));
    ASSERT_TRUE(g.has_value()) << g.error().message;
    EXPECT_EQ(g->layout, PixelLayout::Gray8);
    // One byte a pixel shows that a single-component JPEG is not widened to RGB; the tolerance
    // allows for lossy coding.
    for (std::uint8_t v : g->data) EXPECT_NEAR(v, 100, 2);

    test::JpegSpec progressive;
    progressive.width = 24;
    progressive.height = 8;
    progressive.samples = solid_rgb(24 * 8, 0, 128, 255);
    progressive.progressive = true;
    auto p = decode_with_codecs(test::make_jpeg(progressive));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    EXPECT_EQ(p->layout, PixelLayout::Rgb8);
    EXPECT_NEAR(p->data[1], 128, 3);
}

}  // namespace
}  // namespace vt
