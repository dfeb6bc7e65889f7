// The parser against real terminals: a small recorder runs inside xterm and
// kitty (each under a private X server from xvfb-run) and inside tmux, sends
// the queries the editor sends at start-up, xdotool or tmux presses keys, and
// the bytes the terminal sent back are parsed here. A missing program fails
// the test. VT_UPDATE_GOLDEN=1 also stores each recording under
// tests/data/terminal/, where the recorded-stream tests below pin them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/terminal_session.hpp"
#include "support/test_support.hpp"
#include "terminal/input/input_parser.hpp"
#include "terminal/objects/osc52.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const InputInstant kStart{std::chrono::seconds(100)};

// The start-up queries of the editor: the OSC 66 probe, the graphics probe
// (kitty query and device attributes), cell and window size, the clipboard
// mode and the drag-and-drop announcement.
const std::string kOsc66Probe =
    "\x1b"
    "7\x1b[H\x1b[?6n\x1b]66;w=2; \a\x1b[?6n\x1b]66;s=2; \a\x1b[?6n\x1b[2J\x1b"
    "8";
const std::string kGraphicsProbe = "\x1b_Gi=1464860673,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
const std::string kPixelQueries = "\x1b[16t\x1b[14t";
const std::string kClipboardQueries = "\x1b[?5522$p\x1b]72;t=q:i=22100\x1b\\";
const std::string kInputModesOn = "\x1b[?2004h\x1b[?1003l\x1b[?1002h\x1b[?1006h";
const std::string kInputModesOff = "\x1b[?1006l\x1b[?1002l\x1b[?2004l";
const std::string kKeyboardFlagsPush = "\x1b[>3u";
const std::string kKeyboardFlagsPop = "\x1b[<u";
// What the editor pushes: disambiguate escape codes alone.
const std::string kKeyboardFlag1Push = "\x1b[>1u";

std::string startup_queries() { return kOsc66Probe + kGraphicsProbe + kPixelQueries + kClipboardQueries; }

std::string osc52_round_trip() { return *osc52_copy_sequence(false, "hello", kOsc52TextLimit) + "\x1b]52;c;?\x1b\\"; }

Lines parse_recording(std::string_view bytes) {
    InputParser parser;
    Lines lines;
    for (const auto& item : parser.parse_terminal_bytes(bytes, kStart)) lines.push_back(describe_input(item));
    for (const auto& item : parser.escape_timeout(kStart + 200ms)) lines.push_back(describe_input(item));
    return lines;
}

// The same, one byte per read, but an ESC in one read with the byte after
// it, as the terminal wrote it with what it begins.
Lines parse_byte_by_byte(std::string_view bytes) {
    InputParser parser;
    Lines lines;
    for (std::size_t from = 0; from < bytes.size();) {
        std::size_t to = from + 1;
        while (to < bytes.size() && bytes[to - 1] == '\x1b') ++to;
        for (const auto& item : parser.parse_terminal_bytes(bytes.substr(from, to - from), kStart)) {
            lines.push_back(describe_input(item));
        }
        from = to;
    }
    for (const auto& item : parser.escape_timeout(kStart + 200ms)) lines.push_back(describe_input(item));
    return lines;
}

// Expected lines; one ending in "*" matches any line that begins with the
// text before it (pixel sizes depend on the fonts at hand).
void expect_lines(const Lines& actual, const Lines& expected) {
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        const std::string& e = expected[i];
        same = e.ends_with('*') ? actual[i].starts_with(e.substr(0, e.size() - 1)) : actual[i] == e;
    }
    EXPECT_TRUE(same) << "got:\n  " << testing::PrintToString(actual) << "\nexpected:\n  "
                      << testing::PrintToString(expected);
}

