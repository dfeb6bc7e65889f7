// Equations and pictures in the text area: the renders a frame asks for,
// the kitty commands for whole, half-scrolled and left-cut blocks, sixel and
// braille crops, and the raster budget.
#include "editor/objects/inline_objects.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/view/render_frame.hpp"
#include "editor/workers/equation_viewport.hpp"
#include "media/equation_raster/scene/render_equation.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::EditorRun;

// An editor on a 40 x 10 terminal with 8 x 16 pixel cells and the backend
// given, whose raster jobs the test serves.
struct ObjectScreen {
    // The worker is swapped in after the run is built, and its other ends stay with the test. A
    // job asked for by a frame therefore stays queued until finish_renders serves it, which lets a
    // test look at the state in between.
    explicit ObjectScreen(std::string_view fixture, GraphicsBackend backend) : run(fixture, settings()) {
        EditorState& state = run.state();
        state.terminal.graphics_backend = backend;
        state.terminal.pixel_source = PixelSource::CellReport;
        state.terminal.cell_width_px = 8;
        state.terminal.cell_height_px = 16;
        auto [worker, worker_ends] = make_raster_worker();
        state.raster_worker = std::move(worker);
        ends.emplace(std::move(worker_ends));
    }
    // Static because the constructor calls it to build run, before the object has members to use.
    static test::RunSettings settings() {
        test::RunSettings out;
        out.grid = {40, 10};
        return out;
    }
    std::string frame() {
        auto out = render_frame(run.state());
        EXPECT_TRUE(out.has_value());
        return out ? out->bytes() : std::string();
    }
    // Serves the queued jobs and takes the results as the loop does.
    void finish_renders() {
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(serve_queued_raster_jobs(*ends));
        if (poll_raster_results(run.state().raster_worker)) ++run.state().renders_version;
    }
    // The key is built from the colors and backend the state has now, so a test must set those
    // before it asks for a key. The same source under other colors has another key.
    RenderKey key(std::string text) {
        return object_render_key(std::move(text), 8, 16, text_area_object_colors(run.state()));
    }

    EditorRun run;
    // Empty until the constructor body has made the worker, hence the optional.
    std::optional<RasterWorkerEnds> ends;
};

