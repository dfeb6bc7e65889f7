// The equation editor's screen: its rows on 80 x 24, what is erased and
// when, the preview's state text by precedence, the image sent once per
// render with fresh ids, sixel and braille previews, side by side, and a
// source longer than its pane.
#include "editor/equation_editor/equation_screen.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/screen_model.hpp"
#include "editor/view/render_frame.hpp"

namespace vt {
namespace {

using test::EditorRun;
using test::ScreenModel;

// An editor on an 80 x 24 terminal in the equation editor, its raster jobs
// served by the test.
struct EquationScreen {
    // With cells_known false the cell size and its source keep their initial values, as when the
    // terminal has reported nothing.
    EquationScreen(std::u32string source, GraphicsBackend backend, bool cells_known = true) : run("") {
        EditorState& state = run.state();
        state.terminal.graphics_backend = backend;
        if (cells_known) {
            state.terminal.pixel_source = PixelSource::CellReport;
            state.terminal.cell_width_px = 8;
            state.terminal.cell_height_px = 16;
        }
        // The test keeps the far ends of the worker, so a requested render stays queued until
        // finish_renders and a frame in between shows the waiting state.
        auto [worker, worker_ends] = make_raster_worker();
        state.raster_worker = std::move(worker);
        ends.emplace(std::move(worker_ends));
        mode::EquationEditor editor;
        // Taken before the move on the next line, after which the source's size could no longer be
        // relied on.
        editor.cursor = source.size();
        editor.source = std::move(source);
        state.mode = editor;
    }
    mode::EquationEditor& editor() { return std::get<mode::EquationEditor>(run.state().mode); }
    // Writes straight into the mode without going through the keys, so a test changes the source
    // and nothing else. The cursor goes to the end, as after typing.
    void type(std::u32string_view text) {
        editor().source += text;
        editor().cursor = editor().source.size();
    }
    // Draws one frame and feeds it to the model. The returned bytes show what this frame sent,
    // while the model holds the screen as all frames so far have left it; tests use the first for
    // erasing and images and the second for text.
    std::string frame() {
        auto out = render_frame(run.state());
        EXPECT_TRUE(out.has_value());
        const std::string bytes = out ? out->bytes() : std::string();
        model.feed(bytes);
        return bytes;
    }
    // Serves the queued jobs and then collects their results into the state. The screen does not
    // change until the next frame, so the usual order is frame (asks), finish_renders, frame
    // (shows).
    void finish_renders() {
        ASSERT_TRUE(serve_queued_raster_jobs(*ends));
        (void)poll_raster_results(run.state().raster_worker);
    }
    std::string info() const { return model.row(1); }

