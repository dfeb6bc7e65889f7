// The print preview's screen and keys: the request a screen makes, the
// frame with and without a page, the image sent once per request, paging,
// leaving and starting afresh, and View Document in the Print menu.
#include "editor/preview/print_preview_screen.hpp"

#include <gtest/gtest.h>

#include "editor/commands/dispatch_key.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/key_bytes.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/harness/screen_model.hpp"
#include "editor/preview/preview_fakes.hpp"
#include "editor/preview/print_preview_keys.hpp"
#include "editor/view/render_frame.hpp"
#include "support/stub_programs.hpp"

namespace vt {
namespace {

using test::await_reply;
using test::EditorRun;
using test::PreviewFakes;
using test::RunSettings;

// Writes the terminal's facts straight into the state, so a test picks its size and backend
// without a real terminal. A cell of 0 by 0 pixels together with PixelSource::Unknown stands for a
// terminal that gave no pixel size.
void set_terminal(EditorState& state, std::uint16_t columns, std::uint16_t rows, GraphicsBackend backend,
                  std::uint16_t cell_width, std::uint16_t cell_height, PixelSource source = PixelSource::CellReport) {
    TerminalFacts& facts = state.terminal;
    facts.term_width = columns;
    facts.term_height = rows;
    facts.graphics_backend = backend;
    facts.cell_width_px = cell_width;
    facts.cell_height_px = cell_height;
    facts.pixel_source = source;
}

// The request is page, viewport width, viewport height, cell width, cell height and backend. The
// viewport is all columns wide and three rows shorter than the screen: 80 x 24 with cells of 8 x
// 16 gives 80 * 8 = 640 by 21 * 16 = 336. Three rows therefore leave nothing to draw on and give
// no request, while four rows leave one row of 16 pixels.
TEST(PreviewScreen, TheRequestFollowsTheTerminal) {
    struct Case {
        const char* name;
        std::uint16_t columns;
        std::uint16_t rows;
        GraphicsBackend backend;
        std::uint16_t cell_width;
        std::uint16_t cell_height;
        PixelSource source;
        std::optional<PreviewRequest> request;
    };
    using B = GraphicsBackend;
    using P = PixelSource;
    // Without known pixels Kitty gives no request, but Braille falls back to cells of 8 x 16,
    // since it draws with characters. The 2048 pixel limit holds for Sixel alone: the same 300 x
    // 200 terminal gives Kitty its full 2700 x 3546. The row at exactly 2048 shows that the limit
    // itself is still allowed: 256 * 8 and 128 * 16.
    const Case cases[] = {
        {"80 x 24 of 8 x 16", 80, 24, B::Kitty, 8, 16, P::CellReport, PreviewRequest{1, 640, 336, 8, 16, B::Kitty}},
        {"text backend", 80, 24, B::Text, 8, 16, P::CellReport, std::nullopt},
        {"three rows", 80, 3, B::Kitty, 8, 16, P::CellReport, std::nullopt},
        {"four rows", 80, 4, B::Kitty, 8, 16, P::CellReport, PreviewRequest{1, 640, 16, 8, 16, B::Kitty}},
        {"kitty without pixels", 80, 24, B::Kitty, 0, 0, P::Unknown, std::nullopt},
        {"braille without pixels", 80, 24, B::Braille, 0, 0, P::Unknown,
         PreviewRequest{1, 640, 336, 8, 16, B::Braille}},
        {"braille with pixels", 80, 24, B::Braille, 9, 18, P::WindowSize,
         PreviewRequest{1, 720, 378, 9, 18, B::Braille}},
        {"large kitty", 300, 200, B::Kitty, 9, 18, P::CellReport, PreviewRequest{1, 2700, 3546, 9, 18, B::Kitty}},
        // Whole cells within 2048 pixels: 227 x 9 and 113 x 18.
        {"large sixel", 300, 200, B::Sixel, 9, 18, P::CellReport, PreviewRequest{1, 2043, 2034, 9, 18, B::Sixel}},
        {"small sixel", 80, 24, B::Sixel, 8, 16, P::CellReport, PreviewRequest{1, 640, 336, 8, 16, B::Sixel}},
        {"sixel at exactly 2048", 256, 131, B::Sixel, 8, 16, P::CellReport,
         PreviewRequest{1, 2048, 2048, 8, 16, B::Sixel}},
    };
    // A new run for each case, so no terminal facts carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        set_terminal(run.state(), c.columns, c.rows, c.backend, c.cell_width, c.cell_height, c.source);
        EXPECT_EQ(preview_request(run.state()), c.request);
    }
}

// A run in the preview mode with the stand-ins, after its first job.
struct PreviewScreenRun {
    explicit PreviewScreenRun(GraphicsBackend backend, std::uint16_t columns = 80, std::uint16_t rows = 24,
                              std::uint16_t cell_width = 8, std::uint16_t cell_height = 16)
        : run("abc") {
        EditorState& state = run.state();
        set_terminal(state, columns, rows, backend, cell_width, cell_height);
        state.print_preview.services = fakes.services();
        state.mode = open_print_preview(state);
    }
    // Draws one frame and checks its bytes for malformed output before handing them on. It is not
    // a pure read: drawing records which image is shown, so the number and order of calls decide
    // what a later frame sends.
    std::string frame() {
        auto out = render_frame(run.state());
        // A fatal ASSERT needs a function that returns void, so a failed render is noted here and
        // the frame goes on as an empty string.
        EXPECT_TRUE(out);
        const std::string bytes = out ? out->bytes() : std::string();
        EXPECT_EQ(test::output_problems(bytes), std::vector<std::string>{});
        return bytes;
    }
    // Plays the bytes into a fresh model each time, so the rows show what this frame draws and not
    // what an earlier one left on the screen.
    std::vector<std::string> screen(const std::string& bytes) {
        test::ScreenModel model(run.state().terminal.term_width, run.state().terminal.term_height);
        model.feed(bytes);
        std::vector<std::string> rows;
        for (std::uint16_t r = 0; r < run.state().terminal.term_height; ++r) rows.push_back(model.row(r));
        return rows;
    }

