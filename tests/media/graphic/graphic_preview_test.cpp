#include "media/graphic/graphic_preview.hpp"

#include <gtest/gtest.h>

#include "image_fixtures.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/triangle_scale.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"

namespace vt {
namespace {

TEST(GraphicPreviewTest, TargetWidthFromTheDisplayWidth) {
    struct Case {
        std::uint16_t display_width, cell_width;
        std::uint32_t target;
    };
    for (const Case& c :
         {Case{2400, 10, 200}, Case{1, 10, 10}, Case{120, 10, 10}, Case{121, 10, 20}, Case{9480, 10, 790},
          Case{9481, 10, 800}, Case{65535, 10, 800}, Case{2400, 0, 20}, Case{65535, 100, 2048}}) {
        EXPECT_EQ(preview_target_width(c.display_width, c.cell_width), c.target) << c.display_width;
    }
}

TEST(GraphicPreviewTest, SizeFitsTheTargetAndEnlarges) {
    EXPECT_EQ(preview_size(100, 50, 200), (PreviewSize{200, 100}));   // enlarged
    EXPECT_EQ(preview_size(1000, 100, 200), (PreviewSize{200, 20}));  // shrunk
    EXPECT_EQ(preview_size(10, 8192, 2048), (PreviewSize{3, 2048}));  // height binds
    EXPECT_EQ(preview_size(8192, 1, 10), (PreviewSize{10, 1}));       // at least 1
    EXPECT_EQ(preview_size(3, 3, 10), (PreviewSize{10, 10}));
}

TEST(GraphicPreviewTest, PreviewOfAPng) {
    // 100 x 50 pixels with a transparent left column; displayed 2400 units
    // wide with 10 x 20 cells: 200 x 100 pixels, 20 columns, 5 rows.
    Bytes rgba;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            rgba.insert(rgba.end(), {10, 200, 30, static_cast<std::uint8_t>(x == 0 ? 0 : 255)});
    auto imported = import_image(test::make_rgba_png(100, 50, rgba));
    ASSERT_TRUE(imported.has_value());
    OriginalImage image = *imported;
    image.set_display_size(2400, 1200);
    auto cell = graphic_preview_image(image, 10, 20);
    ASSERT_TRUE(cell.has_value()) << cell.error().message;
    EXPECT_EQ(cell->width, 200u);
    EXPECT_EQ(cell->height, 100u);
    EXPECT_EQ(cell->columns, 20);
    EXPECT_EQ(cell->rows, 5);
    EXPECT_FALSE(cell->missing);
    EXPECT_FALSE(cell->has_diagnostics);
    auto png = decode_png(cell->png);
    ASSERT_TRUE(png.has_value()) << png.error().message;
    EXPECT_EQ(png->layout, PixelLayout::Rgba8);
    EXPECT_EQ(png->width, 200u);
    EXPECT_EQ(png->height, 100u);
    // Transparency is kept, not flattened: the left edge stays see-through,
    // the middle is the opaque colour.
    EXPECT_LT(png->data[3], 128);
    const std::uint8_t* middle = png->data.data() + (50 * 200 + 100) * 4;
    EXPECT_EQ(Bytes(middle, middle + 4), Bytes({10, 200, 30, 255}));
}

TEST(GraphicPreviewTest, PreviewOfAWpgPicture) {
    Bytes rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {50, 60, 70});
    auto wpg = encode_wpg1(rgb, 2, 2, 100, 100);
    ASSERT_TRUE(wpg.has_value());
    auto image = import_image(*wpg);
    ASSERT_TRUE(image.has_value());
    auto cell = graphic_preview_image(*image, 8, 16);
    ASSERT_TRUE(cell.has_value()) << cell.error().message;
    EXPECT_EQ(cell->width, 8u);
    EXPECT_EQ(cell->height, 8u);
    EXPECT_EQ(cell->columns, 1);
    EXPECT_EQ(cell->rows, 1);
    auto png = decode_png(cell->png);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(Bytes(png->data.begin(), png->data.begin() + 4), Bytes({50, 60, 70, 255}));
}

TEST(GraphicPreviewTest, ExportPngsAtFullSize) {
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    auto png_image = import_image(test::make_rgba_png(2, 1, rgba));
    ASSERT_TRUE(png_image.has_value());
    auto exported = graphic_export_png(*png_image);
    ASSERT_TRUE(exported.has_value());
    auto back = decode_png(*exported);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->layout, PixelLayout::Rgba8);
    EXPECT_EQ(back->data, rgba);

