// The main thread's wait while the document loads, on a scripted terminal:
// nothing before the load has taken a moment; then the frame that says
// what loads, and the keys kept with the instants they came.
#include "editor/app/input_while_loading.hpp"

#include <gtest/gtest.h>

#include "editor/harness/fake_terminal.hpp"
#include "editor/harness/screen_model.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

struct Fake {
    test::FakeClock clock;
    test::FakeTerminal terminal{clock, test::ProbeProfile::Silent, {40, 6}};
    test::FakeSignals signals;
    EditorPlatform platform{terminal, clock, signals, false};
};

// The items of the kept reads, read first by the loop's device.
std::vector<std::string> descriptions(Fake& fake, std::vector<HeldRead> reads) {
    PortInputDevice terminal(fake.terminal, fake.clock);
    HeldFirstDevice device(terminal, std::move(reads));
    InputParser parser;
    std::vector<std::string> lines;
    while (device.holding()) {
        const auto items = read_terminal_input(parser, device);
        if (!items) {
            ADD_FAILURE() << items.error().message;
            break;
        }
        for (const TerminalInput& item : *items) lines.push_back(describe_input(item));
    }
    return lines;
}

TEST(InputWhileLoading, TheFrameAndTheKeysOfALongLoad) {
    Fake fake;
    const Theme theme = *theme_preset("amber");
    fake.terminal.type("\x1b");
    fake.terminal.pause_for(100ms);
    fake.terminal.type("\x1b[18~");
    fake.terminal.pause_for(300ms);
    fake.terminal.type("XY");
    InputWhileLoading input(fake.platform, theme, "big.md");
    const InputInstant start = fake.clock.now();

    // A load that is over within kLoadingShownAfter shows nothing and
    // reads nothing.
    fake.clock.advance(kLoadingShownAfter - 1ms);
    input.wait();
    EXPECT_EQ(fake.terminal.output(), "");
    EXPECT_FALSE(fake.terminal.input_open());

    fake.clock.advance(1ms);
    for (int i = 0; i < 3; ++i) input.wait();
    EXPECT_TRUE(fake.terminal.input_open());
    test::ScreenModel screen(40, 6);
    screen.feed(fake.terminal.output());
    EXPECT_EQ(screen.row(5), "Loading big.md\u2026");
    EXPECT_EQ(screen.row(0), "");
    // Drawn once and flushed; the cursor neither shown nor hidden.
    EXPECT_EQ(fake.terminal.output().find("\x1b[?25"), std::string::npos);
    EXPECT_TRUE(fake.terminal.flush_marked().ends_with("|"));

    // A new size draws it again.
    fake.terminal.resize({30, 4});
    fake.terminal.then([] {});
    input.wait();
    test::ScreenModel smaller(30, 4);
    smaller.feed(fake.terminal.output().substr(fake.terminal.output().rfind("\x1b[0m\x1b[75m")));
    EXPECT_EQ(smaller.row(3), "Loading big.md\u2026");

    const std::vector<HeldRead> reads = input.finish();
    EXPECT_FALSE(fake.terminal.input_open());
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].at, start + kLoadingShownAfter);
    EXPECT_EQ(reads[1].at, start + kLoadingShownAfter + 100ms);
    EXPECT_EQ(reads[2].at, start + kLoadingShownAfter + 400ms);
    EXPECT_EQ(descriptions(fake, reads),
              (std::vector<std::string>{"Key Esc", "Key F7", "Key Char \"X\"", "Key Char \"Y\""}));
}

// The end of input ends the reading: the loop meets it again. A name that is
// no text for the screen is shown display-safe.
TEST(InputWhileLoading, TheEndOfInputEndsTheReading) {
    Fake fake;
    const Theme theme = *theme_preset("amber");
    fake.terminal.type("a");
    fake.terminal.end_input();
    fake.terminal.type("never read");
    InputWhileLoading input(fake.platform, theme, "x\x1b[2Jy.md");
    fake.clock.advance(kLoadingShownAfter);
    input.wait();
    input.wait();
    const std::vector<HeldRead> reads = input.finish();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].bytes, "a");
    test::ScreenModel screen(40, 6);
    screen.feed(fake.terminal.output());
    EXPECT_EQ(screen.row(5), "Loading x\u241b[2Jy.md\u2026");
}

}  // namespace
}  // namespace vt