// Runs one session and gives the recorded bytes; stores them as the fixture
// `golden` when VT_UPDATE_GOLDEN is set.
std::string record_session(const std::string& mode, const std::string& send, const std::string& restore,
                           const std::vector<std::string>& keys, const std::string& golden) {
    test::TerminalSession session;
    session.mode = mode;
    session.send = send;
    session.restore = restore;
    session.keys = keys;
    const std::string recorded = test::record_terminal_session(session);
    if (std::getenv("VT_UPDATE_GOLDEN") != nullptr) {
        test::write_file(std::string(VT_SOURCE_DIR) + "/tests/data/terminal/" + golden,
                         Bytes(recorded.begin(), recorded.end()));
    }
    return recorded;
}

std::string fixture(const std::string& name) {
    const Bytes bytes = test::read_file(test::data_path("terminal/" + name));
    return std::string(bytes.begin(), bytes.end());
}

// What each session gives. xterm's cursor reports carry a page number as a
// third field ("\x1b[?1;1;1R"), which the cursor-report reader refuses, so
// the OSC 66 probe's answers from xterm are dropped.
const Lines kXtermItems = {
    "ProbeReply DeviceAttributes supported",  // -ti vt340 lists 4, sixel
    "CellPixels *",
    "WindowPixels *",
    "ClipboardModeReport unsupported",
    "ClipboardReply \"hello\"",
    "Key Char \"a\"",
    "Key Char \"\xc3\xa1\"",  // Alt+a arrives as the 8-bit character
    "Key Ctrl+Char \"a\"",
    "Key F5",
    "Key Up",
    "Key Shift+Up",
    "Key Ctrl+Right",
    "Key Backspace",
    "Key Enter",
    "Key Tab",
    "Mouse Down Left at 3,1",
    "Mouse Up Left at 3,1",
    "Key Esc",
};
const std::vector<std::string> kXtermKeys = {"a",          "alt+a",     "ctrl+a", "F5",  "Up",    "shift+Up",
                                             "ctrl+Right", "BackSpace", "Return", "Tab", "click", "Escape"};

// Kitty 0.26.5 does not size text with OSC 66, so the three cursor reports
// are alike; its device attributes ("\x1b[?62;c") end in an empty field,
// which the strict list reader refuses, so they are dropped. With the
// keyboard flags 3 pushed it sends Backspace, Enter and Tab as their legacy
// bytes on press and again on release, so each arrives as two presses; other
// keys get a release in the "u" form.
const Lines kKittyItems = {
    "CursorPosition row 1 column 1",
    "CursorPosition row 1 column 1",
    "CursorPosition row 1 column 1",
    "ProbeReply KittyQuery supported",
    "CellPixels *",
    "WindowPixels *",
    "ClipboardModeReport unsupported",
    "Key Char \"a\"",
    "Key Char \"a\" (release)",
    "Key F5",
    "Key F5 (release)",
    "Key Backspace",
    "Key Backspace",
    "Key Enter",
    "Key Enter",
    "Key Tab",
    "Key Tab",
    "Key Esc",
    "Key Esc (release)",
};
const std::vector<std::string> kKittyKeys = {"a", "F5", "BackSpace", "Return", "Tab", "Escape"};

// With flag 1 alone each key arrives once and no release is reported:
// Backspace, Enter and Tab as their plain bytes, Shift+a and an accented
// letter as the text they type, Escape in the "u" form.
const Lines kKittyFlag1Items = {
    "CursorPosition row 1 column 1",
    "CursorPosition row 1 column 1",
    "CursorPosition row 1 column 1",
    "ProbeReply KittyQuery supported",
    "CellPixels *",
    "WindowPixels *",
    "ClipboardModeReport unsupported",
    "Key Char \"a\"",
    "Key Char \"A\"",
    "Key Char \"\xc3\xa9\"",
    "Key F5",
    "Key Backspace",
    "Key Enter",
    "Key Tab",
    "Key Esc",
};
const std::vector<std::string> kKittyFlag1Keys = {"a",         "shift+a", "eacute", "F5",
                                                  "BackSpace", "Return",  "Tab",    "Escape"};

