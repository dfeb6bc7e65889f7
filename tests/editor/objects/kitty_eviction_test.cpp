// The event loop on a terminal that drops kitty images it holds but does not
// show, as kitty does: scrolling a document of 220 equations to its end and
// back, twice, every equation comes back (sent again, once, when its placement is
// refused), none ends Failed however often its image is dropped, no refusal
// reaches the status line, and two seconds after the scrolling stops
// nothing more is written.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/harness/editor_run.hpp"
#include "editor/harness/kitty_image_store.hpp"
#include "editor/objects/inline_objects.hpp"
#include "editor/workers/raster_worker.hpp"

namespace vt {
namespace {

using test::EditorRun;

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(KittyEvictions, EveryEquationComesBackAfterScrollingToTheEndAndBack) {
    std::string fixture;
    for (int i = 0; i < 220; ++i) {
        fixture += "Line " + std::to_string(i) + " [Equation: x_" + std::to_string(i) + " + y][HRt]";
    }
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
    test::FakeTerminal& terminal = run.terminal();
    // The terminal keeps what it is sent and answers it, between reads; the
    // raster thread's work is served there too. Each step of the script
    // runs there, one read apart.
    test::KittyImageStore store(40);
    std::size_t fed = 0;
    std::vector<std::function<void()>> script;
    const auto wait = [&](int reads) {
        for (int i = 0; i < reads; ++i) script.emplace_back([] {});
    };
    wait(3);
    for (int round = 0; round < 2; ++round) {
        for (const char* key : {"<PageDown>", "<PageUp>"}) {
            for (int page = 0; page < 14; ++page) {
                script.emplace_back([&run, key] { run.keys(key); });
                wait(3);
            }
        }
    }
    // Two seconds after the last key, then five more.
    std::size_t quiet_from = 0;
    for (int tick = 0; tick < 70; ++tick) {
        script.emplace_back([&, tick] {
            run.clock().advance(std::chrono::milliseconds(100));
            if (tick == 20) quiet_from = terminal.output().size();
        });
    }
    std::size_t next = 0;
    std::function<void()> step = [&] {
        const std::string& output = terminal.output();
        const std::string answers = store.take(std::string_view(output).substr(fed));
        fed = output.size();
        serve_queued_raster_jobs(ends);
        if (!answers.empty()) terminal.type(answers);
        if (next == script.size()) return;
        script[next++]();
        terminal.then(step);
    };
    terminal.then(step);
    (void)run.run();
    ASSERT_EQ(state.top_row, 0u);
    EXPECT_GT(store.evicted(), 0u);
    EXPECT_GT(store.refused_placements(), 0u);
    // Every equation on the screen is shown from an image the terminal holds.
    const std::string& output = terminal.output();
    EXPECT_GE(state.shown_kitty_ids.size(), 5u);
    for (const std::uint32_t id : state.shown_kitty_ids) EXPECT_TRUE(store.holds(id)) << id;
    for (const auto& [key, entry] : state.raster_worker.renders) {
        EXPECT_FALSE(std::holds_alternative<render_state::Failed>(entry.state)) << key.text;
    }
    EXPECT_EQ(state.status.find("ENOENT"), std::string::npos) << state.status;
    ASSERT_GT(quiet_from, 0u);
    EXPECT_EQ(output.substr(quiet_from), "");
    // An image sent again asked for the terminal's answer.
    EXPECT_GT(count(output, "a=T,f=100,t=d,q=0,"), 0u);
}

}  // namespace
}  // namespace vt