std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    // The search resumes one character after a hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Three frames take the image through its life: the first only queues the render, the second
// transmits and shows the finished image, the third reuses what the terminal holds.
TEST(InlineObjects, KittyTransmitsOnceThenPlaces) {
    ObjectScreen screen("a[Equation: x^2]b", GraphicsBackend::Kitty);
    const std::string first = screen.frame();
    EXPECT_EQ(first.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(screen.run.state().raster_worker.renders.size(), 1u);
    screen.finish_renders();

    const std::string second = screen.frame();
    EXPECT_EQ(count(second, "a=T,"), 1u) << testing::PrintToString(second);
    EXPECT_NE(second.find(",i=1464926208,"), std::string::npos);
    // Kitty stretches an image to fill both counts when it is given columns and rows, so the row
    // count must stay out of the command.
    EXPECT_EQ(second.find(",r="), std::string::npos);
    EXPECT_TRUE(screen.run.state().shown_kitty_ids.contains(1464926208));

    const std::string third = screen.frame();
    // Lower-case d=i removes the placement but keeps the image data in the terminal. That is why
    // the a=p below can show it again by id without a second transmission.
    EXPECT_NE(third.find("\x1b_Ga=d,d=i,i=1464926208,q=2;\x1b\\"), std::string::npos);
    EXPECT_EQ(count(third, "a=T,"), 0u);
    EXPECT_EQ(count(third, "\x1b_Ga=p,i=1464926208,"), 1u);
}

// Entries in renders appear as soon as a frame asks for a job, so nothing has to be served here.
// The cell size stays 8 x 16 in all three screens; for sixel, the unknown pixel source alone stops
// the request.
TEST(InlineObjects, ATextBackendOrAnUnknownCellAsksForNothing) {
    ObjectScreen text("[Equation: x]", GraphicsBackend::Text);
    text.frame();
    EXPECT_TRUE(text.run.state().raster_worker.renders.empty());
    ObjectScreen unknown("[Equation: x]", GraphicsBackend::Sixel);
    unknown.run.state().terminal.pixel_source = PixelSource::Unknown;
    unknown.frame();
    EXPECT_TRUE(unknown.run.state().raster_worker.renders.empty());
    // Braille goes on with 8 x 16 cells.
    ObjectScreen braille("[Equation: x]", GraphicsBackend::Braille);
    braille.run.state().terminal.pixel_source = PixelSource::Unknown;
    braille.frame();
    EXPECT_EQ(braille.run.state().raster_worker.renders.size(), 1u);
}

TEST(InlineObjects, AThemeChangeAsksForANewRender) {
    ObjectScreen screen("[Equation: x]", GraphicsBackend::Kitty);
    screen.frame();
    screen.run.state().theme.colors["canvas"] = Rgb{1, 2, 3};
    screen.frame();
    // Two entries: the one under the old canvas color stays in the map beside the new one.
    EXPECT_EQ(screen.run.state().raster_worker.renders.size(), 2u);
}

TEST(InlineObjects, ARenderErrorIsReportedOnce) {
    ObjectScreen screen("[Equation: x]", GraphicsBackend::Kitty);
    screen.frame();
    // The error is planted as if a job had failed. The first frame moves it to the status line;
    // once the status is cleared, the next frame must not bring it back.
    screen.run.state().raster_worker.last_error = "boom";
    screen.frame();
    EXPECT_EQ(screen.run.state().status, "Inline image preview unavailable: boom");
    screen.run.state().status.clear();
    screen.frame();
    EXPECT_EQ(screen.run.state().status, "");
}

TEST(InlineObjects, NearbyObjectsReachOneScreenUpAndTwoDown) {
    // One equation per line on a 40-column screen without images: each
    // element sits on its own row.
    std::string fixture;
    for (int i = 0; i < 40; ++i) fixture += "[Equation: e" + std::to_string(i) + "][HRt]";
    ObjectScreen screen(fixture, GraphicsBackend::Text);
    EditorState& state = screen.run.state();
    const ScreenLayout& layout = refresh_screen_layout(state);
    // With the top row at 10 and a view of 5 rows, the reach is 10 - 5 = 5 up to 10 + 2 * 5 = 20,
    // both ends included, which makes 16 rows.
    const auto jobs = nearby_render_jobs(state.document.document.elements, layout, 10, 5);
    ASSERT_EQ(jobs.size(), 16u);  // rows 5 to 20
    EXPECT_EQ(*std::get<element_kind::Equation>(jobs.front()).source, "e5");
    EXPECT_EQ(*std::get<element_kind::Equation>(jobs.back()).source, "e20");
}

TEST(KittySourceRect, HalfScrolledAndLeftCutBlocks) {
    struct Case {
        const char* name;
        std::uint32_t hidden_cols, visible_cols, hidden_rows, available_rows;
        SourceRect rect;
    };
    // An image of 80 x 48 pixels over 10 x 3 cells of 8 x 16 pixels.
    const Case cases[] = {
        {"whole", 0, 10, 0, 9, {0, 0, 80, 48}},
        {"one row above the top", 0, 10, 1, 9, {0, 16, 80, 32}},
        {"cut at the bottom", 0, 10, 0, 2, {0, 0, 80, 32}},
        {"three columns left of the view", 3, 7, 0, 9, {24, 0, 56, 48}},
        {"cut on the right", 0, 4, 0, 9, {0, 0, 32, 48}},
        {"scrolled past the image", 0, 10, 5, 9, {0, 47, 80, 1}},
    };
    for (const Case& c : cases) {
        // Hidden and visible cells turn into pixels: three hidden columns give x = 3 * 8 = 24 and
        // leave 7 * 8 = 56 of width. One hidden row gives y = 16 and leaves 48 - 16 = 32. Five
        // hidden rows would start at 80, beyond the image, so y stops at the last pixel row, 47,
        // and the height at 1: the rectangle is never empty.
        EXPECT_EQ(kitty_source_rect(80, 48, 8, 16, 10, c.hidden_cols, c.visible_cols, c.hidden_rows, c.available_rows),
                  c.rect)
            << c.name;
    }
    // Products beyond 64 bits saturate rather than wrap.
    const SourceRect huge = kitty_source_rect(0xFFFFFFFF, 0xFFFFFFFF, 65535, 65535, 1, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF);
    // The same stop as in the last case above: the last row of an image 0xFFFFFFFF pixels high is
    // 0xFFFFFFFE, with one row left to show.
    EXPECT_EQ(huge.y, 0xFFFFFFFEu);
    EXPECT_EQ(huge.height, 1u);
}

// A finished render of `source` whose image is w x h pixels over cols x rows.
void finished(ObjectScreen& screen, const std::string& source, CellImage image) {
    RasterWorker& worker = screen.run.state().raster_worker;
    auto tiles = std::make_shared<std::vector<CellImageTile>>();
    tiles->push_back(CellImageTile{std::move(image), 0, 0});
    // Planting the entry spares the test a queued job. It is found only while the colors and
    // backend are those the key was made from.
    worker.renders[screen.key(source)] = RenderEntry{render_state::Done{std::move(tiles)}, 0};
}

CellImage flat_image(std::uint32_t width, std::uint32_t height, std::uint16_t cols, std::uint16_t rows) {
    CellImage image;
    // These bytes are no real PNG, so the image suits only tests that check commands, sizes or
    // messages and never decode it.
    image.png = Bytes{1, 2, 3};
    image.width = width;
    image.height = height;
    image.columns = cols;
    image.rows = rows;
    return image;
}

TEST(InlineObjects, KittyBytesForHalfScrolledAndLeftCutBlocks) {
    ObjectScreen screen("", GraphicsBackend::Kitty);
    EditorState& state = screen.run.state();
    finished(screen, "x", flat_image(80, 48, 10, 3));
    // An id already on record makes the draw place the image (a=p) instead of transmitting it.
    state.raster_worker.object_kitty_ids[screen.key("x")] = 77;
    state.top_row = 6;
    state.left_column = 3;
    TerminalOutput out;
    // The block starts at row 5, column 0, and the view at row 6, column 3. One row and three
    // columns are hidden, so 7 of 10 columns and 2 of 3 rows remain, drawn from the top left cell
    // of the screen.
    const ObjectPlacement above{"x", 0, 5, 0, 10, 3};
    const ObjectPlacement left_of_view{"x", 0, 0, 1, 1, 1};
    draw_inline_objects(out, state, {above, left_of_view}, 9);
    const std::string bytes = out.bytes();
    // q=1 silences the terminal's OK but lets an error through, and C=1 keeps the cursor from
    // moving with the image.
    EXPECT_NE(bytes.find("\x1b[1;1H\x1b_Ga=p,i=77,c=7,x=24,y=16,w=56,h=32,q=1,C=1;\x1b\\"), std::string::npos)
        << testing::PrintToString(bytes);
    // The second block, at row 0 and column 1, lies wholly outside the view and must add no
    // command.
    EXPECT_EQ(count(bytes, "\x1b_G"), 1u);
}

TEST(InlineObjects, ManyKittyImagesEvictOneNotOnScreen) {
    ObjectScreen screen("", GraphicsBackend::Kitty);
    EditorState& state = screen.run.state();
    RasterWorker& worker = state.raster_worker;
    for (std::uint32_t i = 0; i < kRenderCacheLimit; ++i)
        worker.object_kitty_ids[screen.key("k" + std::to_string(i))] = i;
    // Starting at 1 leaves id 0 as the only image not on screen, and so the only one that may be
    // evicted.
    for (std::uint32_t i = 1; i < kRenderCacheLimit; ++i) state.shown_kitty_ids.insert(i);
    finished(screen, "new", flat_image(8, 16, 1, 1));
    TerminalOutput out;
    draw_inline_objects(out, state, {ObjectPlacement{"new", 0, 0, 0, 1, 1}}, 9);
    EXPECT_NE(out.bytes().find("\x1b_Ga=d,d=I,i=0,q=2;\x1b\\"), std::string::npos);
    // One id went out and one came in, so the map stays at its limit.
    EXPECT_EQ(worker.object_kitty_ids.size(), kRenderCacheLimit);
    EXPECT_EQ(worker.object_kitty_ids.at(screen.key("new")), kFirstKittyImageId);
}

// The PNG sixel2png makes of a sixel payload: width and height.
std::pair<std::uint32_t, std::uint32_t> decoded_sixel_size(const std::string& sixel) {
    test::TempDir dir;
    test::write_file(dir.file("in.six"), Bytes(sixel.begin(), sixel.end()));
    const std::string command = "sixel2png -i '" + dir.file("in.six") + "' -o '" + dir.file("out.png") + "' 2>&1";
    // The payload is checked by a separate decoder, so sixel2png has to be on the path of the
    // machine that runs the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << "sixel2png failed or is missing (libsixel-bin)";
    const auto image = decode_png(test::read_file(dir.file("out.png")));
    EXPECT_TRUE(image.has_value());
    // A size of 0 x 0 stands for a failed decode, so the caller's comparison fails instead of
    // reading an empty result.
    return image ? std::pair{image->width, image->height} : std::pair{0u, 0u};
}

TEST(EquationViewport, SixelCropsDecodeToTheVisibleCells) {
    const auto image = render_equation_image(equation_from_source("x^2 over y"), 8, 16, Rgb{0, 0, 0});
    ASSERT_TRUE(image.has_value());
    const ObjectColors colors{GraphicsBackend::Sixel, Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    const std::uint32_t cols = image->columns;
    // The second case hides one row and needs at least one more left to draw.
    ASSERT_GE(image->rows, 2u);
    struct Case {
        std::uint32_t hidden_rows, available_rows, hidden_cols, visible_cols;
    };
    // In order: the whole image, the top row hidden, only one row available, and the leftmost
    // column hidden.
    const Case cases[] = {{0, 99, 0, cols}, {1, 99, 0, cols}, {0, 1, 0, cols}, {0, 99, 1, cols - 1}};
    for (const Case& c : cases) {
        auto payload = render_equation_viewport(*image, colors, 8, 16, cols, c.hidden_rows, c.available_rows,
                                                c.hidden_cols, c.visible_cols);
        // The outer value is missing on an error, the inner one when the backend takes no payload,
        // as with kitty in a later test.
        ASSERT_TRUE(payload.has_value() && payload->has_value()) << c.hidden_rows;
        const auto& sixel = std::get<SixelBytes>(**payload).bytes;
        const auto [w, h] = decoded_sixel_size(sixel);
        EXPECT_EQ(w, c.visible_cols * 8);
        const std::uint32_t rows = std::min<std::uint32_t>(c.available_rows, image->rows - c.hidden_rows);
        // Sixel data comes in bands six pixels high, and one row of 16 pixels is not a whole
        // number of bands. A height rounded up to 18 would fail here.
        EXPECT_EQ(h, rows * 16) << c.hidden_rows << " " << c.available_rows;
    }
}

TEST(EquationViewport, OverTheBudgetTheSourceStandsInTheBlock) {
    ObjectScreen screen("", GraphicsBackend::Sixel);
    EditorState& state = screen.run.state();
    finished(screen, "wide", flat_image(9000, 16, 1125, 1));
    // The block is 1125 columns of 8 pixels, 9000 in all. The terminal is widened so that the full
    // width is in view; at 40 columns the crop would be only 320 pixels wide.
    state.terminal.term_width = 2000;
    TerminalOutput out;
    draw_inline_objects(out, state, {ObjectPlacement{"wide", 0, 0, 0, 1125, 1}}, 9);
    EXPECT_EQ(state.status, "Equation preview unavailable: Fallback equation viewport exceeds raster budget");
    EXPECT_NE(out.bytes().find("\x1b[1;1Hwide"), std::string::npos);
    // Only the source text was written, so no row may be recorded as holding an image.
    EXPECT_TRUE(state.image_rows.empty());
}

TEST(EquationViewport, PicturesAreBlendedOverTheBackground) {
    // Left half opaque black, right half transparent, over a white canvas.
    Bytes rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool ink = x < 8;
            // The transparent pixels are black underneath. Without blending by alpha the right
            // half would count as ink too.
            rgba.insert(rgba.end(), {0, 0, 0, static_cast<std::uint8_t>(ink ? 255 : 0)});
        }
    }
    const auto png = encode_rgba_png_file(rgba, 16, 16);
    ASSERT_TRUE(png.has_value());
    const CellImage image{*png, 16, 16, 2, 1, false, false};
    const ObjectColors braille{GraphicsBackend::Braille, Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    auto rows = render_equation_viewport(image, braille, 8, 16, 2, 0, 1, 0, 2);
    ASSERT_TRUE(rows.has_value() && rows->has_value());
    // Each cell is 8 x 16 pixels. The left one has all eight braille dots set, U+28FF; the right
    // one blends to the white canvas and comes out as a plain space, not as an empty braille
    // pattern.
    EXPECT_EQ(std::get<TextRows>(**rows).rows, std::vector<std::string>{"\u28FF "});

    const ObjectColors kitty{GraphicsBackend::Kitty, Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    auto none = render_equation_viewport(image, kitty, 8, 16, 2, 0, 1, 0, 2);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
}

TEST(EquationViewport, BlendRounds) {
    EXPECT_EQ(blend_rgb(Rgb{10, 20, 30}, Rgb{200, 100, 0}, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(blend_rgb(Rgb{10, 20, 30}, Rgb{200, 100, 0}, 255), (Rgb{200, 100, 0}));
    // The last channel shows the rounding: 1 * 128 / 255 is about 0.502 and becomes 1, where
    // cutting off the fraction would give 0.
    EXPECT_EQ(blend_rgb(Rgb{0, 0, 0}, Rgb{255, 255, 1}, 128), (Rgb{128, 128, 1}));
}

TEST(EquationViewport, CropsAreCachedAndTheCacheEmptiedWhenFull) {
    const auto image = render_equation_image(equation_from_source("x"), 8, 16, Rgb{0, 0, 0});
    ASSERT_TRUE(image.has_value());
    auto [worker, ends] = make_raster_worker();
    const RenderKey key = object_render_key("x", 8, 16, {GraphicsBackend::Sixel, Rgb{}, Rgb{255, 255, 255}});
    for (std::uint32_t i = 0; i < kCropCacheLimit; ++i) {
        // Only the number 50 + i differs between the keys, which is enough to make each crop an
        // entry of its own.
        ASSERT_TRUE(cached_crop(worker, CropKey{key, image->columns, image->columns, 0, 50 + i, 0}, *image));
    }
    EXPECT_EQ(worker.crop_payloads.size(), kCropCacheLimit);
    const CropKey again{key, image->columns, image->columns, 0, 50, 0};
    auto first = cached_crop(worker, again, *image);
    ASSERT_TRUE(first.has_value());
    // A hit in a full cache neither adds an entry nor empties it.
    EXPECT_EQ(worker.crop_payloads.size(), kCropCacheLimit);
    // This key must be new to the cache. The loop used 50 up to 49 + kCropCacheLimit, so 99 is new
    // only while the limit is below 50.
    ASSERT_TRUE(cached_crop(worker, CropKey{key, image->columns, image->columns, 0, 99, 0}, *image));
    // The full cache is emptied as a whole to make room, leaving just the crop asked for last.
    EXPECT_EQ(worker.crop_payloads.size(), 1u);
}

}  // namespace
}  // namespace vt
