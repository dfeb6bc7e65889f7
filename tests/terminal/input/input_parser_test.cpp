#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/input/input_parser.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const InputInstant kStart{std::chrono::seconds(1000)};

Lines describe_all(const std::vector<TerminalInput>& items) {
    Lines lines;
    for (const auto& item : items) lines.push_back(describe_input(item));
    return lines;
}

Lines parse_once(std::string_view bytes) {
    InputParser parser;
    return describe_all(parser.parse_terminal_bytes(bytes, kStart));
}

// The items of `bytes` delivered in reads cut at the given offsets.
Lines parse_in_reads(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    InputParser parser;
    Lines lines;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        auto more = describe_all(parser.parse_terminal_bytes(bytes.substr(from, cut - from), kStart));
        lines.insert(lines.end(), more.begin(), more.end());
        from = cut;
    }
    auto more = describe_all(parser.parse_terminal_bytes(bytes.substr(from), kStart));
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Read boundaries inside what a terminal writes at once: after every byte but
// an ESC, which a terminal writes together with what it begins.
std::vector<std::size_t> cuts_inside_writes(std::string_view bytes) {
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i - 1] != '\x1b') cuts.push_back(i);
    }
    return cuts;
}

// What `bytes` give when a read ends after `cut` bytes. A read that ends
// with an ESC of its own (ESC ESC) before a byte that begins a key, or before
// a read of one byte alone: the Escape key (Esc with Alt), then the rest
// read afresh. Otherwise the same as in one read: a sequence cut between
// reads is read whole.
Lines items_cut_at(std::string_view bytes, std::size_t cut) {
    InputParser before;
    Lines lines = describe_all(before.parse_terminal_bytes(bytes.substr(0, cut), kStart));
    const std::string_view waiting = before.pending_bytes();
    const bool begins_key =
        std::string_view("[O]_P").find(bytes[cut]) == std::string_view::npos || bytes.size() - cut == 1;
    if (!begins_key || (waiting != "\x1b" && waiting != "\x1b\x1b")) return parse_once(bytes);
    lines.push_back(waiting.size() == 1 ? "Key Esc" : "Key Alt+Esc");
    auto rest = parse_once(bytes.substr(cut));
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

std::string x10(int b, int x, int y) {
    return std::string("\x1b[M") + static_cast<char>(b) + static_cast<char>(x) + static_cast<char>(y);
}

struct StreamCase {
    std::string bytes;
    Lines items;
};

// Complete sequences and what each gives alone.
const std::vector<StreamCase>& sequence_cases() {
    static const std::vector<StreamCase> cases = {
        {"a", {"Key Char \"a\""}},
        {"\xc3\xa1", {"Key Char \"\xc3\xa1\""}},
        {"\xe2\x82\xac", {"Key Char \"\xe2\x82\xac\""}},
        {"\x1b"
         "a",
         {"Key Alt+Char \"a\""}},
        {"\x1b[A", {"Key Up"}},
        // An ESC before a key sent as a CSI or SS3 sequence in the same read:
        // that key with Alt (as rxvt sends Alt with such a key).
        {"\x1b\x1b[14~", {"Key Alt+F4"}},
        {"\x1b\x1b[17~", {"Key Alt+F6"}},
        {"\x1b\x1b[B", {"Key Alt+Down"}},
        {"\x1b\x1bOB", {"Key Alt+Down"}},
        {"\x1b\x1b[21;5~", {"Key Ctrl+Alt+F10"}},
        {"\x1b\x1b[1;3D", {"Key Alt+Left"}},
        {"\x1b\x1b[97;5u", {"Key Ctrl+Alt+Char \"a\""}},
        {"\x1b[1;5A", {"Key Ctrl+Up"}},
        {"\x1b[15~", {"Key F5"}},
        {"\x1b[97;5:3u", {"Key Ctrl+Char \"a\" (release)"}},
        {"\x1bOP", {"Key F1"}},
        {"\x1b[1;5R", {"Key Ctrl+F3"}},
        {"\x1b[<0;1;1M", {"Mouse Down Left at 0,0"}},
        {"\x1b[<65;10;5M", {"Mouse ScrollDown at 9,4"}},
        {x10(0x20, 0x21, 0x21), {"Mouse Down Left at 0,0"}},
        {"\x1b[6;16;8t", {"CellPixels 8x16"}},
        {"\x1b[4;1000;2000t", {"WindowPixels 2000x1000"}},
        {"\x1b[?1;5R", {"CursorPosition row 1 column 5"}},
        {"\x1b[?62;4;22c", {"ProbeReply DeviceAttributes supported"}},
        {"\x1b[?5522;2$y", {"ClipboardModeReport supported"}},
        {"\x1b_Gi=1464860673;OK\x1b\\", {"ProbeReply KittyQuery supported"}},
        {"\x1b_Gi=7;ENOENT:no such\x1b\\", {"KittyReply 7 \"ENOENT:no such\""}},
        {"\x1b]52;c;aGk=\a", {"ClipboardReply \"hi\""}},
        {"\x1b]52;c;aGk=\x1b\\", {"ClipboardReply \"hi\""}},
        {"\x1b]52;s;aGk=\x1b\\", {"ClipboardReply error \"invalid OSC 52 response\""}},
        {"\x1b]5522;type=read:status=OK\x1b\\", {"ObjectFrame 5522 \"status=OK:type=read\" payload 0 bytes"}},
        {"\x1b]72;t=M;cGF5\a", {"ObjectFrame 72 \"t=M\" payload 4 bytes"}},
        {"\x1b]72;;x\x1b\\", {"ObjectFrame 72 error Invalid object metadata field"}},
        {"\x1bPtmux;\x1b\x1b[6;16;8t\x1b\\", {"CellPixels 8x16"}},
        {"\x1bPtmux;\x1b\x1b]52;c;aGk=\x1b\x1b\\\x1b\\", {"ClipboardReply \"hi\""}},
        {"\x1b[200~hi\x1b[A\r\n\x1b[201~", {"Paste \"hi\\u{1b}[A\\r\\n\""}},
        {"\x1b[200~\x1b[201~", {"Paste \"\""}},
        {"\x1b[200~\xff\x1b[201~", {"Notice \"Paste was not valid UTF-8\""}},
        // Consumed without an item.
        {"\x1b[a", {}},
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
        {"\x1bPtmux;\x1b\x1b[A\x1b\\", {}},  // keys never come from a passthrough
        {x10(0x1f, 0x21, 0x21), {}},
        {"\x1b[?c", {}},
    };
    return cases;
}

TEST(InputParser, EachSequenceAlone) {
    for (const auto& c : sequence_cases()) {
        EXPECT_EQ(parse_once(c.bytes), c.items) << testing::PrintToString(c.bytes);
    }
}

TEST(InputParser, EveryTruncatedPrefixWaits) {
    for (const auto& c : sequence_cases()) {
        for (std::size_t n = 1; n < c.bytes.size(); ++n) {
            const std::string prefix = c.bytes.substr(0, n);
            InputParser parser;
            EXPECT_TRUE(parser.parse_terminal_bytes(prefix, kStart).empty()) << testing::PrintToString(prefix);
            EXPECT_EQ(parser.pending_bytes(), prefix);
            // The rest completes it with the same items, unless the prefix
            // is an ESC of its own before a key.
            EXPECT_EQ(describe_all(parser.parse_terminal_bytes(c.bytes.substr(n), kStart)), items_cut_at(c.bytes, n))
                << testing::PrintToString(prefix);
            EXPECT_EQ(parser.pending_bytes(), "");
        }
    }
}

TEST(InputParser, SameItemsAtEveryReadBoundary) {
    std::string stream;
    Lines expected;
    for (const auto& c : sequence_cases()) {
        stream += c.bytes;
        expected.insert(expected.end(), c.items.begin(), c.items.end());
    }
    stream += "z";
    expected.push_back("Key Char \"z\"");
    ASSERT_EQ(parse_once(stream), expected);
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        ASSERT_EQ(parse_in_reads(stream, {cut}), items_cut_at(stream, cut)) << "cut at " << cut;
    }
    EXPECT_EQ(parse_in_reads(stream, cuts_inside_writes(stream)), expected);
}

