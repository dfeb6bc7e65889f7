// A jump far into a long document lays out near the place at once and
// leaves the rest to the slices between frames: the first frame shows the
// place, with the page and x on the status line unknown; the view stays on
// the same text while the slices fill the rest, and the layout ends as a
// fresh one.
#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(layout.flatten(), fresh.flatten());
}

}  // namespace
}  // namespace vt
