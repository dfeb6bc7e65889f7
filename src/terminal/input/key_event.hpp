// The program's own key and mouse events, as the input parser gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

enum class KeyCode : std::uint8_t {
    Backspace,
    Enter,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Tab,
    BackTab,
    Delete,
    Insert,
    F,     // numbered by KeyEvent::function_key
    Char,  // with KeyEvent::character
    Esc,
};

struct KeyCodeName {
    KeyCode code;
    std::string_view name;
};

inline constexpr std::array<KeyCodeName, 17> kKeyCodeNames{{
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Enter, "Enter"},
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::BackTab, "BackTab"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::F, "F"},
    {KeyCode::Char, "Char"},
    {KeyCode::Esc, "Esc"},
}};

std::string_view key_code_name(KeyCode code);

// The modifier bit set; the program's own bits, not the wire's.
using KeyModifiers = std::uint8_t;
inline constexpr KeyModifiers kShift = 1;
inline constexpr KeyModifiers kControl = 2;
inline constexpr KeyModifiers kAlt = 4;
inline constexpr KeyModifiers kSuper = 8;
inline constexpr KeyModifiers kHyper = 16;
inline constexpr KeyModifiers kMeta = 32;

enum class KeyEventKind : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
    KeyCode code = KeyCode::Char;
    std::uint8_t function_key = 0;  // 1 to 35 when code is F
    char32_t character = 0;         // when code is Char
    KeyModifiers modifiers = 0;
    KeyEventKind kind = KeyEventKind::Press;

    static KeyEvent key(KeyCode code, KeyModifiers modifiers = 0) { return {code, 0, 0, modifiers}; }
    static KeyEvent function(std::uint8_t number, KeyModifiers modifiers = 0) {
        return {KeyCode::F, number, 0, modifiers};
    }
    static KeyEvent chr(char32_t c, KeyModifiers modifiers = 0) { return {KeyCode::Char, 0, c, modifiers}; }

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseEventKind : std::uint8_t { Down, Up, Drag, Moved, ScrollDown, ScrollUp, ScrollLeft, ScrollRight };
enum class MouseButton : std::uint8_t { Left, Right, Middle };

// Names in the order of the values.
inline constexpr std::array<std::string_view, 8> kMouseEventKindNames{
    "Down", "Up", "Drag", "Moved", "ScrollDown", "ScrollUp", "ScrollLeft", "ScrollRight"};
inline constexpr std::array<std::string_view, 3> kMouseButtonNames{"Left", "Right", "Middle"};

struct MouseEvent {
    MouseEventKind kind = MouseEventKind::Down;
    MouseButton button = MouseButton::Left;  // for Down, Up and Drag
    std::uint16_t column = 0;                // 0-based
    std::uint16_t row = 0;                   // 0-based
    KeyModifiers modifiers = 0;              // kShift, kAlt and kControl only

    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// Short readable forms for diagnostics and tests: "Ctrl+Alt+Char 'a'",
// "F5", "Up (release)"; "Down Left at 0,0".
std::string describe_key(const KeyEvent& key);
std::string describe_mouse(const MouseEvent& mouse);

}  // namespace vt
