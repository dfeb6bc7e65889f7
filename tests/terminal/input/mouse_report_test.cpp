/*
 * Table tests that pass whole mouse sequences, in the SGR and X10 encodings, through the parser
 * and compare the described event with the expected text. Both tables go through one helper, which
 * turns a refused sequence into an empty string, so accepted and refused input share one row
 * format.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/input/mouse_report.hpp"

namespace vt {
namespace {

std::string mouse_of(const std::string& sequence) {
    auto mouse = parse_mouse_report(sequence);
    return mouse ? describe_mouse(*mouse) : "";
}

// Takes the raw bytes as sent, offsets included: x10(0x21, 0x30, 0x40) carries code 0x21 - 32 = 1
// and the zero-based position 0x30 - 33 = 15, 0x40 - 33 = 31. Where char is signed, 0xff is stored
// as a negative value, yet must still read as 255 - 33 = 222.
std::string x10(int b, int x, int y) {
    return std::string("\x1b[M") + static_cast<char>(b) + static_cast<char>(x) + static_cast<char>(y);
}

TEST(MouseReport, Sgr) {
    // Fields are decimal and one-based, so 5;7 becomes 4,6 and a zero coordinate is refused.
    // Modifiers add 4, 8 or 16 to the code, and motion adds 32: 35 is 32 + 3, movement with no
    // button held.
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[<0;1;1M", "Down Left at 0,0"},
        {"\x1b[<0;1;1m", "Up Left at 0,0"},
        {"\x1b[<1;5;7M", "Down Middle at 4,6"},
        {"\x1b[<2;5;7m", "Up Right at 4,6"},
        {"\x1b[<32;3;4M", "Drag Left at 2,3"},
        {"\x1b[<64;10;5M", "ScrollUp at 9,4"},
        {"\x1b[<65;10;5M", "ScrollDown at 9,4"},
        {"\x1b[<66;10;5M", "ScrollLeft at 9,4"},
        {"\x1b[<67;10;5M", "ScrollRight at 9,4"},
        {"\x1b[<64;10;5m", ""},  // a wheel release
        {"\x1b[<96;10;5M", ""},
        {"\x1b[<35;3;4M", "Moved at 2,3"},
        {"\x1b[<35;3;4m", "Moved at 2,3"},
        {"\x1b[<3;3;4M", ""},  // a release without a button
        {"\x1b[<3;3;4m", ""},
        {"\x1b[<4;1;1M", "Shift+Down Left at 0,0"},
        {"\x1b[<8;1;1M", "Alt+Down Left at 0,0"},
        {"\x1b[<16;1;1M", "Ctrl+Down Left at 0,0"},
        {"\x1b[<+0;+1;+1M", "Down Left at 0,0"},
        {"\x1b[<128;1;1M", ""},
        {"\x1b[<256;1;1M", ""},
        {"\x1b[<0;0;1M", ""},
        {"\x1b[<0;1;0M", ""},
        {"\x1b[<0;65535;65535M", "Down Left at 65534,65534"},
        {"\x1b[<0;65536;1M", ""},
        {"\x1b[<;1;1M", ""},
        {"\x1b[<0;1M", ""},
        {"\x1b[<0;1;1;1M", ""},
        {"\x1b[<0;1;1x", ""},
        {"\x1b[<M", ""},
        {"\x1b[<", ""},
        {"\x1b[", ""},
    };
    // PrintToString escapes the ESC byte, so a failing row can be identified in the output.
    for (const auto& [sequence, mouse] : cases)
        EXPECT_EQ(mouse_of(sequence), mouse) << testing::PrintToString(sequence);
}

TEST(MouseReport, X10) {
    // The code byte is offset by 32: 0x34 is 52 - 32 = 20 = 16 + 4, Ctrl and Shift. The last two
    // rows are one byte short and one byte long.
    const std::pair<std::string, std::string> cases[] = {
        {x10(0x20, 0x21, 0x21), "Down Left at 0,0"},
        {x10(0x23, 0x21, 0x21), "Up Left at 0,0"},  // low bits 3: a release of some button
        {x10(0x21, 0x30, 0x40), "Down Middle at 15,31"},
        {x10(0x22, 0x21, 0x21), "Down Right at 0,0"},
        {x10(0x40, 0x21, 0x21), "Drag Left at 0,0"},
        {x10(0x43, 0x21, 0x21), "Moved at 0,0"},
        {x10(0x60, 0x21, 0x21), "ScrollUp at 0,0"},
        {x10(0x61, 0x21, 0x21), "ScrollDown at 0,0"},
        {x10(0x80, 0x21, 0x21), ""},  // wheel code with bit 5
        {x10(0x34, 0x21, 0x21), "Ctrl+Shift+Down Left at 0,0"},
        {x10(0x28, 0x21, 0x21), "Alt+Down Left at 0,0"},
        {x10(0x1f, 0x21, 0x21), ""},
        {x10(0x20, 0x20, 0x21), ""},
        {x10(0x20, 0x21, 0x20), ""},
        {x10(0xa0, 0x21, 0x21), ""},  // code 128
        {x10(0x20, 0xff, 0xff), "Down Left at 222,222"},
        {std::string("\x1b[M ") + "!", ""},
        {x10(0x20, 0x21, 0x21) + "x", ""},
    };
    for (const auto& [sequence, mouse] : cases)
        EXPECT_EQ(mouse_of(sequence), mouse) << testing::PrintToString(sequence);
}

}  // namespace
}  // namespace vt
