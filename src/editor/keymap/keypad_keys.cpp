#include "editor/keymap/keypad_keys.hpp"

#include <array>

namespace vt {

namespace {

// The protocol's numbers of the keypad keys, from KP_0 on.
constexpr char32_t kKeypadFirst = 57399;

struct KeypadTwin {
    char32_t character;  // 0: the twin is `code`
    KeyCode code;
};

// KP_0 to KP_9, KP_DECIMAL, KP_DIVIDE, KP_MULTIPLY, KP_SUBTRACT, KP_ADD,
// KP_ENTER, KP_EQUAL, KP_SEPARATOR, KP_LEFT, KP_RIGHT, KP_UP, KP_DOWN,
// KP_PAGE_UP, KP_PAGE_DOWN, KP_HOME, KP_END, KP_INSERT, KP_DELETE.
constexpr std::array<KeypadTwin, 28> kKeypadTwins{{
    {U'0', KeyCode::Char}, {U'1', KeyCode::Char}, {U'2', KeyCode::Char}, {U'3', KeyCode::Char},  {U'4', KeyCode::Char},
    {U'5', KeyCode::Char}, {U'6', KeyCode::Char}, {U'7', KeyCode::Char}, {U'8', KeyCode::Char},  {U'9', KeyCode::Char},
    {U'.', KeyCode::Char}, {U'/', KeyCode::Char}, {U'*', KeyCode::Char}, {U'-', KeyCode::Char},  {U'+', KeyCode::Char},
    {0, KeyCode::Enter},   {U'=', KeyCode::Char}, {U',', KeyCode::Char}, {0, KeyCode::Left},     {0, KeyCode::Right},
    {0, KeyCode::Up},      {0, KeyCode::Down},    {0, KeyCode::PageUp},  {0, KeyCode::PageDown}, {0, KeyCode::Home},
    {0, KeyCode::End},     {0, KeyCode::Insert},  {0, KeyCode::Delete},
}};

}  // namespace

bool is_protocol_private_key(const KeyEvent& key) {
    return key.code == KeyCode::Char && key.character >= kProtocolKeysFirst && key.character <= kProtocolKeysLast;
}

KeyEvent keypad_twin(const KeyEvent& key) {
    if (key.code != KeyCode::Char || key.character < kKeypadFirst) return key;
    const std::size_t slot = key.character - kKeypadFirst;
    if (slot >= kKeypadTwins.size()) return key;
    KeyEvent twin = key;
    twin.code = kKeypadTwins[slot].code;
    twin.character = kKeypadTwins[slot].character;
    return twin;
}

}  // namespace vt
