// The mouse in each mode's place. In the Normal mode clicks place the
// cursor, drags mark blocks, Shift extends, the wheel moves three lines; the
// modes that take no mouse only end a drag.
#include "editor/commands/dispatch_mouse.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "editor/core/mouse_text_rows.hpp"
#include "editor/harness/editor_run.hpp"

namespace vt {
namespace {

using test::EditorRun;

// SGR reports, 0-based cells.
std::string press(int column, int row, int button = 0) {
    return fmt::format("\x1b[<{};{};{}M", button, column + 1, row + 1);
}
std::string release(int column, int row) { return fmt::format("\x1b[<0;{};{}m", column + 1, row + 1); }
std::string drag(int column, int row) { return fmt::format("\x1b[<32;{};{}M", column + 1, row + 1); }

struct Case {
    const char* name;
    const char* fixture;
    std::vector<std::string> reports;
    const char* document;
};

TEST(DispatchMouse, ClicksDragsAndTheWheel) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "line" + std::to_string(i) + "[HRt]";
    const Case cases[] = {
        {"a click places the cursor", "[|]hello world", {press(6, 0), release(6, 0)}, "hello [|]world"},
        {"a drag marks a block",
         "[|]hello world",
         {press(1, 0), drag(3, 0), drag(4, 0), release(4, 0)},
         "h[<]ell[|]o world"},
        {"a release elsewhere moves once more", "[|]hello world", {press(1, 0), release(5, 0)}, "h[<]ello[|] world"},
        {"shift extends from the cursor", "he[|]llo world", {press(8, 0, 4), release(8, 0)}, "he[<]llo wo[|]rld"},
        {"shift extends a marked block", "[<]he[|]llo world", {press(8, 0, 4), release(8, 0)}, "[<]hello wo[|]rld"},
        {"a click right of a line's end", "[|]ab[HRt]cd", {press(30, 0), release(30, 0)}, "ab[|][HRt]cd"},
        {"a click below the text", "[|]ab[HRt]cd", {press(30, 10), release(30, 10)}, "ab[HRt]cd[|]"},
        {"on the status row nothing happens", "[|]ab", {press(1, 23), release(1, 23)}, "[|]ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        for (const auto& report : c.reports) run.terminal().type(report);
        (void)run.run();
        if (c.document) {
            EXPECT_EQ(run.document(), c.document);
        }
        EXPECT_FALSE(run.state().mouse_drag);
    }
    EditorRun wheel(lines);
    wheel.terminal().type(press(0, 0, 65));
    wheel.terminal().type(press(0, 0, 65));
    wheel.terminal().type(press(0, 0, 64));
    (void)wheel.run();
    EXPECT_EQ(wheel.state().cursor, 3u * 6u);  // down 3, down 3, up 3: row 3
}

TEST(DispatchMouse, RightButtonAndOtherModes) {
    EditorRun run("[|]ab");
    run.terminal().type(press(1, 0));
    run.terminal().type(press(1, 0, 2));
    (void)run.run();
    EXPECT_FALSE(run.state().mouse_drag);
    // The right button opens the Clipboard menu; the press after it, in the
    // menu, is ignored.
    EXPECT_EQ(run.state().mode, EditorMode(mode::Menu{3, 0}));
}

TEST(DispatchMouse, ModesWithoutTheMouseOnlyEndADrag) {
    const EditorMode modes[] = {
        mode::Help{},        mode::ExitPrompt{},   mode::Menu{3, 0},    mode::GraphicsMenu{1}, mode::SaveAs{},
        mode::PrintMenu{},   mode::ListFiles{},    mode::Undelete{},    mode::Recovery{},      mode::Search{},
        mode::ValuePrompt{}, mode::BaseFontList{}, mode::FontCatalog{}, mode::SpellCheck{},
    };
    const MouseEvent events[] = {
        {MouseEventKind::Down, MouseButton::Left, 1, 0, 0},
        {MouseEventKind::Down, MouseButton::Right, 1, 0, 0},
        {MouseEventKind::ScrollDown, MouseButton::Left, 1, 0, 0},
    };
    for (const EditorMode& m : modes) {
        SCOPED_TRACE(editor_mode_name(m));
        for (const MouseEvent& event : events) {
            EditorRun run("[|]ab");
            EditorState& state = run.state();
            state.mode = m;
            state.mouse_drag = MouseDrag{0, 0, 0};
            dispatch_mouse(state, event);
            EXPECT_EQ(state.mode, m);
            EXPECT_FALSE(state.mouse_drag);
            EXPECT_EQ(state.cursor, 0u);
        }
    }
}

TEST(DispatchMouse, TextAreaRows) {
    EditorRun run("");
    EditorState& state = run.state();
    state.terminal.term_height = 8;
    EXPECT_EQ(mouse_text_rows(state), 7u);
    state.reveal_codes = true;
    EXPECT_EQ(mouse_text_rows(state), 3u);
    state.terminal.term_height = 7;
    EXPECT_EQ(mouse_text_rows(state), 6u);
}

}  // namespace
}  // namespace vt
