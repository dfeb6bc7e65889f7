#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "terminal/input/csi_key.hpp"

namespace vt {
namespace {

// describe_key of the key, or "" for none.
std::string key_of(const std::string& sequence) {
    auto key = parse_csi_key(sequence);
    return key ? describe_key(*key) : "";
}

TEST(CsiKey, LegacyForms) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[A", "Up"},
        {"\x1b[B", "Down"},
        {"\x1b[C", "Right"},
        {"\x1b[D", "Left"},
        {"\x1b[F", "End"},
        {"\x1b[H", "Home"},
        {"\x1b[Z", "Shift+BackTab"},
        {"\x1b[1;5A", "Ctrl+Up"},
        {"\x1b[1;3A", "Alt+Up"},  // the wire's bit 1 is Alt, the program's is Control
        {"\x1b[1;2P", "Shift+F1"},
        {"\x1b[1;5R", "Ctrl+F3"},  // not a cursor position report
        {"\x1b[1;9A", "Super+Up"},
        {"\x1b[1;17A", "Hyper+Up"},
        {"\x1b[1;33A", "Meta+Up"},
        {"\x1b[1;65A", "Up"},  // Caps Lock alone
        {"\x1b[1;0A", "Up"},
        {"\x1b[1;8A", "Ctrl+Alt+Shift+Up"},
        {"\x1b[1;A", ""},  // empty modifier field
        {"\x1b[1;65536A", ""},
        {"\x1b[1;xA", ""},
        {"\x1b[?1;5A", ""},  // private markers make no key
        {"\x1b[<0A", ""},
        {"\x1b[1 A", ""},
        {"\x1b[a", ""},
        {"\x1b[1;5;7A", "Ctrl+Up"},
        {"\x1bOP", "F1"},
        {"\x1bOQ", "F2"},
        {"\x1bOR", "F3"},
        {"\x1bOS", "F4"},
        {"\x1bOA", "Up"},
        {"\x1bOH", "Home"},
        {"\x1bOF", "End"},
        {"\x1bOx", ""},
    };
    for (const auto& [sequence, key] : cases) EXPECT_EQ(key_of(sequence), key) << testing::PrintToString(sequence);
}

TEST(CsiKey, TildeTable) {
    const std::pair<std::string, std::string> cases[] = {
        {"1", "Home"},          {"2", "Insert"}, {"3", "Delete"}, {"4", "End"},  {"5", "PageUp"}, {"6", "PageDown"},
        {"7", "Home"},          {"8", "End"},    {"11", "F1"},    {"15", "F5"},  {"16", ""},      {"17", "F6"},
        {"21", "F10"},          {"22", ""},      {"23", "F11"},   {"24", "F12"}, {"25", ""},      {"0", ""},
        {"3;5", "Ctrl+Delete"}, {"", "Home"},  // no key number reads as 1
        {"4294967296", "Home"},                // an overflowing key number as well
    };
    for (const auto& [params, key] : cases) EXPECT_EQ(key_of("\x1b[" + params + "~"), key) << params;
}

TEST(CsiKey, KittyUForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"97;5", "Ctrl+Char \"a\""},
        {"97;5:3", "Ctrl+Char \"a\" (release)"},
        {"97;5:2", "Ctrl+Char \"a\" (repeat)"},
        {"97;5:1", "Ctrl+Char \"a\""},
        {"97;5:9", "Ctrl+Char \"a\""},
        {"97:65;5", "Ctrl+Char \"a\""},  // alternate keys are not looked at
        {"97;;", ""},
        {"97", "Char \"a\""},
        {"9", "Tab"},
        {"13", "Enter"},
        {"27", "Esc"},
        {"127", "Backspace"},
        {"127;1:3", "Backspace (release)"},
        {"57348", "Insert"},
        {"57349", "Delete"},
        {"57350", "Left"},
        {"57351", "Right"},
        {"57352", "Up"},
        {"57353", "Down"},
        {"57354", "PageUp"},
        {"57355", "PageDown"},
        {"57356", "Home"},
        {"57357", "End"},
        {"57364", "F1"},
        {"57398", "F35"},
        {"57399", "Char \"\\u{e037}\""},
        {"55296", ""},  // a surrogate
        {"1114111", "Char \"\\u{10ffff}\""},
        {"1114112", ""},
    };
    for (const auto& [params, key] : cases) EXPECT_EQ(key_of("\x1b[" + params + "u"), key) << params;
}

// The keys a terminal has no byte for, in each long form: xterm's
// modifyOtherKeys (27, modifiers, key), the "u" form tmux sends with its
// extended keys on, and kitty's. Each gives the same key event.
TEST(CsiKey, ModifyOtherKeysAndExtendedKeys) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // xterm, tmux or kitty, key
        {"27;5;13~", "13;5u", "Ctrl+Enter"},
        {"27;5;127~", "127;5u", "Ctrl+Backspace"},
        {"27;5;8~", "8;5u", "Ctrl+Backspace"},
        {"27;2;13~", "13;2u", "Shift+Enter"},
        {"27;3;13~", "13;3u", "Alt+Enter"},
        {"27;5;9~", "9;5u", "Ctrl+Tab"},
        {"27;5;27~", "27;5u", "Ctrl+Esc"},
        {"27;5;50~", "50;5u", "Ctrl+Char \"2\""},
        {"27;6;83~", "83;6u", "Ctrl+Shift+Char \"S\""},
        {"27;3;97~", "97;3u", "Alt+Char \"a\""},
        {"27;5;233~", "233;5u", "Ctrl+Char \"\xc3\xa9\""},
    };
    for (const auto& [xterm, tmux, key] : cases) {
        EXPECT_EQ(key_of("\x1b[" + xterm), key) << xterm;
        EXPECT_EQ(key_of("\x1b[" + tmux), key) << tmux;
    }
    // Not keys: no key field, an empty or bad one, a code past Unicode.
    for (const char* bad : {"27;5~", "27;5;~", "27;5;x~", "27;5;1114112~", "27;;13~"}) {
        EXPECT_EQ(key_of(std::string("\x1b[") + bad), "") << bad;
    }
    // 27 without a modifier field is still an unknown tilde key.
    EXPECT_EQ(key_of("\x1b[27~"), "");
}

}  // namespace
}  // namespace vt