const Lines kTmuxItems = {
    "ProbeReply DeviceAttributes unsupported",  // tmux answers for itself
    "Key Char \"a\"",
    "Key Alt+Char \"a\"",
    "Key Ctrl+Char \"a\"",
    "Key F5",
    "Key Up",
    "Key Shift+Up",
    "Key Backspace",
    "Key Enter",
    "Key Tab",
    "Key Char \"\xc3\xa9\"",
    "Paste \"pasted text\\rsecond line\"",  // tmux pastes line feeds as carriage returns
    "Key Char \"z\"",
};
const std::vector<std::string> kTmuxKeys = {
    "a", "M-a", "C-a", "F5", "Up", "S-Up", "BSpace", "Enter", "Tab", "text:\xc3\xa9", "paste:pasted text\nsecond line",
    "z"};

const Lines kPassthroughItems = {
    "ProbeReply DeviceAttributes supported",
    "CellPixels *",
    "WindowPixels *",
    "ClipboardModeReport unsupported",
};

// The editor's queries with RU51_TMUX_PASSTHROUGH=1, as its writers wrap them.
std::string wrapped_queries() {
    const char* saved = std::getenv("RU51_TMUX_PASSTHROUGH");
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("RU51_TMUX_PASSTHROUGH", "1", 1);
    const std::string queries = tmux_wrap(kGraphicsProbe) + tmux_wrap(kPixelQueries) + tmux_wrap(kClipboardQueries);
    if (old) {
        ::setenv("RU51_TMUX_PASSTHROUGH", old->c_str(), 1);
    } else {
        ::unsetenv("RU51_TMUX_PASSTHROUGH");
    }
    return queries;
}

TEST(RealTerminalX, Xterm) {
    const std::string bytes = record_session("xterm", startup_queries() + osc52_round_trip() + kInputModesOn,
                                             kInputModesOff, kXtermKeys, "xterm.bytes");
    expect_lines(parse_recording(bytes), kXtermItems);
}

TEST(RealTerminalX, KittyWithKeyboardFlags3) {
    const std::string bytes = record_session("kitty", startup_queries() + kInputModesOn + kKeyboardFlagsPush,
                                             kKeyboardFlagsPop + kInputModesOff, kKittyKeys, "kitty_flags3.bytes");
    expect_lines(parse_recording(bytes), kKittyItems);
}

TEST(RealTerminalX, KittyWithKeyboardFlag1) {
    const std::string bytes = record_session("kitty", startup_queries() + kInputModesOn + kKeyboardFlag1Push,
                                             kKeyboardFlagsPop + kInputModesOff, kKittyFlag1Keys, "kitty_flag1.bytes");
    expect_lines(parse_recording(bytes), kKittyFlag1Items);
}

TEST(RealTerminalX, TmuxPassthroughToXterm) {
    const std::string bytes = record_session("tmux-in-xterm", wrapped_queries(), "", {}, "tmux_passthrough.bytes");
    expect_lines(parse_recording(bytes), kPassthroughItems);
}

TEST(RealTerminalTmux, KeysAndPaste) {
    const std::string bytes =
        record_session("tmux", kGraphicsProbe + kPixelQueries + kInputModesOn, kInputModesOff, kTmuxKeys, "tmux.bytes");
    expect_lines(parse_recording(bytes), kTmuxItems);
}

// The recordings, kept as fixtures: the same items whole and about one byte
// per read.
TEST(RecordedTerminal, Streams) {
    const std::pair<std::string, const Lines*> cases[] = {
        {"xterm.bytes", &kXtermItems},
        {"kitty_flags3.bytes", &kKittyItems},
        {"kitty_flag1.bytes", &kKittyFlag1Items},
        {"tmux.bytes", &kTmuxItems},
        {"tmux_passthrough.bytes", &kPassthroughItems},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        const std::string bytes = fixture(name);
        const Lines whole = parse_recording(bytes);
        expect_lines(whole, *items);
        EXPECT_EQ(parse_byte_by_byte(bytes), whole);
    }
}

}  // namespace
}  // namespace vt