TEST(InputParser, RuleOrderAndFraming) {
    const StreamCase cases[] = {
        // ESC [ and ESC O wait for a final byte (for the escape time, see
        // below); a final byte ends them, so Alt with [ or O then never
        // arrives.
        {"\x1b[", {}},
        {"\x1bO", {}},
        {"\x1b[ab", {"Key Char \"b\""}},
        // Control bytes inside a CSI sequence belong to it.
        {"\x1b[1\r;5Ax", {"Key Char \"x\""}},
        // X10 needs three bytes to be seen and always takes six.
        {"\x1b[M", {}},
        {"\x1b[M !", {}},
        {x10(0x1f, 0x21, 0x21) + "q", {"Key Char \"q\""}},
        // Fewer than two bytes are a single key before anything else.
        {"\x1b]", {}},
        // ESC ESC inside a control string is stepped over as a pair.
        {"\x1bPtmux;\x1b\x1b\\\x1b\\z", {"Key Char \"z\""}},
        {"\x1b]1\x1b\x1b\x1b\\z", {"Key Char \"z\""}},
        {"\x1b]1\x1bq\az", {"Key Char \"z\""}},
        // An opening that no reply can follow is Alt with its letter, and
        // what comes after it is keys.
        {"\x1b]a", {"Key Alt+Char \"]\"", "Key Char \"a\""}},
        {"\x1b]\x1b[18~", {"Key Alt+Char \"]\"", "Key F7"}},
        {"\x1b_x\a", {"Key Alt+Char \"_\"", "Key Char \"x\"", "Key Ctrl+Char \"g\""}},
        {"\x1bPq\x1b\x1bz", {"Key Alt+Char \"P\"", "Key Char \"q\"", "Key Esc", "Key Alt+Char \"z\""}},
        {"\x1bP>|vte\x1b\\z", {"Key Char \"z\""}},
        // The first BEL or ST ends a string wherever it stands.
        {"\x1b]52;c;aG\ak=\a",
         {"ClipboardReply error \"invalid base64 in OSC 52 response\"", "Key Char \"k\"", "Key Char \"=\"",
          "Key Ctrl+Char \"g\""}},
        // An OSC 52 string goes to the clipboard reader alone.
        {"\x1b]52;c;!\x1b\\", {"ClipboardReply error \"invalid base64 in OSC 52 response\""}},
        // A tmux passthrough shorter than 10 bytes has an empty inner text.
        {"\x1bPtmux;\x1b\\", {}},
        {"\x1bPtmux;\x1b\x1b[?5522;1$y\x1b\\", {"ClipboardModeReport supported"}},
        {"\x1bPtmux;\x1b\x1b[4;10;20t\x1b\\", {"WindowPixels 20x10"}},
        {"\x1bPtmux;\x1b\x1b[?3;4R\x1b\\", {"CursorPosition row 3 column 4"}},
        {"\x1bPtmux;\x1b\x1b[<0;1;1M\x1b\\", {"Mouse Down Left at 0,0"}},
        {"\x1bPtmux;\x1b\x1b_Gi=5;OK\x1b\x1b\\\x1b\\", {"KittyReply 5 OK"}},
        {"\x1bPtmux;\x1b\x1b]72;t=q\x1b\x1b\\\x1b\\", {"ObjectFrame 72 \"t=q\" payload 0 bytes"}},
        // A BEL ends the outer string, wherever it stands.
        {"\x1bPtmux;\x1b\x1b]72;t=q\a\x1b\\",
         {"ObjectFrame 72 error Unterminated object frame", "Key Alt+Char \"\\\\\""}},
        // A lead byte followed by anything but a continuation byte.
        {"\xf0"
         "a\x13",
         {"Notice \"Invalid UTF-8 terminal byte\"", "Key Char \"a\"", "Key Ctrl+Char \"s\""}},
        // Invalid bytes where a key is expected.
        {"\x80"
         "a",
         {"Notice \"Invalid UTF-8 terminal byte\"", "Key Char \"a\""}},
        {"\x1b\x80"
         "a",
         {"Notice \"Invalid UTF-8 terminal byte\"", "Key Char \"a\""}},
        // The plain cursor position report is a key.
        {"\x1b[1;5R", {"Key Ctrl+F3"}},
        // An ESC before a sequence that is no key is the Escape key.
        {"\x1b\x1b[<0;1;1M", {"Key Esc", "Mouse Down Left at 0,0"}},
        {"\x1b" + x10(0x20, 0x21, 0x21), {"Key Esc", "Mouse Down Left at 0,0"}},
        {"\x1b\x1b[200~hi\x1b[201~", {"Key Esc", "Paste \"hi\""}},
        {"\x1b\x1b[6;16;8t", {"Key Esc", "CellPixels 8x16"}},
        {"\x1b\x1b[az", {"Key Esc", "Key Char \"z\""}},
        {"\x1b\x1b]52;c;aGk=\a", {"Key Esc", "ClipboardReply \"hi\""}},
        {"\x1b\x1b_Gi=5;OK\x1b\\", {"Key Esc", "KittyReply 5 OK"}},
        {"\x1b\x1b]a", {"Key Esc", "Key Alt+Char \"]\"", "Key Char \"a\""}},
        // ... and so it is before anything else: Esc, then Alt with what
        // follows.
        {"\x1b\x1b"
         "a",
         {"Key Esc", "Key Alt+Char \"a\""}},
        {"\x1b\x1b\x1b[B", {"Key Esc", "Key Alt+Down"}},
        {"\x1b\x1b\x1b[14~", {"Key Esc", "Key Alt+F4"}},
        // A paste takes its bytes as they are.
        {"\x1b[200~\x1b]52;c;aGk=\a\x1b[201~", {"Paste \"\\u{1b}]52;c;aGk=\\u{7}\""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_once(c.bytes), c.items) << testing::PrintToString(c.bytes);
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            EXPECT_EQ(parse_in_reads(c.bytes, {cut}), items_cut_at(c.bytes, cut))
                << testing::PrintToString(c.bytes) << " cut at " << cut;
        }
    }
}

