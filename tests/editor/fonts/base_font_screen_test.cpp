// The Base Font screen: the list rows and their scrolling, the face line,
// the live sample by backend and terminal size, and the hint row; and the
// font catalogue's popup.
#include "editor/fonts/base_font_screen.hpp"

#include <gtest/gtest.h>

#include "document/model/reveal_labels.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/fonts/font_catalog_popup.hpp"
#include "editor/fonts/font_dialogs.hpp"
#include "editor/fonts/font_test_support.hpp"
#include "editor/harness/screen_model.hpp"
#include "editor/view/render_frame.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt::test {
namespace {

// Renders the editor's Base Font screen into bytes and checks them two ways: as raw escape
// sequences for pictures, and as text rows after replaying the bytes through a ScreenModel.
// FontScreen sets the terminal and the list directly in the editor's state and holds the far end
// of the raster worker, so a sample stays pending until finish_renders() serves it. A picture
// therefore takes frame(), finish_renders() and frame() again: the first asks, the second frame
// draws. rows() reads the bytes kept by the latest frame(), so a frame has to come first. The
// catalogue popup is checked apart from that, as a list of lines and then on the screen of a
// running editor.
std::vector<std::string> ten_families() {
    std::vector<std::string> families;
    for (int i = 0; i < 10; ++i) families.push_back("Family " + std::to_string(i));
    return families;
}

// The screen on a terminal of the size given, its raster jobs served by the
// test.
struct FontScreen {
    // The terminal fields are set again after the run is built, because the backend, the pixel
    // source and the cell size decide whether a sample is asked for. Cells of 8 by 16 pixels make
    // 80 columns 640 pixels wide. A test that needs another pixel source changes it before its
    // first frame().
    FontScreen(std::uint16_t columns, std::uint16_t rows, GraphicsBackend backend,
               const std::vector<std::string>& families, std::size_t selected)
        : run("", settings(columns, rows)) {
        EditorState& state = run.state();
        state.terminal.term_width = columns;
        state.terminal.term_height = rows;
        state.terminal.graphics_backend = backend;
        state.terminal.pixel_source = PixelSource::CellReport;
        state.terminal.cell_width_px = 8;
        state.terminal.cell_height_px = 16;
        // The editor's half goes into its state and the other half stays in the fixture, so the
        // test decides when a queued job is answered.
        auto [worker, worker_ends] = make_raster_worker();
        state.raster_worker = std::move(worker);
        ends.emplace(std::move(worker_ends));
        state.mode = mode::BaseFontList{font_codes(families), selected};
    }
    // Static because the constructor calls it while initialising run, before the other members
    // exist.
    static RunSettings settings(std::uint16_t columns, std::uint16_t rows) {
        RunSettings out;
        out.grid = {columns, rows};
        return out;
    }
    // A frame that fails to render is reported and leaves last empty, so the test goes on with no
    // bytes instead of reading a missing result. The bytes are returned as a copy, which lets a
    // test compare two frames.
    std::string frame() {
        auto out = render_frame(run.state());
        EXPECT_TRUE(out.has_value());
        last = out ? out->bytes() : std::string();
        return last;
    }
    // A new model is fed the last frame alone, so the rows show what that frame draws by itself,
    // with nothing left over from an earlier one.
    std::vector<std::string> rows() const {
        ScreenModel screen(run.state().terminal.term_width, run.state().terminal.term_height);
        screen.feed(last);
        return screen.rows();
    }
    // The assertion leaves this function alone, not the test that called it. Serving the jobs is
    // half of the work: the poll lets the editor take the results in before the next frame.
    void finish_renders() {
        ASSERT_TRUE(serve_queued_raster_jobs(*ends));
        (void)poll_raster_results(run.state().raster_worker);
    }
    // Lists the entries whatever their state, so a sample counts as asked for while it is still
    // pending.
    std::vector<RenderKey> keys() const {
        std::vector<RenderKey> out;
        for (const auto& [key, entry] : run.state().raster_worker.renders) out.push_back(key);
        return out;
    }

