// A jump far into a long document lays out near the place at once and
// leaves the rest to the slices between frames: the first frame shows the
// place, with the page and x on the status line unknown; the view stays on
// the same text while the slices fill the rest, and the layout ends as a
// fresh one. What lies far from the view keeps no cells, and comes back as
// it was when the view returns.
#include <gtest/gtest.h>

#include <string>

#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {
namespace {

using test::EditorRun;

std::string long_fixture() {
    std::string fixture = "[|]";
    for (int i = 0; i < 3000; ++i) {
        fixture += "paragraph " + std::to_string(i) + " of [Bold On]some[Bold Off] words, wrapped[SRt]elsewhere[HRt]";
        if (i == 2000) fixture += "[Just: Center]";
    }
    return fixture + "the end";
}

std::vector<std::string> text_rows(const std::vector<std::string>& screen) {
    return {screen.begin(), screen.end() - 1};
}

TEST(CoverView, AJumpToTheEndShowsTheEndBeforeTheRestIsLaidOut) {
    const std::string fixture = long_fixture();
    // Input ends right after the jump: what its frame showed.
    EditorRun jump(fixture, test::sized(40, 10));
    jump.keys("<Home><Home><Down>");
    (void)jump.run();
    const ScreenLayout& partial = jump.state().layout_cache.layout;
    EXPECT_TRUE(partial.pending());
    EXPECT_GT(partial.gap_count(), 0u);
    const std::vector<std::string> shown = jump.screen();
    EXPECT_TRUE(shown.back().starts_with("Pg \u2026 Reflow  L\u2026 T\u2026  ")) << shown.back();
    // What the slices would lay out, laid out at once from there.
    EXPECT_EQ(whole_screen_layout(jump.state()), fresh_screen_layout(jump.state()));

    // Given time, the slices fill the rest; the view keeps its text.
    EditorRun settled(fixture, test::sized(40, 10));
    settled.keys("<Home><Home><Down>");
    settled.terminal().pause(40);
    (void)settled.run();
    const ScreenLayout& layout = settled.state().layout_cache.layout;
    EXPECT_FALSE(layout.pending());
    const std::vector<std::string> final_screen = settled.screen();
    EXPECT_EQ(text_rows(final_screen), text_rows(shown));
    EXPECT_TRUE(final_screen.back().starts_with("Pg ")) << final_screen.back();
    EXPECT_FALSE(final_screen.back().starts_with("Pg \u2026")) << final_screen.back();
    LayoutSettings settings;
    settings.width = 40;
    ScreenLayout fresh;
    fresh.rebuild(settled.state().document.document, settings);
    // Only the chunks near the view keep their cells.
    EXPECT_LT(layout.chunks_with_cells() * 10, fresh.chunk_count());
    EXPECT_EQ(layout.flatten(settled.state().document.document, settings), fresh.flatten());
}

TEST(CoverView, TheStartShowsAsItWasAfterItsCellsWereDropped) {
    const std::string fixture = long_fixture();
    EditorRun opened(fixture, test::sized(40, 10));
    (void)opened.run();
    const std::vector<std::string> start = opened.screen();

    EditorRun back(fixture, test::sized(40, 10));
    back.keys("<Home><Home><Down>");
    back.terminal().pause(40);
    bool start_dropped = false;
    back.terminal().then([&] { start_dropped = !back.state().layout_cache.layout.laid_out(0); });
    back.keys("<Home><Home><Up>");
    (void)back.run();
    EXPECT_TRUE(start_dropped);
    EXPECT_EQ(text_rows(back.screen()), text_rows(start));
    const ScreenLayout& layout = back.state().layout_cache.layout;
    EXPECT_TRUE(layout.laid_out(0));
    LayoutSettings settings;
    settings.width = 40;
    ScreenLayout fresh;
    fresh.rebuild(back.state().document.document, settings);
    EXPECT_EQ(layout.flatten(back.state().document.document, settings), fresh.flatten());
}

}  // namespace
}  // namespace vt