TEST(InputParser, PasteArrivesOnceWhenComplete) {
    InputParser parser;
    EXPECT_TRUE(parser.parse_terminal_bytes("\x1b[200~one ", kStart).empty());
    EXPECT_TRUE(parser.parse_terminal_bytes("two\x1b[20", kStart).empty());
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("0~three\x1b[201~x", kStart)),
              (Lines{"Paste \"one two\\u{1b}[200~three\"", "Key Char \"x\""}));
}

TEST(InputParser, PartialCharacterWaitsForTheNextRead) {
    InputParser parser;
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("a\xe2\x82", kStart)), (Lines{"Key Char \"a\""}));
    EXPECT_EQ(parser.pending_bytes(), "\xe2\x82");
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("\xac", kStart)), (Lines{"Key Char \"\xe2\x82\xac\""}));
}

TEST(InputParser, LoneEscape) {
    InputParser parser;
    EXPECT_TRUE(parser.escape_timeout(kStart + 1h).empty());  // no input yet
    EXPECT_TRUE(parser.parse_terminal_bytes("\x1b", kStart).empty());
    EXPECT_TRUE(parser.escape_timeout(kStart + 199ms).empty());
    EXPECT_EQ(parser.pending_bytes(), "\x1b");
    EXPECT_EQ(describe_all(parser.escape_timeout(kStart + 200ms)), (Lines{"Key Esc"}));
    EXPECT_EQ(parser.pending_bytes(), "");
    EXPECT_EQ(parser.last_input_at(), kStart);  // not reset
    EXPECT_TRUE(parser.escape_timeout(kStart + 300ms).empty());

    // ESC and a letter in one read are Alt with the letter.
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("\x1b"
                                                       "a",
                                                       kStart + 1s)),
              (Lines{"Key Alt+Char \"a\""}));

    // Only a buffer of exactly one ESC is the Escape key: a sequence cut
    // short is given up as keys.
    EXPECT_TRUE(parser.parse_terminal_bytes("\x1b[1;", kStart + 2s).empty());
    EXPECT_EQ(describe_all(parser.escape_timeout(kStart + 5s)),
              (Lines{"Key Alt+Char \"[\"", "Key Char \"1\"", "Key Char \";\""}));
    EXPECT_EQ(parser.pending_bytes(), "");
}