    auto wpg = encode_wpg1(Bytes{9, 8, 7, 6, 5, 4}, 2, 1, 10, 10);
    auto wpg_image = import_image(*wpg);
    ASSERT_TRUE(wpg_image.has_value());
    auto exported_wpg = graphic_export_png(*wpg_image);
    ASSERT_TRUE(exported_wpg.has_value());
    auto back_wpg = decode_png(*exported_wpg);
    ASSERT_TRUE(back_wpg.has_value());
    EXPECT_EQ(back_wpg->layout, PixelLayout::Rgb8);
    EXPECT_EQ(back_wpg->data, Bytes({9, 8, 7, 6, 5, 4}));

    // Refusals of the readers come back with the generic kind and their own
    // message.
    struct Broken {
        Bytes bytes;
        const char* message;
    };
    Bytes damaged_wpg = *wpg;
    damaged_wpg.push_back(0);
    for (const Broken& b : {Broken{Bytes{1, 2}, "Image import supports PNG, JPEG, and bitmap WPG 1"},
                            Broken{damaged_wpg, "Missing WPG end record or trailing data"}}) {
        auto broken = graphic_export_png(new_original_image(std::make_shared<const Bytes>(b.bytes), 1, 1));
        ASSERT_FALSE(broken.has_value());
        EXPECT_EQ(broken.error().kind, IoErrorKind::Other) << b.message;
        EXPECT_EQ(broken.error().message, b.message);
    }
}

CodecImage grey_row(Bytes values) {
    CodecImage image;
    image.layout = PixelLayout::Gray8;
    image.width = static_cast<std::uint32_t>(values.size());
    image.height = 1;
    image.data = std::move(values);
    return image;
}

TEST(TriangleScaleTest, EnlargesAndShrinksWithATriangle) {
    EXPECT_EQ(scale_triangle(grey_row({0, 255}), 4, 1).data, Bytes({0, 64, 191, 255}));
    EXPECT_EQ(scale_triangle(grey_row({0, 0, 255, 255}), 2, 1).data, Bytes({36, 219}));
    EXPECT_EQ(scale_triangle(grey_row({7, 9, 11}), 3, 1).data, Bytes({7, 9, 11}));
    // A flat picture stays flat, in 16 bits as well.
    CodecImage wide;
    wide.layout = PixelLayout::Rgba16;
    wide.width = 3;
    wide.height = 5;
    for (int i = 0; i < 15 * 4; ++i) wide.data.insert(wide.data.end(), {0x34, 0x12});
    const CodecImage scaled = scale_triangle(wide, 7, 2);
    EXPECT_EQ(scaled.width, 7u);
    EXPECT_EQ(scaled.height, 2u);
    ASSERT_EQ(scaled.data.size(), 7u * 2u * 4u * 2u);
    for (std::size_t i = 0; i < scaled.data.size(); i += 2) {
        EXPECT_EQ(scaled.data[i], 0x34);
        EXPECT_EQ(scaled.data[i + 1], 0x12);
    }
    // Columns and rows are filtered the same way.
    CodecImage column = grey_row({0, 255});
    column.width = 1;
    column.height = 2;
    EXPECT_EQ(scale_triangle(column, 1, 4).data, Bytes({0, 64, 191, 255}));
}

TEST(RgbPngTest, MinimalRgbPng) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes png = encode_rgb_png(pixels, 2, 2);
    auto back = decode_png(png);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->layout, PixelLayout::Rgb8);
    EXPECT_EQ(back->data, pixels);
    // Signature, IHDR (25 bytes), one IDAT, IEND (12 bytes).
    EXPECT_EQ(Bytes(png.begin() + 8, png.begin() + 33),
              Bytes({0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,       0,       0,       2,      0,
                     0, 0, 2, 8,  2,   0,   0,   0,   png[29], png[30], png[31], png[32]}));
    EXPECT_EQ(Bytes(png.begin() + 37, png.begin() + 41), Bytes({'I', 'D', 'A', 'T'}));
    EXPECT_EQ(Bytes(png.end() - 8, png.end() - 4), Bytes({'I', 'E', 'N', 'D'}));
    const std::uint32_t idat = (std::uint32_t{png[33]} << 24) | (std::uint32_t{png[34]} << 16) | (std::uint32_t{png[35]} << 8) | png[36];
    EXPECT_EQ(png.size(), 33u + 12u + idat + 12u);
}

}  // namespace
}  // namespace vt
