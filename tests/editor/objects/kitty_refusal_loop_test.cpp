// The event loop on a terminal that answers every kitty image. Refused: a
// screen of equations, or a legacy glyph, is sent, refused, sent afresh once
// and refused again, and then the screen settles: no more frames, no more
// images. Accepted: an answer that changes nothing draws no frame.
#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"
#include "editor/workers/raster_worker.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::EditorRun;

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(KittyRefusals, AScreenOfRefusedEquationsSettles) {
    std::string fixture;
    for (int i = 0; i < 300; ++i) fixture += "[Equation: x_" + std::to_string(i) + " over 2][HRt]";
    test::RunSettings settings;
    settings.grid = {80, 24};
    EditorRun run(fixture, settings);
    EditorState& state = run.state();
    state.terminal.graphics_backend = GraphicsBackend::Kitty;
    state.terminal.pixel_source = PixelSource::CellReport;
    state.terminal.cell_width_px = 8;
    state.terminal.cell_height_px = 16;
    auto [worker, ends] = make_raster_worker();
    state.raster_worker = std::move(worker);
    run.terminal().refuse_kitty_images("ENOENT:No such file or directory");
    // Each round serves the jobs queued so far, as the raster thread would,
    // and leaves one read empty.
    std::size_t settled_at = 0;
    for (int round = 0; round < 60; ++round) {
        run.terminal().then([&ends] { serve_queued_raster_jobs(ends); });
        run.terminal().pause();
        if (round == 40) run.terminal().then([&] { settled_at = run.terminal().output().size(); });
    }
    (void)run.run();
    const std::string& output = run.terminal().output();
    ASSERT_GT(settled_at, 0u);
    EXPECT_GT(count(output, "\x1b_Ga=T,"), 0u);
    const std::string_view tail = std::string_view(output).substr(settled_at);
    EXPECT_EQ(count(tail, "\x1b[0m\x1b[75m"), 0u) << "frames still drawn";
    EXPECT_EQ(count(tail, "\x1b_G"), 0u) << "images still sent";
    // The equations drawn ended Failed after their second refusal.
    std::size_t failed = 0;
    for (const auto& [key, entry] : state.raster_worker.renders) {
        failed += std::holds_alternative<render_state::Failed>(entry.state) ? 1u : 0u;
    }
    EXPECT_GT(failed, 0u);
    EXPECT_TRUE(state.raster_worker.object_kitty_ids.empty());
    EXPECT_NE(state.status.find("ENOENT"), std::string::npos) << state.status;
}

TEST(KittyRefusals, ARefusedGlyphIsSentTwiceThenKeepsItsText) {
    test::TempDir dir;
    test::write_file(dir.file("4-12.pbm"), Bytes{'P', '1', ' ', '1', ' ', '1', ' ', '1'});
    test::RunSettings settings;
    settings.grid = {40, 10};
    EditorRun run("a[Unmapped 4/12]b", settings);
    EditorState& state = run.state();
    state.glyphs.glyph_dir = std::filesystem::path(dir.path());
    state.terminal.graphics_backend = GraphicsBackend::Kitty;
    state.terminal.pixel_source = PixelSource::CellReport;
    state.terminal.cell_width_px = 8;
    state.terminal.cell_height_px = 16;
    run.terminal().refuse_kitty_images("ENOENT:No such file or directory");
    std::size_t settled_at = 0;
    for (int round = 0; round < 12; ++round) {
        run.terminal().pause();
        if (round == 8) run.terminal().then([&] { settled_at = run.terminal().output().size(); });
    }
    (void)run.run();
    const std::string& output = run.terminal().output();
    ASSERT_GT(settled_at, 0u);
    EXPECT_EQ(count(output, "\x1b_Ga=T,"), 2u);
    const std::string_view tail = std::string_view(output).substr(settled_at);
    EXPECT_EQ(count(tail, "\x1b[0m\x1b[75m"), 0u) << "frames still drawn";
    EXPECT_TRUE(state.glyphs.glyph_kitty_ids.empty());
    EXPECT_NE(state.status.find("ENOENT"), std::string::npos) << state.status;
}

TEST(KittyRefusals, AnAcceptedImageDrawsNoNewFrame) {
    test::RunSettings settings;
    settings.grid = {80, 24};
    EditorRun run("", settings);
    EditorState& state = run.state();
    state.terminal.graphics_backend = GraphicsBackend::Kitty;
    state.terminal.pixel_source = PixelSource::CellReport;
    state.terminal.cell_width_px = 8;
    state.terminal.cell_height_px = 16;
    state.kitty.medium = KittyMedium::File;
    state.kitty.probed = true;
    state.mode = mode::BaseFontList{};
    auto [worker, ends] = make_raster_worker();
    state.raster_worker = std::move(worker);
    run.terminal().accept_kitty_images();
    // The Base Font screen sends its sample afresh in every frame, by
    // reference, and each is answered.
    std::size_t settled_at = 0;
    for (int round = 0; round < 12; ++round) {
        run.terminal().then([&ends] { serve_queued_raster_jobs(ends); });
        run.terminal().pause();
        if (round == 8) run.terminal().then([&] { settled_at = run.terminal().output().size(); });
    }
    (void)run.run();
    const std::string& output = run.terminal().output();
    ASSERT_GT(settled_at, 0u);
    EXPECT_GT(count(output, "\x1b_Ga=T,f=100,t=f,q=0,"), 0u);
    const std::string_view tail = std::string_view(output).substr(settled_at);
    EXPECT_EQ(count(tail, "\x1b[0m\x1b[75m"), 0u) << "frames still drawn";
    EXPECT_EQ(count(tail, "\x1b_G"), 0u) << "images still sent";
}

}  // namespace
}  // namespace vt