TEST(InputParser, AnIncompleteCharacterIsGivenUpAfterTheEscapeTime) {
    InputParser parser;
    EXPECT_TRUE(parser.parse_terminal_bytes("\xf0\x9f", kStart).empty());
    EXPECT_TRUE(parser.escape_timeout(kStart + 199ms).empty());
    EXPECT_EQ(describe_all(parser.escape_timeout(kStart + 200ms)), (Lines{"Notice \"Invalid UTF-8 terminal byte\""}));
    EXPECT_EQ(parser.pending_bytes(), "");
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("a", kStart + 300ms)), (Lines{"Key Char \"a\""}));
    // Its rest within the escape time completes it.
    EXPECT_TRUE(parser.parse_terminal_bytes("\xf0\x9f", kStart + 1s).empty());
    EXPECT_TRUE(parser.escape_timeout(kStart + 1s + 150ms).empty());
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("\x98\x80", kStart + 1s + 190ms)),
              (Lines{"Key Char \"\xf0\x9f\x98\x80\""}));
}

// Reads at times after kStart (ms), with the reply due at `due` ms when
// set; an empty read is a read that found nothing waiting.
struct TimedCase {
    const char* name;
    std::vector<std::pair<int, std::string>> reads;
    std::optional<int> due;
    Lines items;
};

InputInstant at(int ms) { return kStart + std::chrono::milliseconds(ms); }