    // Must stay declared before the run. The services hold a pointer to the fakes, and members are
    // destroyed in reverse order, so the run and its worker go first while the fakes still exist.
    PreviewFakes fakes;
    EditorRun run;
};

// A text backend yields no request, so the preview opens with nothing to typeset: the count stays
// 0 in the title, and the reason stands in the bottom row and in the popup.
TEST(PreviewScreen, WithoutGraphicsThePopupExplains) {
    PreviewScreenRun screen(GraphicsBackend::Text);
    const auto rows = screen.screen(screen.frame());
    EXPECT_EQ(rows[0], "Print preview \u00B7 Page 1 / 0 \u00B7 actual PDF snapshot");
    EXPECT_EQ(rows[23], "Preview needs Kitty/Sixel pixels or Braille; resize or check --graphics");
    // All rows become one text, so the popup's lines are found without fixing the rows they stand
    // in.
    const std::string all = testing::PrintToString(rows);
    EXPECT_NE(all.find("Preview needs Kitty/Sixel pixels or Braille; resize or check --graphics"), std::string::npos);
    EXPECT_NE(all.find("F5 Retry / regenerate   Esc Return"), std::string::npos);
    EXPECT_FALSE(screen.run.state().print_preview.results);  // no job without a request
}

// Follows one page through four stages: waiting for the snapshot, first drawing, an unchanged
// frame, and a frame after the record of the shown image is lost.
TEST(PreviewScreen, AKittyPageIsSentOnceForItsRequest) {
    PreviewScreenRun screen(GraphicsBackend::Kitty);
    EditorState& state = screen.run.state();
    const std::string waiting = screen.frame();
    EXPECT_NE(testing::PrintToString(screen.screen(waiting)).find("Generating PDF snapshot"), std::string::npos);
    ASSERT_TRUE(await_reply(state.print_preview));

    // 40 x 60 pixels in 8 x 16 cells: 5 columns, 4 rows, centred on the 21
    // rows below the title.
    const std::uint32_t id = state.raster_worker.kitty_image_counter;
    // The counter was read before this frame because it holds the number the next image will take.
    const std::string first = screen.frame();
    // The terminal counts from 1. Across, (80 - 5) / 2 = 37 free columns put the page at column
    // 38. Down, (21 - 4) / 2 = 8 free rows below the title, with the area starting at row 2, give
    // row 10.
    const std::string place = "\x1b[10;38H";
    const std::string transmit = "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=" + std::to_string(id) + ",c=5,r=4";
    EXPECT_NE(first.find(place + transmit), std::string::npos) << testing::PrintToString(first);
    EXPECT_TRUE(state.shown_kitty_ids.contains(id));
    // The request is remembered with the image. The next frame compares against it, which is why
    // the second frame below sends nothing.
    EXPECT_EQ(state.print_preview.preview_shown, preview_request(state));
    EXPECT_EQ(screen.screen(first)[0], "Print preview \u00B7 Page 1 / 3 \u00B7 actual PDF snapshot");

    // The same request again: neither erased nor sent.
    const std::string second = screen.frame();
    EXPECT_EQ(second.find("\x1b_G"), std::string::npos);
    // Row 10 is the first row of the page, so this catches a frame that clears the page's area
    // even though it sends no image.
    EXPECT_EQ(second.find("\x1b[10;1H\x1b[2K"), std::string::npos);

    // A forgotten image is deleted and sent again under a new id.
    state.print_preview.preview_shown.reset();
    const std::string third = screen.frame();
    EXPECT_NE(third.find("\x1b_Ga=d,d=I,i=" + std::to_string(id)), std::string::npos);
    EXPECT_NE(third.find("i=" + std::to_string(id + 1) + ",c=5,r=4"), std::string::npos);
    // Sending again uses the page already held in memory; the rasteriser is not asked a second
    // time.
    EXPECT_EQ(screen.fakes.rendered, 1);
}

// Inside tmux the page goes through the passthrough, kitty and sixel alike.
TEST(PreviewScreen, InsideTmuxThePageIsPassedThrough) {
    test::ScopedEnv passthrough("RU51_TMUX_PASSTHROUGH", "1");
    // Inside the passthrough each escape byte is doubled, so two of them precede the inner
    // sequence. The Sixel text is split before the 7 because a hex escape swallows every hex digit
    // that follows: written together it would be read as one number.
    for (const auto& [backend, start] :
         {std::pair{GraphicsBackend::Kitty, "\x1bPtmux;\x1b\x1b_Ga=T,f=100"}, std::pair{GraphicsBackend::Sixel,
                                                                                        "\x1bPtmux;\x1b\x1b"
                                                                                        "7"}}) {
        SCOPED_TRACE(graphics_backend_label(backend));
        PreviewScreenRun screen(backend);
        (void)screen.frame();
        ASSERT_TRUE(await_reply(screen.run.state().print_preview));
        const std::string bytes = screen.frame();
        EXPECT_NE(bytes.find(start), std::string::npos) << testing::PrintToString(bytes.substr(0, 400));
    }
}

TEST(PreviewScreen, ABraillePageIsBlackOnWhite) {
    PreviewScreenRun screen(GraphicsBackend::Braille);
    screen.fakes.ink = 0;
    (void)screen.frame();
    ASSERT_TRUE(await_reply(screen.run.state().print_preview));
    const std::string bytes = screen.frame();
    EXPECT_NE(bytes.find("\x1b[38;5;0m\x1b[48;5;15m\x1b[10;38H\u28FF\u28FF\u28FF\u28FF\u28FF"), std::string::npos)
        << testing::PrintToString(bytes);
    const auto rows = screen.screen(bytes);
    // The page covers rows 9 to 12 counted from 0, so this is its last row. The 37 columns to its
    // left must stay blank.
    EXPECT_EQ(rows[12].substr(0, 37), std::string(37, ' '));
}

// With Sixel the viewport keeps the padded page within one sixel image
// even on a terminal wider than 2048 pixels.
TEST(PreviewScreen, AWideSixelTerminalGetsAPageItCanShow) {
    PreviewScreenRun screen(GraphicsBackend::Sixel, 300, 60, 9, 18);
    screen.fakes.fit_width = true;
    screen.fakes.raster_height = 30;
    (void)screen.frame();
    PrintPreviewState& preview = screen.run.state().print_preview;
    ASSERT_TRUE(await_reply(preview));
    EXPECT_FALSE(preview.stopped) << preview.message;
    ASSERT_TRUE(preview.page);
    EXPECT_EQ(preview.page->width, 2043u);
    const std::string bytes = screen.frame();
    // The picture declares its padded size: the width already fills whole cells, and the 30 pixel
    // height grows to two cells of 18, which is 36.
    EXPECT_NE(bytes.find("\x1bP7;1;0q\"1;1;2043;36"), std::string::npos);
    EXPECT_EQ(screen.run.state().image_rows.size(), 1u);
}

KeyEvent key(KeyCode code) { return KeyEvent::key(code); }

// The page number stays between 1 and the count. A count of 0 means the number of pages is not
// known yet, and then paging forward or to the end must leave page 1 in place.
TEST(PreviewKeys, PagingStaysWithinTheKnownPages) {
    struct Case {
        const char* name;
        std::uint32_t count;
        std::uint32_t page;
        KeyEvent key;
        std::uint32_t after;
    };
    // The last two rows cover keys that neither page nor leave. Shift-F7 is the close one, since
    // F7 without Shift closes the preview.
    const Case cases[] = {
        {"PgDn before the count is known", 0, 1, key(KeyCode::PageDown), 1},
        {"End before the count is known", 0, 1, key(KeyCode::End), 1},
        {"End with 12 pages", 12, 3, key(KeyCode::End), 12},
        {"Right on the last page", 12, 12, key(KeyCode::Right), 12},
        {"Space", 12, 4, KeyEvent::chr(U' '), 5},
        {"Down", 12, 4, key(KeyCode::Down), 5},
        {"PgUp", 12, 4, key(KeyCode::PageUp), 3},
        {"Left on the first page", 12, 1, key(KeyCode::Left), 1},
        {"Up", 12, 2, key(KeyCode::Up), 1},
        {"Home", 12, 9, key(KeyCode::Home), 1},
        {"another key", 12, 9, KeyEvent::chr(U'x'), 9},
        {"a function key with Shift", 12, 9, KeyEvent::function(7, kShift), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        EditorState& state = run.state();
        // The mode is set by hand instead of opened, so the count and page written below are
        // exactly what the key finds. No frame is drawn and no services are needed.
        state.mode = mode::PrintPreview{};
        state.print_preview.page_count = c.count;
        state.print_preview.current_page = c.page;
        dispatch_key(state, c.key);
        EXPECT_EQ(state.print_preview.current_page, c.after);
        EXPECT_TRUE(std::holds_alternative<mode::PrintPreview>(state.mode));
    }
}

// F5 and leaving both raise the generation and drop the snapshot, but F5 keeps the mode and a
// document to typeset, while leaving clears that too. Each of the three leaving keys gets its own
// run.
TEST(PreviewKeys, LeavingDropsTheSnapshotAndF5StartsAfresh) {
    for (const KeyEvent& leave : {key(KeyCode::Esc), KeyEvent::function(1), KeyEvent::function(7)}) {
        PreviewScreenRun screen(GraphicsBackend::Kitty);
        EditorState& state = screen.run.state();
        (void)screen.frame();
        ASSERT_TRUE(await_reply(state.print_preview));
        (void)screen.frame();
        const std::uint64_t generation = state.print_preview.generation;

        dispatch_key(state, KeyEvent::function(5));
        EXPECT_TRUE(std::holds_alternative<mode::PrintPreview>(state.mode));
        EXPECT_EQ(state.print_preview.generation, generation + 1);
        EXPECT_FALSE(state.print_preview.snapshot);
        EXPECT_FALSE(state.print_preview.preview_shown);
        ASSERT_TRUE(state.print_preview.document);
        (void)screen.frame();
        ASSERT_TRUE(await_reply(state.print_preview));
        // The first job made one snapshot and F5 forces a second, although the text has not
        // changed.
        EXPECT_EQ(screen.fakes.generated, 2);
        EXPECT_NE(screen.frame().find("\x1b_Ga=T"), std::string::npos);

        // The copy shares its flag with the state's own, so it can still tell after leaving
        // whether that job was cancelled.
        const CancelFlag job = state.print_preview.cancel;
        dispatch_key(state, leave);
        EXPECT_TRUE(is_normal(state.mode));
        EXPECT_TRUE(job.is_cancelled());
        EXPECT_EQ(state.print_preview.generation, generation + 2);
        EXPECT_FALSE(state.print_preview.snapshot);
        EXPECT_FALSE(state.print_preview.page);
        EXPECT_FALSE(state.print_preview.page_request);
        EXPECT_FALSE(state.print_preview.document);
        // The next text frame deletes the page image.
        const std::string text_frame = screen.frame();
        EXPECT_NE(text_frame.find("\x1b_Ga=d,d=I"), std::string::npos);
    }
}

// The Print menu's View Document through the loop, paged with the wheel;
// the document is typeset once.
TEST(PreviewKeys, ViewDocumentOpensThePreviewAndTheWheelPages) {
    RunSettings settings;
    settings.graphics = GraphicsMode::Braille;
    PreviewFakes fakes;  // outlives the run, whose worker calls it
    EditorRun run("Some text", settings);
    run.state().print_preview.services = fakes.services();
    // Queues a step in the terminal's script instead of waiting here: the job starts only once the
    // loop has handled the keys before it.
    const auto reply = [&] { run.terminal().then([&] { EXPECT_TRUE(await_reply(run.state().print_preview)); }); };
    run.keys("<Shift-F7>6");
    reply();
    // A mouse report in SGR form: button 65 is the wheel turned down, 64 further on is the wheel
    // turned up, and the two fives are the position.
    run.terminal().type("\x1b[<65;5;5M");  // wheel down: page 2
    reply();
    run.keys("x");                         // the page on hand answers this frame: no job
    run.terminal().type("\x1b[<64;5;5M");  // wheel up: page 1
    reply();
    run.keys("x");
    (void)run.run();
    const EditorState& state = run.state();
    EXPECT_TRUE(std::holds_alternative<mode::PrintPreview>(state.mode));
    EXPECT_EQ(state.print_preview.current_page, 1u);
    EXPECT_EQ(fakes.generated, 1);
    // Pages 1, 2 and 1 again: going back rasterises the page anew, but from the one snapshot.
    EXPECT_EQ(fakes.rendered, 3);
    // One element for each of the nine characters of the text.
    EXPECT_EQ(fakes.last_document_size, 9u);
    const auto screen = run.screen();
    EXPECT_EQ(screen[0], "Print preview \u00B7 Page 1 / 3 \u00B7 actual PDF snapshot");
    // The length counts bytes: 37 spaces and three Braille characters of three bytes each make 46.
    EXPECT_EQ(screen[10].substr(0, 46), std::string(37, ' ') + "\u28FF\u28FF\u28FF");
    // The final screen is back on page 1, so the visit to page 2 can only be seen in everything
    // that was written.
    EXPECT_NE(run.terminal().output().find("Page 2 / 3"), std::string::npos);
}

// View Document with no graphics through the loop: the status line gives
// the refusal, never a snapshot in progress, and no job starts.
TEST(PreviewKeys, ViewDocumentWithoutGraphicsRefusesInTheStatusLine) {
    PreviewFakes fakes;
    EditorRun run("Some text");  // --graphics none
    run.state().print_preview.services = fakes.services();
    run.keys("<Shift-F7>6");
    (void)run.run();
    EXPECT_TRUE(std::holds_alternative<mode::PrintPreview>(run.state().mode));
    const auto screen = run.screen();
    EXPECT_EQ(screen.back(), "Preview needs Kitty/Sixel pixels or Braille; resize or check --graphics");
    EXPECT_EQ(testing::PrintToString(screen).find("Generating"), std::string::npos);
    // A message drawn and then overwritten would be missing from the final screen, so the whole
    // output is searched too.
    EXPECT_EQ(run.terminal().output().find("Generating"), std::string::npos);
    EXPECT_EQ(fakes.generated, 0);
}

}  // namespace
}  // namespace vt
