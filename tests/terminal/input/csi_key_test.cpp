#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vt
