// Reads kept while nobody parsed them (the keys typed while the editor
// loads), read afterwards through the device that gives them first: the
// same keys as when they are read as they come, with the idle reads of a
// waiting loop between them.
#include "terminal/input/held_read.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const InputInstant kStart{std::chrono::seconds(1000)};

InputInstant at(int ms) { return kStart + std::chrono::milliseconds(ms); }

void add(Lines& lines, const std::vector<TerminalInput>& items) {
    for (const auto& item : items) lines.push_back(describe_input(item));
}

// A terminal with nothing more to read, its clock set by the test.
class IdleDevice final : public InputDevice {
  public:
    InputInstant clock = kStart;
    int waits = 0;
    int reads = 0;
    DeviceRead read_some(std::span<char>) override {
        ++reads;
        return {0, EAGAIN};
    }
    IoResult<void> wait(std::optional<std::chrono::milliseconds>) override {
        ++waits;
        return {};
    }
    InputInstant now() override { return clock; }
};

// Read as they come, by a loop that reads again every 10 ms while nothing
// waits, until a second after the last.
Lines read_live(const std::vector<HeldRead>& reads) {
    InputParser parser;
    Lines lines;
    InputInstant now = reads.front().at;
    for (const HeldRead& read : reads) {
        for (; now < read.at; now += 10ms) add(lines, parser.escape_timeout(now));
        add(lines, parser.parse_terminal_bytes(read.bytes, read.at));
        now = read.at + 10ms;
    }
    for (const InputInstant end = reads.back().at + 1s; now < end; now += 10ms) add(lines, parser.escape_timeout(now));
    return lines;
}

// Kept, then read through the device, then read on by the same loop.
Lines read_held(const std::vector<HeldRead>& reads) {
    InputParser parser;
    Lines lines;
    IdleDevice terminal;
    HeldFirstDevice device(terminal, reads);
    while (device.holding()) add(lines, *read_terminal_input(parser, device));
    EXPECT_EQ(terminal.reads, 0);
    for (terminal.clock = reads.back().at + 10ms; terminal.clock < reads.back().at + 1s; terminal.clock += 10ms) {
        add(lines, *read_terminal_input(parser, device));
    }
    return lines;
}

TEST(HeldRead, KeptReadsGiveTheKeysTheyWere) {
    const std::string f7 = "\x1b[18~";
    const struct {
        const char* name;
        std::vector<HeldRead> reads;
        Lines items;
    } cases[] = {
        {"Esc, then F7 100 ms later", {{"\x1b", at(0)}, {f7, at(100)}}, {"Key Esc", "Key F7"}},
        {"Alt-F7 as one read", {{"\x1b" + f7, at(0)}}, {"Key Alt+F7"}},
        {"Esc alone", {{"x", at(0)}, {"\x1b", at(50)}}, {"Key Char \"x\"", "Key Esc"}},
        {"Esc, the escape time, then a letter", {{"\x1b", at(0)}, {"y", at(400)}}, {"Key Esc", "Key Char \"y\""}},
        {"Alt-[ and a letter later", {{"\x1b[", at(0)}, {"c", at(600)}}, {"Key Alt+Char \"[\"", "Key Char \"c\""}},
        {"Esc, [ and c typed",
         {{"\x1b", at(0)}, {"[", at(50)}, {"c", at(650)}},
         {"Key Esc", "Key Char \"[\"", "Key Char \"c\""}},
        {"a paste that lost its end, then F7s",
         {{"\x1b[200~hello", at(0)}, {f7, at(300)}, {f7, at(600)}, {f7, at(900)}},
         {"Paste \"hello\"", "Key F7", "Key F7", "Key F7"}},
        {"a whole paste in pieces", {{"\x1b[200~he", at(0)}, {"llo\x1b[201~", at(5)}}, {"Paste \"hello\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_held(c.reads), c.items);
        EXPECT_EQ(read_live(c.reads), c.items);
    }
}

// While it holds reads, the device's clock stands at the read it gives and
// its waits end at once; then the terminal behind it is read and waited for.
TEST(HeldRead, TheDeviceGivesTheKeptReadsFirst) {
    IdleDevice terminal;
    terminal.clock = at(5000);
    HeldFirstDevice device(terminal, {{"ab", at(10)}, {"c", at(20)}});
    char buffer[kTerminalReadSize];
    const auto read = [&] {
        const DeviceRead got = device.read_some(buffer);
        return std::pair{got.error == 0 ? std::string(buffer, got.count) : "error " + std::to_string(got.error),
                         device.now()};
    };
    EXPECT_EQ(read(), std::pair(std::string("error ") + std::to_string(EAGAIN), at(10)));
    EXPECT_TRUE(device.wait(std::nullopt));
    EXPECT_EQ(terminal.waits, 0);
    EXPECT_EQ(read(), std::pair(std::string("ab"), at(10)));
    EXPECT_EQ(read(), std::pair(std::string("error ") + std::to_string(EAGAIN), at(20)));
    EXPECT_EQ(read(), std::pair(std::string("c"), at(20)));
    EXPECT_FALSE(device.holding());
    EXPECT_EQ(read(), std::pair(std::string("error ") + std::to_string(EAGAIN), at(5000)));
    EXPECT_EQ(terminal.reads, 1);
    EXPECT_TRUE(device.wait(std::nullopt));
    EXPECT_EQ(terminal.waits, 1);
}

}  // namespace
}  // namespace vt