Lines run_reads(const TimedCase& c) {
    InputParser parser;
    const ReplyDue due = c.due ? ReplyDue(at(*c.due)) : std::nullopt;
    Lines lines;
    for (const auto& [ms, bytes] : c.reads) {
        auto items =
            bytes.empty() ? parser.escape_timeout(at(ms), due) : parser.parse_terminal_bytes(bytes, at(ms), due);
        auto more = describe_all(items);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

// Esc, then a key a moment later: two reads, two keys, whatever the time
// between them and whether an idle read came between. A terminal sends a key
// behind an ESC that stands for Alt in one write.
TEST(InputParser, KeysAfterAnEscape) {
    const TimedCase cases[] = {
        {"Esc, then Down 40 ms later", {{0, "\x1b"}, {40, "\x1b[B"}}, {}, {"Key Esc", "Key Down"}},
        {"Esc, then F6 60 ms later", {{0, "\x1b"}, {60, "\x1b[17~"}}, {}, {"Key Esc", "Key F6"}},
        {"Esc, then F7 100 ms later", {{0, "\x1b"}, {100, "\x1b[18~"}}, {}, {"Key Esc", "Key F7"}},
        {"Esc, then F4 180 ms later", {{0, "\x1b"}, {150, ""}, {180, "\x1b[14~"}}, {}, {"Key Esc", "Key F4"}},
        {"Esc, then Down (SS3) and F10 in one read",
         {{0, "\x1b"}, {100, "\x1bOB\x1b[21~"}},
         {},
         {"Key Esc", "Key Down", "Key F10"}},
        {"Esc, the escape time, then F6", {{0, "\x1b"}, {200, ""}, {300, "\x1b[17~"}}, {}, {"Key Esc", "Key F6"}},
        {"Esc, then F6 read late with no idle read between",
         {{0, "\x1b"}, {900, "\x1b[17~"}},
         {},
         {"Key Esc", "Key F6"}},
        {"Esc, then a letter", {{0, "\x1b"}, {50, "x"}}, {}, {"Key Esc", "Key Char \"x\""}},
        {"Esc, then Enter", {{0, "\x1b"}, {50, "\r"}}, {}, {"Key Esc", "Key Enter"}},
        {"Esc, then Alt-x", {{0, "\x1b"}, {50, "\x1bx"}}, {}, {"Key Esc", "Key Alt+Char \"x\""}},
        {"Esc twice", {{0, "\x1b"}, {100, "\x1b"}, {300, ""}}, {}, {"Key Esc", "Key Esc"}},
        // Together in one read.
        {"Alt-F4 as rxvt sends it", {{0, "\x1b\x1b[14~"}}, {}, {"Key Alt+F4"}},
        {"Esc, then Alt-x, as tmux sends them", {{0, "\x1b\x1bx"}}, {}, {"Key Esc", "Key Alt+Char \"x\""}},
        {"Esc, then Alt-F4", {{0, "\x1b\x1b\x1b[14~"}}, {}, {"Key Esc", "Key Alt+F4"}},
        {"ESC ESC in one read, then a letter", {{0, "\x1b\x1b"}, {50, "x"}}, {}, {"Key Alt+Esc", "Key Char \"x\""}},
        // Esc, then one of the characters that go on a sequence, typed: a
        // read of that character alone.
        {"Esc, then [", {{0, "\x1b"}, {5, "["}}, {}, {"Key Esc", "Key Char \"[\""}},
        {"Esc, then O", {{0, "\x1b"}, {100, "O"}}, {}, {"Key Esc", "Key Char \"O\""}},
        {"Esc, then ]", {{0, "\x1b"}, {50, "]"}}, {}, {"Key Esc", "Key Char \"]\""}},
        {"Esc, then _", {{0, "\x1b"}, {50, "_"}}, {}, {"Key Esc", "Key Char \"_\""}},
        {"Esc, then P", {{0, "\x1b"}, {50, "P"}}, {}, {"Key Esc", "Key Char \"P\""}},
        {"Esc, then [ and c while a reply is due",
         {{0, "\x1b"}, {5, "["}, {300, ""}, {605, "c"}},
         2000,
         {"Key Esc", "Key Char \"[\"", "Key Char \"c\""}},
        {"Esc, then [ and A", {{0, "\x1b"}, {100, "["}, {200, "A"}}, {}, {"Key Esc", "Key Char \"[\"", "Key Char \"A\""}},
        {"ESC ESC, then [", {{0, "\x1b\x1b"}, {50, "["}}, {}, {"Key Alt+Esc", "Key Char \"[\""}},
        // A sequence cut between two reads after its ESC is read whole.
        {"Down cut after its ESC", {{0, "\x1b"}, {5, "[B"}}, {}, {"Key Down"}},
        {"Alt-Down cut after its ESCs", {{0, "\x1b\x1b"}, {5, "[B"}}, {}, {"Key Alt+Down"}},
        {"a reply cut after its ESC", {{0, "\x1b"}, {5, "]52;c;aGk=\a"}}, {}, {"ClipboardReply \"hi\""}},
        {"a mouse report cut after its ESC",
         {{0, "x\x1b"}, {5, "[<0;1;1M"}},
         {},
         {"Key Char \"x\"", "Mouse Down Left at 0,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_reads(c), c.items);
    }
}

TEST(InputParser, WaitingEndsByTheClock) {
    const TimedCase cases[] = {
        {"Alt-] and a digit become keys after the escape time",
         {{0, "\x1b]"}, {100, "1"}, {199, ""}, {200, ""}},
         {},
         {"Key Alt+Char \"]\"", "Key Char \"1\""}},
        {"a key after the escape time ends the string first",
         {{0, "\x1b]1"}, {250, "\x1b[18~"}},
         {},
         {"Key Alt+Char \"]\"", "Key Char \"1\"", "Key F7"}},
        {"Alt-Shift-P alone", {{0, "\x1bP"}, {300, ""}}, {}, {"Key Alt+Char \"P\""}},
        {"a reply within the escape time", {{0, "\x1b]52;c;aG"}, {150, "k=\a"}}, {}, {"ClipboardReply \"hi\""}},
        {"a reply that is due waits in reads far apart",
         {{0, "\x1b]52;c;aG"}, {500, ""}, {1000, "k"}, {1500, ""}, {2000, "=\a"}},
         3000,
         {"ClipboardReply \"hi\""}},
        {"until its deadline",
         {{0, "\x1b]52;c"}, {999, ""}, {1000, ""}},
         1000,
         {"Key Alt+Char \"]\"", "Key Char \"5\"", "Key Char \"2\"", "Key Char \";\"", "Key Char \"c\""}},
        {"a string after a given-up one waits from its own start",
         {{0, "\x1b]1"}, {300, "x\x1b]5"}, {499, ""}, {500, ""}},
         {},
         {"Key Alt+Char \"]\"", "Key Char \"1\"", "Key Char \"x\"", "Key Alt+Char \"]\"", "Key Char \"5\""}},
        // ESC [ and ESC O are Alt-[ and Alt-O once the escape time has
        // passed without a final byte; what follows is typed.
        {"Alt-[ alone", {{0, "\x1b["}, {199, ""}, {200, ""}}, {}, {"Key Alt+Char \"[\""}},
        {"Alt-O alone", {{0, "\x1bO"}, {200, ""}}, {}, {"Key Alt+Char \"O\""}},
        {"Alt-[ and then the start of a paste typed",
         {{0, "\x1b["}, {250, ""}, {300, "200~ab"}},
         {},
         {"Key Alt+Char \"[\"", "Key Char \"2\"", "Key Char \"0\"", "Key Char \"0\"", "Key Char \"~\"",
          "Key Char \"a\"", "Key Char \"b\""}},
        {"a sequence cut short, then letters",
         {{0, "\x1b[1;"}, {200, ""}, {300, "a"}},
         {},
         {"Key Alt+Char \"[\"", "Key Char \"1\"", "Key Char \";\"", "Key Char \"a\""}},
        {"an X10 report cut short",
         {{0, "\x1b[M!"}, {200, ""}},
         {},
         {"Key Alt+Char \"[\"", "Key Char \"M\"", "Key Char \"!\""}},
        {"a final byte within the escape time", {{0, "\x1b[1;5"}, {199, ""}, {199, "A"}}, {}, {"Key Ctrl+Up"}},
        {"a reply that is due waits for its final byte",
         {{0, "\x1b[?3"}, {500, ""}, {1000, ";4R"}},
         3000,
         {"CursorPosition row 3 column 4"}},
        {"a mouse report that is due waits for its final byte",
         {{0, "\x1b[<0;1;"}, {500, ""}, {1000, "1M"}},
         3000,
         {"Mouse Down Left at 0,0"}},
        // ... but what it waited for is a key or nothing: keys a person typed,
        // as they would have been without the reply.
        {"Alt-[ and a letter typed while a reply is due",
         {{0, "\x1b["}, {300, ""}, {600, "c"}},
         2000,
         {"Key Alt+Char \"[\"", "Key Char \"c\""}},
        {"a key's sequence completed late while a reply is due",
         {{0, "\x1b[1;5"}, {300, ""}, {600, "A"}},
         2000,
         {"Key Alt+Char \"[\"", "Key Char \"1\"", "Key Char \";\"", "Key Char \"5\"", "Key Char \"A\""}},
        {"Esc, a sequence cut after it, completed late",
         {{0, "\x1b"}, {5, "[1;"}, {600, "A"}},
         2000,
         {"Key Esc", "Key Char \"[\"", "Key Char \"1\"", "Key Char \";\"", "Key Char \"A\""}},
        {"Esc and Alt-[ in one read, and a letter late",
         {{0, "\x1b\x1b["}, {600, "c"}},
         2000,
         {"Key Esc", "Key Alt+Char \"[\"", "Key Char \"c\""}},
        {"a letter read late with no idle read between",
         {{0, "\x1b["}, {900, "x"}},
         {},
         {"Key Alt+Char \"[\"", "Key Char \"x\""}},
        // ESC ESC waits as a lone ESC does.
        {"ESC ESC alone", {{0, "\x1b\x1b"}, {199, ""}, {200, ""}}, {}, {"Key Alt+Esc"}},
        {"ESC ESC and a sequence cut short",
         {{0, "\x1b\x1b[1;"}, {199, ""}, {200, ""}},
         {},
         {"Key Esc", "Key Alt+Char \"[\"", "Key Char \"1\"", "Key Char \";\""}},
        // Strings whose openings came later wait from their own arrival.
        {"a later opening waits its own time",
         {{0, "\x1b]1"}, {100, "\x1bP1"}, {150, "x"}, {200, ""}, {299, ""}, {300, ""}},
         {},
         {"Key Alt+Char \"]\"", "Key Char \"1\"", "Key Alt+Char \"P\"", "Key Char \"1\"", "Key Char \"x\""}},
        {"a reply right behind a given-up string",
         {{0, "\x1b]1"}, {150, "\x1b]52;c;aG"}, {250, ""}, {300, "k=\a"}},
         {},
         {"Key Alt+Char \"]\"", "Key Char \"1\"", "ClipboardReply \"hi\""}},
        // A paste that pauses for kPasteSilence has lost its end: it ends
        // there, and what comes after the pause is keys.
        {"a paste without its end marker",
         {{0, "\x1b[200~abc"}, {749, ""}, {750, ""}, {751, "x"}},
         {},
         {"Paste \"abc\"", "Key Char \"x\""}},
        {"a key after the pause, read before any idle read",
         {{0, "\x1b[200~abc"}, {750, "\x1b[18~"}},
         {},
         {"Paste \"abc\"", "Key F7"}},
        {"a lone paste opener, then F7 once a second",
         {{0, "\x1b[200~"}, {1000, "\x1b[18~"}, {2000, "\x1b[18~"}},
         {},
         {"Paste \"\"", "Key F7", "Key F7"}},
        {"a paste that keeps coming, however long",
         {{0, "\x1b[200~a"},
          {700, ""},
          {700, "bb"},
          {1400, ""},
          {1400, "cc"},
          {2100, "dd"},
          {2800, ""},
          {2800, "e\x1b[201~"}},
         {},
         {"Paste \"abbccdde\""}},
        {"typed reads inside a paste that keeps coming",
         {{0, "\x1b[200~a"}, {300, "\x1b[18~"}, {600, "b"}, {700, "cd"}, {1400, "e\x1b[201~"}},
         {},
         {"Paste \"a\\u{1b}[18~bcde\""}},
        {"a paste whose end marker stopped short", {{0, "\x1b[200~abc\x1b[20"}, {750, ""}}, {}, {"Paste \"abc\""}},
        {"a paste ended by its pause that is not UTF-8",
         {{0, "\x1b[200~a\xc3"}, {750, ""}},
         {},
         {"Notice \"Paste was not valid UTF-8\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_reads(c), c.items);
    }
}

// Keys typed behind a paste whose end never comes: reads of one key or mouse
// report each. They do not keep the paste waiting: kPasteSilence after the
// paste's last other read it ends with what came before them, and they are
// the keys they were, however often they come.
TEST(InputParser, APasteThatLostItsEndGivesTheKeysBack) {
    const std::string f7 = "\x1b[18~";
    const TimedCase cases[] = {
        {"F7 every 0.3 s",
         {{0, "\x1b[200~hello world"}, {300, f7}, {600, f7}, {700, ""}, {749, ""}, {750, ""}, {900, f7}},
         {},
         {"Paste \"hello world\"", "Key F7", "Key F7", "Key F7"}},
        {"F7 every 0.5 s, no idle read between",
         {{0, "\x1b[200~hello world"}, {500, f7}, {1000, f7}, {1500, f7}},
         {},
         {"Paste \"hello world\"", "Key F7", "Key F7", "Key F7"}},
        {"a letter every 0.1 s",
         {{0, "\x1b[200~x"}, {100, "a"}, {200, "b"}, {300, "c"}, {400, "\r"}, {500, "\x1b" "d"}, {600, "e"}, {700, "f"},
          {800, "g"}},
         {},
         {"Paste \"x\"", "Key Char \"a\"", "Key Char \"b\"", "Key Char \"c\"", "Key Enter", "Key Alt+Char \"d\"",
          "Key Char \"e\"", "Key Char \"f\"", "Key Char \"g\""}},
        {"Esc, Alt-Down and a click",
         {{0, "\x1b[200~x"}, {200, "\x1b"}, {300, "\x1b\x1b[B"}, {400, "\x1b[<0;5;5M"}, {750, ""}},
         {},
         {"Paste \"x\"", "Key Esc", "Key Alt+Down", "Mouse Down Left at 4,4"}},
        {"Esc last, then the escape time",
         {{0, "\x1b[200~x"}, {300, "\x1b"}, {750, ""}},
         {},
         {"Paste \"x\"", "Key Esc"}},
        {"a paste opener alone", {{0, "\x1b[200~"}, {300, f7}, {750, ""}}, {}, {"Paste \"\"", "Key F7"}},
        // The end marker is no typed key: it ends the paste.
        {"the end marker late", {{0, "\x1b[200~x"}, {300, f7}, {600, "\x1b[201~"}}, {}, {"Paste \"x\\u{1b}[18~\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_reads(c), c.items);
    }
    // The paste's deadline is kPasteSilence after its last other read.
    InputParser parser;
    EXPECT_TRUE(parser.parse_terminal_bytes("\x1b[200~x", at(0)).empty());
    EXPECT_TRUE(parser.parse_terminal_bytes(f7, at(300)).empty());
    EXPECT_EQ(parser.next_deadline(), at(750));
    EXPECT_TRUE(parser.escape_timeout(at(749)).empty());
    EXPECT_EQ(describe_all(parser.escape_timeout(at(750))), (Lines{"Paste \"x\"", "Key F7"}));
    EXPECT_EQ(parser.next_deadline(), std::nullopt);
}

// However many unfinished openings arrive, the keys behind them act
// kLoneEscapeDelay after the last byte: every opening is read as its Alt
// key at once, not one after another.
TEST(InputParser, UnfinishedStringsAreGivenUpTogether) {
    const struct {
        const char* opening;
        const char* alt_key;
        const char* next_key;
    } openings[] = {
        {"\x1b]1", "Key Alt+Char \"]\"", "Key Char \"1\""},
        {"\x1bP1", "Key Alt+Char \"P\"", "Key Char \"1\""},
        {"\x1b_G", "Key Alt+Char \"_\"", "Key Char \"G\""},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(testing::PrintToString(std::string(o.opening)));
        Lines expected;
        std::string stream;
        for (int i = 0; i < 100; ++i) {
            stream += o.opening;
            expected.push_back(o.alt_key);
            expected.push_back(o.next_key);
        }
        expected.push_back("Key Char \"a\"");
        {
            // In one read.
            InputParser parser;
            EXPECT_TRUE(parser.parse_terminal_bytes(stream + "a", kStart).empty());
            EXPECT_TRUE(parser.escape_timeout(at(199)).empty());
            EXPECT_EQ(parser.next_deadline(), at(200));
            EXPECT_EQ(describe_all(parser.escape_timeout(at(200))), expected);
            EXPECT_EQ(parser.pending_bytes(), "");
        }
        {
            // One opening a millisecond, then the letter: the openings that
            // have waited go at each idle read, the letter 200 ms after it
            // came.
            InputParser parser;
            for (int i = 0; i < 100; ++i) EXPECT_TRUE(parser.parse_terminal_bytes(o.opening, at(i)).empty());
            EXPECT_TRUE(parser.parse_terminal_bytes("a", at(100)).empty());
            Lines lines;
            for (int ms = 200; ms < 300; ms += 10) {
                auto more = describe_all(parser.escape_timeout(at(ms)));
                lines.insert(lines.end(), more.begin(), more.end());
            }
            EXPECT_LT(lines.size(), expected.size());
            auto last = describe_all(parser.escape_timeout(at(300)));
            lines.insert(lines.end(), last.begin(), last.end());
            EXPECT_EQ(lines, expected);
        }
    }
}

TEST(InputParser, OverflowAtTheExactBoundary) {
    const std::string start = "\x1b[200~";
    {
        InputParser parser;
        EXPECT_TRUE(parser.parse_terminal_bytes(start + std::string(2'097'000 - start.size(), 'p'), kStart).empty());
        EXPECT_EQ(parser.pending_bytes().size(), 2'097'000u);
        EXPECT_TRUE(parser.parse_terminal_bytes(std::string(152, 'q'), kStart).empty());
        EXPECT_EQ(parser.pending_bytes().size(), kPendingLimit);
        EXPECT_FALSE(parser.discarding());
    }
    {
        InputParser parser;
        parser.parse_terminal_bytes(start + std::string(2'097'000 - start.size(), 'p'), kStart);
        EXPECT_EQ(describe_all(parser.parse_terminal_bytes(std::string(153, 'q'), kStart)),
                  (Lines{"Notice \"Terminal frame exceeded 2 MiB; frame discarded\""}));
        EXPECT_EQ(parser.pending_bytes(), "");
        EXPECT_TRUE(parser.discarding());
    }
}

// A parser whose pending buffer holds `head` and filler up to 2,097,000
// bytes; the next read of 200 bytes overflows.
InputParser nearly_full(const std::string& head, char filler) {
    InputParser parser;
    EXPECT_TRUE(parser.parse_terminal_bytes(head + std::string(2'097'000 - head.size(), filler), kStart).empty());
    return parser;
}

const std::string kOverflow = "Notice \"Terminal frame exceeded 2 MiB; frame discarded\"";

TEST(InputParser, OverflowDiscardsToTheEndOfTheSequence) {
    struct Case {
        std::string head;
        char filler;
        std::vector<std::string> reads;  // the first is padded to 200 bytes in front
        Lines items;
    };
    const Case cases[] = {
        // A paste: the rest up to its end marker, split across reads, is dropped.
        {"\x1b[200~", 'p', {"", "more\r\x01 text\x1b[2", "01~ab"}, {kOverflow, "Key Char \"a\"", "Key Char \"b\""}},
        {"\x1b[200~", 'p', {"\x1b[201~ab"}, {kOverflow, "Key Char \"a\"", "Key Char \"b\""}},
        {"\x1b[200~", 'p', {"", "\x1b[201", "\x1b[201~c"}, {kOverflow, "Key Char \"c\""}},
        // A control string: up to BEL, or ST split across reads; a doubled
        // ESC does not end it.
        {"\x1b]52;c;", 'A', {"", "AA\a\r"}, {kOverflow, "Key Enter"}},
        {"\x1bPtmux;", 'A', {"\x1b\x1b\\", "A\x1b", "\\d"}, {kOverflow, "Key Char \"d\""}},
        // A CSI sequence: up to its final byte.
        {"\x1b[", '1', {"", "2;3", "Ae"}, {kOverflow, "Key Char \"e\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.head));
        InputParser parser = nearly_full(c.head, c.filler);
        Lines lines;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            std::string read = c.reads[i];
            if (i == 0) read = std::string(200 - read.size(), c.filler) + read;
            auto more = describe_all(parser.parse_terminal_bytes(read, kStart + std::chrono::milliseconds(i)));
            lines.insert(lines.end(), more.begin(), more.end());
            EXPECT_LE(parser.pending_bytes().size(), kPendingLimit);
        }
        EXPECT_EQ(lines, c.items);
        EXPECT_FALSE(parser.discarding());
    }
}

TEST(InputParser, DiscardingEndsAfterASecondWithoutInput) {
    InputParser parser = nearly_full("\x1b[200~", 'p');
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes(std::string(200, 'p'), kStart)), (Lines{kOverflow}));
    EXPECT_TRUE(parser.parse_terminal_bytes("still the paste", kStart + 999ms).empty());
    EXPECT_TRUE(parser.discarding());
    // Idle reads end it too, once a second has passed.
    EXPECT_TRUE(parser.escape_timeout(kStart + 999ms + 500ms).empty());
    EXPECT_TRUE(parser.discarding());
    EXPECT_TRUE(parser.escape_timeout(kStart + 999ms + 1s).empty());
    EXPECT_FALSE(parser.discarding());
    EXPECT_EQ(describe_all(parser.parse_terminal_bytes("x", kStart + 5s)), (Lines{"Key Char \"x\""}));

    InputParser other = nearly_full("\x1b]5", 'o');
    other.parse_terminal_bytes(std::string(200, 'o'), kStart);
    EXPECT_TRUE(other.discarding());
    EXPECT_EQ(describe_all(other.parse_terminal_bytes("y", kStart + 1s)), (Lines{"Key Char \"y\""}));
}

TEST(InputParser, LongSliceIsTakenAsReads) {
    // Three and a half reads' worth of keys, then a paste split inside.
    const std::string keys(3 * kTerminalReadSize + 100, 'k');
    InputParser parser;
    auto items =
        parser.parse_terminal_bytes(keys + "\x1b[200~" + std::string(kTerminalReadSize, 'p') + "\x1b[201~", kStart);
    ASSERT_EQ(items.size(), keys.size() + 1);
    EXPECT_EQ(std::get<Paste>(items.back()).text, std::string(kTerminalReadSize, 'p'));

    // A read that filled the buffer did not end with its last byte: an ESC
    // there and the byte after it, in the next read, are one key.
    const std::string alt_x = std::string(kTerminalReadSize - 1, 'k') + "\x1bx";
    InputParser whole;
    EXPECT_EQ(describe_input(whole.parse_terminal_bytes(alt_x, kStart).back()), "Key Alt+Char \"x\"");
    InputParser in_reads;
    EXPECT_EQ(in_reads.parse_terminal_bytes(alt_x.substr(0, kTerminalReadSize), kStart).size(), kTerminalReadSize - 1);
    EXPECT_EQ(describe_all(in_reads.parse_terminal_bytes("x", kStart + 1ms)), (Lines{"Key Alt+Char \"x\""}));
}

}  // namespace
}  // namespace vt
