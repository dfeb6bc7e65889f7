// Random keys through the incremental paths (undo records from the edited
// stretch, the layout redone from the edit until it meets its old state) and
// through the whole-document paths (records from copies of the list, the
// layout built afresh): the documents, the histories and the layouts agree.
#include <gtest/gtest.h>

#include <random>

#include "document/model/format_state_at.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/pages/measure_text.hpp"
#include "editor/pages/paginate.hpp"

namespace vt {
namespace {

// Feeds the same random key strings to two editor runs that start from the same text and differ in
// the whole_document setting. run_seed draws 25 picks a batch from this table, plays them in both
// runs, then compares text, elements, status, history, layout and screen. State carries over from
// batch to batch, so later keys act on whatever the earlier ones built. The blank and <Ctrl-z>
// stand twice in the table, which gives them 2 chances in 38 instead of 1.
const std::vector<std::string> kKeys = {
    "a",
    "b",
    " ",
    " ",
    "x",
    "\xc3\xa9",
    "<Enter>",
    "<Backspace>",
    "<Delete>",
    "<Left>",
    "<Right>",
    "<Up>",
    "<Down>",
    "<Home>",
    "<End>",
    "<PageUp>",
    "<PageDown>",
    "<F6>",
    "<F8>",
    "<Ctrl-z>",
    "<Ctrl-z>",
    "<Ctrl-y>",
    "<Tab>",
    "<Alt-F4>",
    "<Ctrl-Delete>",
    "<Ctrl-Backspace>",
    "<Ctrl-End>",
    "<Shift-F6>",
    "<F4>",
    "<Insert>",
    "<Ctrl-Enter>",
    "<Ctrl-Right>",
    "<Ctrl-Left>",
    "<Esc>",
    "<Shift-F4>",
    "<Alt-F6>",
    "<Home><Home><Down>",
    "<Home><Home><Up>",
};

void expect_same_history(const History& a, const History& b) {
    // The sizes are asserted first because the loops below index b by the length of a. A failed
    // ASSERT returns from this helper alone, so run_seed still goes on to its layout checks.
    ASSERT_EQ(a.undo_list.size(), b.undo_list.size());
    ASSERT_EQ(a.redo_list.size(), b.redo_list.size());
    const auto same = [](const Change& x, const Change& y) {
        return x.before == y.before && x.after == y.after && x.removed == y.removed && x.inserted == y.inserted &&
               x.position == y.position;
    };
    for (std::size_t i = 0; i < a.undo_list.size(); ++i) EXPECT_TRUE(same(a.undo_list[i], b.undo_list[i])) << i;
    for (std::size_t i = 0; i < a.redo_list.size(); ++i) EXPECT_TRUE(same(a.redo_list[i], b.redo_list[i])) << i;
    EXPECT_EQ(a.byte_total, b.byte_total);
}

// The seed fixes the key sequence, so a failing seed can be run again by itself. Width and mode go
// to both runs alike, and the mode is set on each state before the first key is played.
void run_seed(unsigned seed, std::uint16_t width, LayoutMode mode = LayoutMode::Reflow) {
    std::mt19937 random(seed);
    test::RunSettings incremental;
    incremental.grid = {width, 12};
    test::RunSettings whole = incremental;
    whole.whole_document = true;
    const std::string start =
        "Lorem ipsum dolor sit amet, consectetur[HRt][Just: Center]Title[HRt][Just: Left]"
        "[Bold On]bold[Bold Off] text with a [Tab: Auto] tab and [Footnote 1: a note].[HRt]"
        "[Tbl Def 1200 2400][Row][Cell 0]one two[HRt]three[Cell 1]four five six[Row][Cell 0]seven[Cell 1]"
        "[Table Off][L/R Indent: 2\"]indented words here[HRt]end";
    // Literal mode breaks at the page's wrap points: a paragraph long
    // enough to wrap on the page comes first.
    std::string text = start;
    if (mode == LayoutMode::Literal) {
        // Six copies of 43 characters put 258 characters ahead of the first paragraph.
        for (int k = 0; k < 6; ++k) text = "sed do eiusmod tempor incididunt ut labore " + text;
    }
    test::EditorRun fast(text, incremental);
    test::EditorRun slow(text, whole);
    fast.state().layout_mode = mode;
    slow.state().layout_mode = mode;
    std::uniform_int_distribution<std::size_t> pick(0, kKeys.size() - 1);
    for (int batch = 0; batch < 8; ++batch) {
        std::string keys;
        for (int i = 0; i < 25; ++i) keys += kKeys[pick(random)];
        fast.keys(keys);
        slow.keys(keys);
        (void)fast.run();
        (void)slow.run();
        SCOPED_TRACE(testing::Message() << "seed " << seed << " batch " << batch << " keys " << keys);
        // Stops this seed at the first differing text, since more keys on documents that have
        // parted would only add noise. The test's loop still goes on to the next seed.
        ASSERT_EQ(fast.document(), slow.document());
        EXPECT_EQ(fast.state().document.document, slow.state().document.document);
        EXPECT_EQ(fast.state().status, slow.state().status);
        expect_same_history(fast.state().history, slow.state().history);
        const FlatLayout kept = refresh_screen_layout(fast.state()).flatten();
        EXPECT_EQ(kept, refresh_screen_layout(slow.state()).flatten());
        // A layout with no earlier state is the third witness: it also catches an error that the
        // layouts kept by the two runs would share.
        ScreenLayout fresh;
        LayoutSettings settings;
        settings.width = width;
        settings.mode = mode;
        const PageLayout pages = paginate(fast.state().document.document);
        // The literal layout needs the page's wrap points and the character width at the start of
        // the document; a reflow layout is rebuilt from width and mode alone.
        if (mode == LayoutMode::Literal) {
            settings.wrap_points = pages.wrap_points;
            settings.page_cell = average_char_width(format_state_at(fast.state().document.document, 0));
        }
        fresh.rebuild(fast.state().document.document, settings);
        EXPECT_EQ(kept, fresh.flatten());
        EXPECT_EQ(fast.screen(), slow.screen());
    }
}

TEST(IncrementalPaths, AgreeWithTheWholeDocumentPaths) {
    // Multiples of 3 run at 9 columns, the other odd seeds at 30 and the other even ones at 80:
    // seeds 3, 1 and 2 give 9, 30 and 80.
    for (unsigned seed = 1; seed <= 16; ++seed) run_seed(seed, seed % 3 == 0 ? 9 : seed % 2 ? 30 : 80);
}

TEST(IncrementalPaths, AgreeInTheLiteralLayout) {
    for (unsigned seed = 1; seed <= 8; ++seed) run_seed(seed, 80, LayoutMode::Literal);
}

}  // namespace
}  // namespace vt