    EditorRun run;
    // Optional because the ends come into being in the constructor's body, together with the
    // worker.
    std::optional<RasterWorkerEnds> ends;
    ScreenModel model{80, 24};
};

// Counts places where the text occurs, moving on one byte after each find.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(EquationScreen, RowsOfTheStackedScreen) {
    EquationScreen screen(U"x over y", GraphicsBackend::Text);
    (void)screen.frame();
    const ScreenModel& m = screen.model;
    EXPECT_EQ(m.row(0), kEquationEditorTitle);
    // No kitty: two blanks before the middle dot.
    EXPECT_EQ(m.row(1), fit_display_text("text  \u00b7 Text only; override with --graphics \u00b7 cell 8\u00d716 "
                                         "\u00b7 window ? \u00b7 preview 640\u00d7208 px",
                                         80));
    for (int row = 2; row <= 14; ++row) EXPECT_EQ(m.row(row), "") << row;
    EXPECT_EQ(m.row(15), kEquationDividerText);
    EXPECT_EQ(m.row(16), "x over y");
    EXPECT_EQ(m.row(23), fit_display_text(kEquationEditorHints, 80));
    // Column 8 is just after the eight characters of "x over y", where the constructor put the
    // cursor.
    EXPECT_EQ(m.cursor_column(), 8);
    EXPECT_EQ(m.cursor_row(), 16);
    EXPECT_TRUE(m.cursor_visible());
}

TEST(EquationScreen, StateTextsWithoutARequest) {
    struct Case {
        const char* name;
        std::u32string source;
        GraphicsBackend backend;
        bool cells_known;
        std::string info;
    };
    // A source of blanks and line feeds counts as blank and gets the prompt. Without a cell size
    // Sixel has to wait, while Braille goes on to ask for a render; in both, the geometry part is
    // left out of the row.
    const std::vector<Case> cases{
        {"a blank source", U" \n ", GraphicsBackend::Kitty, true,
         "Kitty inline PNG \u00b7 Type WP equation source below \u00b7 cell 8\u00d716 \u00b7 window ? \u00b7 preview "
         "640\u00d7208 px"},
        {"no cell size: sixel waits, without the geometry", U"x", GraphicsBackend::Sixel, false,
         "Sixel  \u00b7 Waiting for terminal cell-pixel dimensions"},
        {"braille goes on with 8 x 16 cells", U"x", GraphicsBackend::Braille, false,
         "Braille  \u00b7 Updating local preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EquationScreen screen(c.source, c.backend, c.cells_known);
        (void)screen.frame();
        EXPECT_EQ(screen.info(), fit_display_text(c.info, 80));
    }
}

TEST(EquationScreen, ErasesOnlyWhenTheGeometryChanges) {
    EquationScreen screen(U"x", GraphicsBackend::Text);
    const std::string first = screen.frame();
    // Every row, then the information row, the divider and the hints.
    EXPECT_EQ(count(first, "\x1b[2K"), 24u + 3u);
    // Nothing changed since the first frame, so just the three rows that are erased at every
    // stacked frame are left.
    const std::string second = screen.frame();
    EXPECT_EQ(count(second, "\x1b[2K"), 3u);
    // The palette flag changes: everything once more.
    screen.editor().palette_open = true;
    // Entry 7 must carry the "> " mark, and an entry not chosen, such as "INT ", two blanks in its
    // place.
    screen.editor().palette_choice = 7;
    const std::string palette = screen.frame();
    EXPECT_EQ(count(palette, "\x1b[2K"), 27u);
    EXPECT_NE(palette.find("Equation Palette"), std::string::npos);
    EXPECT_NE(palette.find("> LEFT (  RIGHT )"), std::string::npos);
    EXPECT_NE(palette.find("  INT "), std::string::npos);
    // So do a resize and a turn of the panes.
    screen.run.state().terminal.term_width = 70;
    // The full count returns because the width differs from that of the last frame drawn; the
    // content is the same.
    EXPECT_EQ(count(screen.frame(), "\x1b[2K"), 27u);
    screen.run.state().split_side_by_side = true;
    EXPECT_EQ(count(screen.frame(), "\x1b[2K"), 26u);  // no divider row side by side
    // A text-screen frame in between forgets the record.
    screen.run.state().mode = mode::Normal{};
    (void)screen.frame();
    // The panes are still side by side, so a full redraw counts 24 + 2 = 26 here and not 27.
    screen.run.state().mode = mode::EquationEditor{};
    EXPECT_EQ(count(screen.frame(), "\x1b[2K"), 26u);
}

TEST(EquationScreen, KittyPreviewSentOncePerRenderWithFreshIds) {
    EquationScreen screen(U"x over y", GraphicsBackend::Kitty);
    // The first frame can do no more than ask for the render, so it must not hold any kitty
    // command.
    const std::string asked = screen.frame();
    EXPECT_EQ(asked.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Updating local preview"), 0u) << screen.info();
    screen.finish_renders();

    const std::string shown = screen.frame();
    // The number of tiles depends on the render, so it is counted here and used below to work out
    // the next id.
    const std::size_t tiles = count(shown, "a=T,");
    ASSERT_GE(tiles, 1u);
    EXPECT_NE(shown.find(",i=1464926208,"), std::string::npos);
    // No image was up before, so there is nothing to delete.
    EXPECT_EQ(shown.find("\x1b_Ga=d"), std::string::npos);
    EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Live preview"), 0u) << screen.info();
    // The same render again: nothing sent, nothing deleted.
    const std::string again = screen.frame();
    EXPECT_EQ(again.find("\x1b_G"), std::string::npos);

    // A new source: the old image stays while the new one renders.
    screen.type(U"+1");
    // The old image is neither deleted nor sent again while the new render is pending, so the pane
    // does not go blank at each typed character.
    const std::string pending = screen.frame();
    EXPECT_EQ(pending.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Updating local preview"), 0u);
    screen.finish_renders();
    const std::string replaced = screen.frame();
    // Once the new render is there, the frame that shows it also deletes the old ids, starting
    // with the first one sent.
    EXPECT_NE(replaced.find("\x1b_Ga=d,d=I,i=1464926208,q=2;\x1b\\"), std::string::npos);
    // Ids go on from the last one used and are not taken again: with one tile before, the new
    // image starts at 1464926209.
    EXPECT_NE(replaced.find(fmt::format(",i={},", 1464926208 + tiles)), std::string::npos);
    // The record must hold just the ids now on screen, as these are what a later frame has to
    // delete.
    EXPECT_EQ(screen.run.state().shown_kitty_ids.size(), count(replaced, "a=T,"));

    // The transport's error stands in for the state until it is cleared.
    screen.run.state().kitty.last_error = "Kitty image 7: ENOENT";
    (void)screen.frame();
    // The error takes the place of the state text alone; the geometry still follows it.
    EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Kitty image 7: ENOENT \u00b7 cell"), 0u) << screen.info();

    // Opening the palette removes the image and shows none while it is open.
    screen.run.state().kitty.last_error.reset();
    // The palette is drawn in text, so the image must go, and its ids must leave the record or
    // they would be deleted a second time.
    screen.editor().palette_open = true;
    const std::string palette = screen.frame();
    EXPECT_NE(palette.find("\x1b_Ga=d,d=I"), std::string::npos);
    EXPECT_EQ(palette.find("a=T,"), std::string::npos);
    EXPECT_TRUE(screen.run.state().shown_kitty_ids.empty());
}

TEST(EquationScreen, FailedAndMarkedRenders) {
    {
        EquationScreen screen(U"x", GraphicsBackend::Kitty);
        (void)screen.frame();
        screen.finish_renders();
        (void)screen.frame();
        // Makes sure an image is really up before the failure is put in.
        ASSERT_FALSE(screen.run.state().shown_kitty_ids.empty());
        // The render is replaced by a failure: the image goes.
        for (auto& [key, entry] : screen.run.state().raster_worker.renders) entry.state = render_state::Failed{"x"};
        // The record of the render shown is cleared too, so the next frame does not take the old
        // picture for the current one and has to look at the failed entry.
        screen.run.state().raster_worker.shown_viewport->key.reset();
        const std::string failed = screen.frame();
        EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Preview could not be rendered; source preserved"), 0u);
    }
    {
        // An incomplete source still goes through the worker like any other. The warning comes
        // from the finished render, so it shows in the second frame and not the first.
        EquationScreen screen(U"{x over", GraphicsBackend::Kitty);
        (void)screen.frame();
        screen.finish_renders();
        (void)screen.frame();
        EXPECT_EQ(screen.info().find("Kitty inline PNG \u00b7 Incomplete/unsupported syntax; source preserved"), 0u)
            << screen.info();
    }
}

TEST(EquationScreen, MissingGlyphsComeBeforeSyntaxWarnings) {
    struct Case {
        bool missing;
        bool diagnostics;
        std::string_view text;
    };
    // With both flags set the missing glyphs win; with the syntax flag alone the incomplete text
    // shows; with neither the preview is live.
    for (const Case& c : {Case{true, true, kPreviewMissingGlyphs}, Case{false, true, kPreviewIncomplete},
                          Case{false, false, kPreviewLive}}) {
        SCOPED_TRACE(c.text);
        EquationScreen screen(U"x", GraphicsBackend::Kitty);
        (void)screen.frame();
        // Two tiles with the flags on the second, so a state text taken from the first tile alone
        // would wrongly read as live.
        auto tiles = std::make_shared<std::vector<CellImageTile>>(2);
        (*tiles)[1].image.missing = c.missing;
        (*tiles)[1].image.has_diagnostics = c.diagnostics;
        // Puts the prepared tiles in place of the queued render's result, so no job has to be
        // served.
        for (auto& [key, entry] : screen.run.state().raster_worker.renders) entry.state = render_state::Done{tiles};
        (void)screen.frame();
        EXPECT_EQ(screen.info().find(fmt::format("Kitty inline PNG \u00b7 {}", c.text)), 0u) << screen.info();
    }
}

TEST(EquationScreen, SixelAndBraillePreviews) {
    {
        EquationScreen screen(U"x over y", GraphicsBackend::Sixel);
        (void)screen.frame();
        screen.finish_renders();
        const std::string shown = screen.frame();
        // ESC P opens the control string that carries sixel data.
        EXPECT_NE(shown.find("\x1bP"), std::string::npos);
        // The rows the picture covers are kept in the state, which a sixel image needs because it
        // has no id to delete it by.
        EXPECT_FALSE(screen.run.state().image_rows.empty());
        EXPECT_EQ(screen.info().find("Sixel  \u00b7 Live preview"), 0u) << screen.info();
    }
    {
        EquationScreen screen(U"x over y", GraphicsBackend::Braille);
        (void)screen.frame();
        screen.finish_renders();
        (void)screen.frame();
        std::size_t dots = 0;
        for (int row = 2; row <= 14; ++row) {
            for (char32_t c : utf8_to_scalars(screen.model.row(row)).value_or(std::u32string{})) {
                // U+2800 is the braille pattern without dots, so it is left out: a pane of blank
                // patterns must not pass for a preview.
                if (c > U'\u2800' && c <= U'\u28FF') ++dots;
            }
        }
        EXPECT_GT(dots, 0u);
        // The braille cells are text like the source, so this checks that they stay inside the
        // preview's rows.
        EXPECT_EQ(screen.model.row(16), "x over y");
    }
}

TEST(EquationScreen, SideBySideAndALongSource) {
    EquationScreen screen(U"", GraphicsBackend::Text);
    std::u32string source;
    for (char32_t c = U'a'; c <= U'j'; ++c) source += std::u32string{c, U'\n'};
    // Without this the source would end in a line feed, and the cursor would stand on an empty
    // eleventh line.
    source.pop_back();
    screen.type(source);
    (void)screen.frame();
    // Ten lines in seven rows: the cursor's line is the last one shown.
    EXPECT_EQ(screen.model.row(16), "d");
    EXPECT_EQ(screen.model.row(22), "j");
    EXPECT_EQ(screen.model.cursor_row(), 22);
    EXPECT_EQ(screen.model.cursor_column(), 1);

    screen.run.state().split_side_by_side = true;
    screen.editor().source = U"a\tb";
    // The cursor stands before the tab, at offset 1.
    screen.editor().cursor = 1;
    (void)screen.frame();
    // The preview takes 53 of the 79 shared columns, 0 to 52, so the divider is column 53 and the
    // source starts at 54.
    for (int row = 2; row <= 22; ++row) EXPECT_EQ(screen.model.cell(53, row).text, "\u2502") << row;
    EXPECT_EQ(screen.model.cell(54, 2).text, "a");
    // A tab shows as one visible symbol in one cell, so the columns after it still match the
    // offsets in the source.
    EXPECT_EQ(screen.model.cell(55, 2).text, "\u2409");
    // Source column 54 plus offset 1.
    EXPECT_EQ(screen.model.cursor_column(), 55);
    EXPECT_EQ(screen.model.cursor_row(), 2);
}

TEST(EquationScreen, GeometryText) {
    // An unknown pixel source gives no text at all, even with a cell size and a window size at
    // hand.
    EXPECT_EQ(geometry_status_text(8, 16, PixelSource::Unknown, WindowPixels{640, 384}, 80, 13), "");
    // The preview's size comes from the cells and not the window: 80 × 9 = 720 and 13 × 18 = 234.
    EXPECT_EQ(geometry_status_text(9, 18, PixelSource::WindowSize, WindowPixels{720, 432}, 80, 13),
              " \u00b7 cell 9\u00d718 \u00b7 window 720\u00d7432 \u00b7 preview 720\u00d7234 px");
}

}  // namespace
}  // namespace vt
