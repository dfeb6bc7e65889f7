// Reads kept while nobody parsed them (the keys typed while the editor
// loads), parsed afterwards: the same keys as when they are read as they
// come, with the idle reads of a waiting loop between them.
#include "terminal/input/held_read.hpp"

#include <gtest/gtest.h>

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

// Kept, then parsed one after the other, then read on by the same loop.
Lines read_held(const std::vector<HeldRead>& reads) {
    InputParser parser;
    Lines lines;
    for (const HeldRead& read : reads) add(lines, parse_held_read(parser, read));
    for (InputInstant now = reads.back().at + 10ms; now < reads.back().at + 1s; now += 10ms) {
        add(lines, parser.escape_timeout(now));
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

}  // namespace
}  // namespace vt
