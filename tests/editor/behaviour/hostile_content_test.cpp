// Content never reaches the terminal as a command: document text, file
// names and statuses full of ESC, BEL, C1 controls and OSC text are drawn as
// pictures of their controls, and every byte written passes the output
// checker.
#include <gtest/gtest.h>

#include "editor/app/run_editor.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/output_checker.hpp"
#include "editor/harness/screen_model.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

const std::string kHostile =
    "\x1b]52;c;aGk=\x07\x1b[2J\xc2\x9b"
    "31m\x1b]0;title\x1b\\\x07\xc2\x9d"
    "8;;x\x1bP+q\x1b\\end";

TEST(HostileContent, DocumentTextAndStatus) {
    RunSettings settings;
    settings.grid = {40, 8};
    const std::string text = fixture_escape(kHostile);
    EditorRun run("[|]" + text + "[HRt][Large On]" + text + "[Large Off]", settings);
    run.state().status = kHostile;
    run.keys("<End><Down>x");
    (void)run.run();
    EXPECT_EQ(output_problems(run.terminal().output()), std::vector<std::string>{});
    // The same with sized text, which carries the text inside OSC 66.
    EditorRun sized("[Large On]" + text + "[Large Off]", settings);
    sized.state().terminal.text_sizing_active = true;
    sized.state().status = kHostile;
    sized.keys("<Right>");
    (void)sized.run();
    EXPECT_NE(sized.terminal().output().find("\x1b]66;"), std::string::npos);
    EXPECT_EQ(output_problems(sized.terminal().output()), std::vector<std::string>{});
    // The screen shows the controls as pictures.
    EXPECT_EQ(run.screen()[0].substr(0, 6), "\u241b]52");
}

TEST(HostileContent, FileNames) {
    TempDir dir;
    const std::string name = dir.file("notes" + kHostile.substr(0, 20) + ".md");
    write_file(name, Bytes(kHostile.begin(), kHostile.end()));
    FakeClock clock;
    FakeTerminal terminal(clock);
    FakeSignals signals;
    EditorPlatform platform{terminal, clock, signals, false};
    EditOptions options;
    options.file = name;
    terminal.type("abc");
    (void)run_editor(options, platform);
    EXPECT_EQ(output_problems(terminal.output()), std::vector<std::string>{});
    // The screen as the last frame left it, before the restore cleared it.
    ScreenModel screen(80, 24);
    const std::string& out = terminal.output();
    screen.feed(std::string_view(out).substr(0, out.rfind("\x1b[?5522l")));
    EXPECT_TRUE(screen.row(0).starts_with("abc\u241b]52;c;aGk=\u2407")) << testing::PrintToString(screen.rows());
}

TEST(HostileContent, TheCheckerCatchesStrayBytes) {
    const std::pair<std::string, bool> cases[] = {
        {"plain text \xc3\xa9", true},
        {"\x1b[1;1H\x1b[38;2;1;2;3m\x1b[4:2m\x1b[2K\x1b[?1049h", true},
        {"\x1b]66;s=2:n=3:d=5:v=1:h=0:w=1;B\x1b\\", true},
        {"\x1bPtmux;\x1b\x1b[?5522l\x1b\x1b]72;t=A\x1b\x1b\\\x1b\\", true},
        {"a\x07", false},
        {"\x1b[31m", false},
        {"\x1b]0;title\x07", false},
        {"\xc2\x9b", false},
        {"\x1b]66;s=2:w=1;\x1b\x1b\\", false},
        {"\xff", false},
        {"\x1b[?1049h\x1b", false},
        {"\x1bPtmux;\x1b\x1b[31m\x1b\\", false},
    };
    for (const auto& [stream, clean] : cases) {
        EXPECT_EQ(output_problems(stream).empty(), clean) << testing::PrintToString(stream);
    }
}

}  // namespace
}  // namespace vt::test
