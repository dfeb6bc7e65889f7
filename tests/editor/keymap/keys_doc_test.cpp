// docs/keys.md against the key map: every key that gives a command is in
// the doc's tables with that command, and the doc names no other key.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/keymap/key_command.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

// The name docs/keys.md gives a key: modifiers first ("Ctrl-Shift-S"),
// letters in capitals; none for a key that has no name there.
std::string key_name(const KeyEvent& key) {
    std::string name;
    if (key.modifiers & kControl) name += "Ctrl-";
    if (key.modifiers & kShift) name += "Shift-";
    if (key.modifiers & kAlt) name += "Alt-";
    if (key.modifiers & kSuper) name += "Super-";
    if (key.modifiers & kHyper) name += "Hyper-";
    if (key.modifiers & kMeta) name += "Meta-";
    switch (key.code) {
        case KeyCode::F: return name + "F" + std::to_string(key.function_key);
        case KeyCode::PageUp: return name + "PgUp";
        case KeyCode::PageDown: return name + "PgDn";
        case KeyCode::BackTab: return name + "BackTab";
        case KeyCode::Char:
            if (key.character == U' ') return name + "Space";
            if (key.character > U' ' && key.character < 0x7F)
                return name + static_cast<char>(std::toupper(static_cast<int>(key.character)));
            return name + "U+" + std::to_string(static_cast<std::uint32_t>(key.character));
        default: return name + std::string(key_code_name(key.code));
    }
}

// A command name as the doc writes it ("Columns/Table", "List Files") or
// as the table does ("ColumnsTable"), reduced to its letters.
std::string letters(std::string_view text) {
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(c));
    return out;
}

// Every key of the map that gives a command other than typing, by name.
std::map<std::string, std::set<std::string>> keys_of_the_map() {
    std::vector<KeyEvent> keys;
    for (KeyModifiers m = 0; m < 64; ++m) {
        for (const auto& code : kKeyCodeNames) {
            if (code.code == KeyCode::F) {
                for (std::uint8_t n = 1; n <= 35; ++n) keys.push_back(KeyEvent::function(n, m));
            } else if (code.code == KeyCode::Char) {
                for (char32_t c = 0; c < 0x3000; ++c) keys.push_back(KeyEvent::chr(c, m));
            } else {
                keys.push_back(KeyEvent::key(code.code, m));
            }
        }
    }
    std::map<std::string, std::set<std::string>> map;
    for (const KeyEvent& key : keys) {
        const CommandId id = key_command(key).id;
        if (id == CommandId::Unassigned || id == CommandId::InsertChar) continue;
        map[key_name(key)].insert(letters(command_name(id)));
    }
    return map;
}

// The keys of the doc's tables: each row's first cell holds one or more
// keys in backquotes, its second cell the command.
std::map<std::string, std::set<std::string>> keys_of_the_doc(const std::string& text) {
    std::map<std::string, std::set<std::string>> doc;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("| `")) continue;
        const std::size_t first_end = line.find('|', 1);
        const std::size_t second_end = line.find('|', first_end + 1);
        if (first_end == std::string::npos || second_end == std::string::npos) continue;
        const std::string keys = line.substr(1, first_end - 1);
        const std::string command = letters(line.substr(first_end + 1, second_end - first_end - 1));
        for (std::size_t open = keys.find('`'); open != std::string::npos; open = keys.find('`', open)) {
            const std::size_t close = keys.find('`', open + 1);
            if (close == std::string::npos) break;
            doc[keys.substr(open + 1, close - open - 1)].insert(command);
            open = close + 1;
        }
    }
    return doc;
}

TEST(KeysDoc, NamesEveryKeyOfTheMapAndNoOther) {
    std::ifstream in(std::string(VT_SOURCE_DIR) + "/docs/keys.md");
    ASSERT_TRUE(in) << "docs/keys.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = keys_of_the_doc(text.str());
    const auto map = keys_of_the_map();
    ASSERT_FALSE(map.empty());
    for (const auto& [key, commands] : map) {
        const auto found = doc.find(key);
        if (found == doc.end()) {
            ADD_FAILURE() << "docs/keys.md does not list " << key << " (" << *commands.begin() << ")";
        } else {
            EXPECT_EQ(found->second, commands) << "docs/keys.md gives " << key << " another command";
        }
    }
    for (const auto& [key, commands] : doc) {
        EXPECT_TRUE(map.contains(key)) << "docs/keys.md lists " << key << ", which the key map does not have";
    }
}

// The reading of the doc itself, so that the comparison above cannot pass
// by reading nothing.
TEST(KeysDoc, ReadsEveryKeyOfARow) {
    const auto doc = keys_of_the_doc(
        "| Key | Command | What it does |\n"
        "|---|---|---|\n"
        "| `Ctrl-Home`, `Ctrl-PgUp` | Top | To the top. |\n"
        "| `Alt-F7` | Columns/Table | The menu. |\n"
        "Prose naming `F12` is not a row.\n");
    const std::map<std::string, std::set<std::string>> expected{
        {"Ctrl-Home", {"top"}}, {"Ctrl-PgUp", {"top"}}, {"Alt-F7", {"columnstable"}}};
    EXPECT_EQ(doc, expected);
}

}  // namespace
}  // namespace vt
