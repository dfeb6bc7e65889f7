/*
 * Feeds byte strings to parse_single_key and compares the step that comes back: its status, the
 * number of bytes it used and, for a key, the text of describe_key. One table varies how the two
 * backspace bytes are read; the larger one covers control bytes, UTF-8 characters, an ESC in
 * front, input that is still incomplete and input that can never become a key. A call yields at
 * most one key from the front of the input, and the length tells how many bytes belong to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "terminal/input/single_key.hpp"

namespace vt {
namespace {

// One input and the step it must give. The loop compares key only when the status is Key, and
// length only when it is not Incomplete, so the empty text and the 0 in the other rows are not
// compared.
struct KeyCase {
    std::string bytes;
    SingleKeyStatus status;
    std::string key;  // describe_key of the key, for Key
    std::size_t length;
};

TEST(SingleKey, BackspaceBytes) {
    // Where the erase character is DEL, BS is what Ctrl+Backspace sends.
    const std::tuple<std::string, BackspaceByte, std::string> cases[] = {
        {"\x08", BackspaceByte::Either, "Backspace"},
        {"\x7f", BackspaceByte::Either, "Backspace"},
        {"\x08", BackspaceByte::Delete, "Ctrl+Backspace"},
        {"\x7f", BackspaceByte::Delete, "Backspace"},
        {"\x1b\x08", BackspaceByte::Delete, "Ctrl+Alt+Backspace"},
        {"\x1b\x7f", BackspaceByte::Delete, "Alt+Backspace"},
    };
    for (const auto& [bytes, backspace, key] : cases) {
        const SingleKeyStep step = parse_single_key(bytes, backspace);
        EXPECT_EQ(step.status, SingleKeyStatus::Key) << testing::PrintToString(bytes);
        EXPECT_EQ(describe_key(step.key), key) << testing::PrintToString(bytes);
        // The whole input belongs to the key, an ESC in front included: ESC and BS together count
        // 2.
        EXPECT_EQ(step.length, bytes.size());
    }
}

TEST(SingleKey, Table) {
    // The NUL row is built with a count because a plain literal would convert to an empty string.
    // Where a character such as a follows a hex escape, the literal is split in two, since the
    // compiler would otherwise read it as one more hex digit. Rows with bytes left over show where
    // a step stops: the four-byte character followed by z has length 4, and ESC, 0x80, a has
    // length 2.
    const KeyCase cases[] = {
        {"a", SingleKeyStatus::Key, "Char \"a\"", 1},
        {std::string(1, '\0'), SingleKeyStatus::Key, "Ctrl+Char \" \"", 1},
        {"\x01", SingleKeyStatus::Key, "Ctrl+Char \"a\"", 1},
        {"\x08", SingleKeyStatus::Key, "Backspace", 1},
        {"\x7f", SingleKeyStatus::Key, "Backspace", 1},
        {"\t", SingleKeyStatus::Key, "Tab", 1},
        {"\n", SingleKeyStatus::Key, "Enter", 1},
        {"\r", SingleKeyStatus::Key, "Enter", 1},
        {"\x13", SingleKeyStatus::Key, "Ctrl+Char \"s\"", 1},
        {"\x1a", SingleKeyStatus::Key, "Ctrl+Char \"z\"", 1},
        {"\x1c", SingleKeyStatus::Key, "Ctrl+Char \"\\\\\"", 1},
        {"\x1f", SingleKeyStatus::Key, "Ctrl+Char \"_\"", 1},
        {"ab", SingleKeyStatus::Key, "Char \"a\"", 1},
        {"\xc3\xa1", SingleKeyStatus::Key, "Char \"\xc3\xa1\"", 2},
        {"\xf0\x9f\x98\x80z", SingleKeyStatus::Key, "Char \"\xf0\x9f\x98\x80\"", 4},
        // An ESC in front stands for Alt.
        {"\x1b\r", SingleKeyStatus::Key, "Alt+Enter", 2},
        {"\x1b\x1b", SingleKeyStatus::Key, "Alt+Esc", 2},
        {"\x1b\x01", SingleKeyStatus::Key, "Ctrl+Alt+Char \"a\"", 2},
        {"\x1b"
         "a",
         SingleKeyStatus::Key, "Alt+Char \"a\"", 2},
        {"\x1b\xc3\xa1", SingleKeyStatus::Key, "Alt+Char \"\xc3\xa1\"", 3},
        // Waiting: a lone ESC, a character whose bytes have not all come.
        {"\x1b", SingleKeyStatus::Incomplete, "", 0},
        {"\xf0", SingleKeyStatus::Incomplete, "", 0},
        {"\xf0\x9f\x98", SingleKeyStatus::Incomplete, "", 0},
        {"\x1b\xe2\x82", SingleKeyStatus::Incomplete, "", 0},
        // Invalid: the prefix and one byte are skipped.
        {"\x80"
         "a",
         SingleKeyStatus::InvalidByte, "", 1},
        {"\x1b\x80"
         "a",
         SingleKeyStatus::InvalidByte, "", 2},
        {"\xc3(", SingleKeyStatus::InvalidByte, "", 1},
        {"\xc0\xaf", SingleKeyStatus::InvalidByte, "", 1},
        {"\xed\xa0\x80", SingleKeyStatus::InvalidByte, "", 1},  // a surrogate
        {"\xff\xff\xff\xff", SingleKeyStatus::InvalidByte, "", 1},
        // A byte that can never start a character is invalid alone.
        {"\x80", SingleKeyStatus::InvalidByte, "", 1},
        {"\xc1", SingleKeyStatus::InvalidByte, "", 1},
        {"\xf5", SingleKeyStatus::InvalidByte, "", 1},
        {"\x1b\xff", SingleKeyStatus::InvalidByte, "", 2},
        // A lead byte followed by anything but a continuation byte is
        // invalid at once.
        {"\xf0"
         "a\x13",
         SingleKeyStatus::InvalidByte, "", 1},
        {"\xe0\x1b", SingleKeyStatus::InvalidByte, "", 1},
        {"\xf0\x9f\x98"
         "a",
         SingleKeyStatus::InvalidByte, "", 1},
        {"\x1b\xc3\x1b", SingleKeyStatus::InvalidByte, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const SingleKeyStep step = parse_single_key(c.bytes);
        EXPECT_EQ(step.status, c.status);
        if (step.status == SingleKeyStatus::Incomplete) continue;
        EXPECT_EQ(step.length, c.length);
        if (step.status == SingleKeyStatus::Key) {
            EXPECT_EQ(describe_key(step.key), c.key);
            EXPECT_EQ(step.key.kind, KeyEventKind::Press);
        }
    }
}

}  // namespace
}  // namespace vt