    EditorRun run;
    // Optional because the ends are made in the constructor's body, after the members have been
    // initialised.
    std::optional<RasterWorkerEnds> ends;
    std::string last;
};

// A row of nothing but spaces comes out empty: find_last_not_of returns npos, adding 1 wraps to 0,
// and the erase starts at the front.
std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The label comes from the editor's own format_code_label, so the tests fix the marker and the
// order of entries but not the label's wording.
std::string list_line(const std::string& family, bool selected) {
    return (selected ? "> " : "  ") + format_code_label(font_codes({family})[0]);
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The first entry shown is the selection less two, but not below 0: selection 7 starts at 5,
// selection 1 at 0. Up to five entries follow, and the list must end by row h - 2: 6 rows leave
// rows 2 to 4, and 4 rows leave row 2 alone, which then shows entry 2 while the selected entry 4
// is out of sight.
TEST(BaseFontScreen, TheListScrollsToKeepTheSelectionOnItsThirdRow) {
    struct Case {
        const char* name;
        std::uint16_t rows;
        std::size_t selected;
        std::vector<int> shown;  // the entries on rows 2 on
    };
    const std::vector<Case> cases{
        {"10 entries, selection 7", 24, 7, {5, 6, 7, 8, 9}},
        {"selection 0", 24, 0, {0, 1, 2, 3, 4}},
        {"selection 1", 24, 1, {0, 1, 2, 3, 4}},
        {"the last entry", 24, 9, {7, 8, 9}},
        {"never below row h - 2", 6, 4, {2, 3, 4}},
        {"one row on 4 rows", 4, 4, {2}},
        {"none on 3 rows", 3, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontScreen screen(80, c.rows, GraphicsBackend::Text, ten_families(), c.selected);
        screen.frame();
        const auto rows = screen.rows();
        EXPECT_EQ(trimmed(rows[0]), "Base Font \u2014 local font cartridges");
        // Rows past the end of the list must be blank: with entry 9 selected, 7 to 9 fill three
        // rows and the other two are empty. The bound stops before the hint row, so on 3 rows
        // nothing is compared here.
        for (std::size_t i = 0; i < 5 && 2 + i < rows.size() - 1; ++i) {
            const std::string expected = i < c.shown.size() ? list_line("Family " + std::to_string(c.shown[i]),
                                                                        std::size_t(c.shown[i]) == c.selected)
                                                            : "";
            EXPECT_EQ(trimmed(rows[2 + i]), expected) << "row " << 2 + i;
        }
        EXPECT_EQ(trimmed(rows.back()), kBaseFontHints);
    }
}

TEST(BaseFontScreen, TheFaceLineFromElevenRows) {
    // The expected lines are built from what the resolver returns, so these checks come first: one
    // family must be found as itself and the other replaced, or the cases below would not test
    // what their names say.
    const ResolvedFace mono = resolve_font_face("Latin Modern Mono", false, false);
    ASSERT_TRUE(mono.face && !mono.substituted);
    const ResolvedFace other = resolve_font_face("Nonesuch Sans", false, false);
    ASSERT_TRUE(other.face && other.substituted);
    struct Case {
        const char* name;
        std::uint16_t rows;
        std::string family;
        std::string line;
    };
    const std::vector<Case> cases{
        {"a registered family", 11, "Latin Modern Mono", fmt::format("Latin Modern Mono \u00b7 {}", mono.face->label)},
        {"a substitute", 24, "Nonesuch Sans",
         fmt::format("{} \u00b7 {} \u00b7 substituted preview", other.face->family, other.face->label)},
        {"no face line on 10 rows", 10, "Latin Modern Mono", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontScreen screen(80, c.rows, GraphicsBackend::Text, {c.family}, 0);
        screen.frame();
        // Row 8 lies below the list, whose five rows end at row 6, so a blank here means that the
        // face line is missing and not that an entry took its place.
        EXPECT_EQ(trimmed(screen.rows()[8]), c.line);
    }
}

TEST(BaseFontScreen, TheSampleIsAskedForWithItsKey) {
    FontScreen screen(80, 24, GraphicsBackend::Kitty, {"Latin Modern Mono"}, 0);
    screen.frame();
    const auto keys = screen.keys();
    ASSERT_EQ(keys.size(), 1u);
    const RenderKey& key = keys[0];
    EXPECT_EQ(key.kind, RenderKind::Viewport);
    // The full width, 80 columns of 8 pixels, by 12 rows of 16 pixels: 192 pixels, rows 10 to 21
    // of the 24.
    EXPECT_EQ(key.viewport_width, 640u);
    EXPECT_EQ(key.viewport_height, 192u);
    // The next line compares with the editor's own constant, so this number is what notices a
    // change in the sample's length.
    EXPECT_EQ(key.text.size(), 79u);
    EXPECT_EQ(key.text, kFontSampleText);
    EXPECT_EQ(key.family, "Latin Modern Mono");
    EXPECT_EQ(key.cell_width, 8);
    EXPECT_EQ(key.cell_height, 16);
    const Theme& theme = screen.run.state().theme;
    // The backend and both menu colours are part of the key, so a change to one of them makes it a
    // different render.
    EXPECT_EQ(key.colors, (ObjectColors{GraphicsBackend::Kitty, theme_color(theme, "menu_text"),
                                        theme_color(theme, "menu_background")}));
    // Nothing is drawn while it is pending.
    EXPECT_EQ(screen.frame().find("\x1b_G"), std::string::npos);
}

// Having 14 rows is enough and 13 is not. Braille is asked for without a cell size, while Sixel is
// not, and a recorded Kitty error stops the request even though size and backend would allow it.
TEST(BaseFontScreen, NoSampleWithoutRoomPixelsOrAWorkingTransport) {
    struct Case {
        const char* name;
        std::uint16_t rows;
        GraphicsBackend backend;
        PixelSource pixels;
        bool kitty_error;
        bool asked;
    };
    const std::vector<Case> cases{
        {"13 rows", 13, GraphicsBackend::Kitty, PixelSource::CellReport, false, false},
        {"14 rows", 14, GraphicsBackend::Kitty, PixelSource::CellReport, false, true},
        {"the text backend", 24, GraphicsBackend::Text, PixelSource::CellReport, false, false},
        {"no cell size", 24, GraphicsBackend::Sixel, PixelSource::Unknown, false, false},
        {"braille without a cell size", 24, GraphicsBackend::Braille, PixelSource::Unknown, false, true},
        {"a kitty transport error", 24, GraphicsBackend::Kitty, PixelSource::CellReport, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontScreen screen(80, c.rows, c.backend, {"Latin Modern Mono"}, 0);
        // Set before the frame, since drawing the frame is what asks for the sample.
        screen.run.state().terminal.pixel_source = c.pixels;
        if (c.kitty_error) screen.run.state().kitty.last_error = "Kitty image 1464926208: ENOENT";
        screen.frame();
        EXPECT_EQ(screen.keys().size(), c.asked ? 1u : 0u);
    }
}

TEST(BaseFontScreen, AKittySampleIsSentAfreshInEveryFrame) {
    FontScreen screen(80, 24, GraphicsBackend::Kitty, {"Latin Modern Mono"}, 0);
    screen.frame();
    screen.finish_renders();
    // Called first, though it is the second frame drawn: the one before it only queued the job.
    const std::string first = screen.frame();
    EXPECT_GE(count(first, "\x1b_Ga=T,"), 1u);
    EXPECT_NE(first.find(",i=1464926208,"), std::string::npos);
    // Cursor positions count from 1, so row 10 is written as 11.
    EXPECT_NE(first.find("\x1b[11;1H"), std::string::npos);  // the first tile at row 10
    EXPECT_TRUE(screen.run.state().shown_kitty_ids.contains(1464926208));
    EXPECT_TRUE(first.ends_with("\x1b[?25l")) << testing::PrintToString(first.substr(first.size() - 20));

    const std::string second = screen.frame();
    EXPECT_NE(second.find("\x1b_Ga=d,d=I,i=1464926208,q=2;\x1b\\"), std::string::npos);
    // The old id still appears in the delete command, so the search includes the C=1 that goes
    // with a sent picture. The new picture takes the next id, 1464926209.
    EXPECT_EQ(second.find("C=1,i=1464926208,"), std::string::npos);
    EXPECT_NE(second.find("C=1,i=1464926209,"), std::string::npos);
    EXPECT_GE(count(second, "\x1b_Ga=T,"), 1u);
}

TEST(BaseFontScreen, ABrailleSampleIsDrawnFromRowTen) {
    FontScreen screen(80, 24, GraphicsBackend::Braille, {"Latin Modern Mono"}, 0);
    screen.run.state().terminal.pixel_source = PixelSource::Unknown;
    screen.frame();
    screen.finish_renders();
    screen.frame();
    const auto rows = screen.rows();
    // Braille characters run from U+2800 to U+28FF, which in UTF-8 begin with E2 and then A0 to
    // A3. The title's dash also begins with E2 but goes on with 80, so it does not match.
    const auto has_braille = [](const std::string& row) {
        return row.find("\xe2\xa0") != std::string::npos || row.find("\xe2\xa1") != std::string::npos ||
               row.find("\xe2\xa2") != std::string::npos || row.find("\xe2\xa3") != std::string::npos;
    };
    for (std::size_t r = 0; r < 10; ++r) EXPECT_FALSE(has_braille(rows[r])) << "row " << r;
    bool any = false;
    // One row with dots is enough, since which rows the letters touch depends on the face.
    for (std::size_t r = 10; r < 22; ++r) any = any || has_braille(rows[r]);
    EXPECT_TRUE(any);
}

TEST(BaseFontScreen, AFailedSampleShowsNothingUntilAKeyForgetsIt) {
    FontScreen screen(80, 24, GraphicsBackend::Kitty, {"Latin Modern Mono"}, 0);
    screen.frame();
    const RenderKey key = screen.keys()[0];
    // The failure is written straight into the entry, and the first frame's job stays in the queue
    // unserved.
    screen.run.state().raster_worker.renders[key].state = render_state::Failed{"no"};
    EXPECT_EQ(screen.frame().find("\x1b_Ga=T,"), std::string::npos);
    // Two frames have been drawn, yet one job is waiting: a failed entry is not asked for again.
    // Taking that job out empties the queue, so the job received after the errors are forgotten
    // must be a new one.
    EXPECT_TRUE(screen.ends->jobs.try_receive().status == ReceiveStatus::Received);  // the first job only
    EXPECT_FALSE(screen.ends->jobs.try_receive().status == ReceiveStatus::Received);
    forget_font_sample_errors(screen.run.state());
    screen.frame();
    EXPECT_TRUE(screen.ends->jobs.try_receive().status == ReceiveStatus::Received);
}

// The page is the offset divided by 40, plus one: 80 gives page 3. The list shows ten entries from
// the selection less four, so 7 gives F3 to F12. Entry 5 has no category and keeps the two spaces
// after its name.
TEST(FontCataloguePopup, Lines) {
    mode::FontCatalog dialog;
    dialog.query = "mono";
    dialog.offset = 80;
    dialog.total = 1234;
    dialog.selected = 7;
    dialog.message = "Loading";
    for (int i = 0; i < 20; ++i) dialog.entries.push_back({"F" + std::to_string(i), i == 5 ? "" : "serif"});
    const std::vector<std::string> expected{
        "Search: mono   (F2 runs search)",
        "1234 families \u00b7 page 3",
        "  F3  serif",
        "  F4  serif",
        "  F5  ",
        "  F6  serif",
        "> F7  serif",
        "  F8  serif",
        "  F9  serif",
        "  F10  serif",
        "  F11  serif",
        "  F12  serif",
        "Loading",
        "\u2191\u2193 Browse \u00b7 PgUp/PgDn Pages \u00b7 F1 Cancel",
    };
    EXPECT_EQ(font_catalog_popup_lines(dialog), expected);
    // Near the start the list begins at the first entry; an empty page has
    // no entry lines.
    dialog.selected = 2;
    EXPECT_EQ(font_catalog_popup_lines(dialog)[2], "  F0  serif");
    // The selection is still 2 here, so it points past the end of an empty list.
    dialog.entries.clear();
    dialog.offset = 0;
    EXPECT_EQ(font_catalog_popup_lines(dialog),
              (std::vector<std::string>{"Search: mono   (F2 runs search)", "1234 families \u00b7 page 1", "Loading",
                                        "\u2191\u2193 Browse \u00b7 PgUp/PgDn Pages \u00b7 F1 Cancel"}));
}

TEST(FontCataloguePopup, IsDrawnOverTheTextScreen) {
    EditorRun run("");
    mode::FontCatalog dialog;
    dialog.entries = {{"Roboto", "sans-serif"}};
    dialog.total = 1;
    dialog.message = "Type query";
    run.state().mode = dialog;
    // The typed key goes into the query, so the screen must show the popup as it is after the key,
    // not as it was set up.
    run.keys("x");
    (void)run.run();
    std::string screen;
    for (const std::string& row : run.screen()) screen += row + "\n";
    EXPECT_NE(screen.find("Google Fonts \u2014 cartridge library"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Search: x   (F2 runs search)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("> Roboto  sans-serif"), std::string::npos) << screen;
}

}  // namespace
}  // namespace vt::test
