// What a key asks of the editor: one of 52 fixed command numbers, or 52 for
// a key without a command. The numbers never change: kCommandNames below is
// indexed by them (checked at compile time), and the dispatcher
// (commands/dispatch_key.cpp) tests a range of them for the undo step.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vt {

enum class CommandId : std::uint8_t {
    Cancel = 0,
    Search = 1,
    Replace = 2,
    Spell = 3,
    Help = 4,
    Layout = 5,
    Indent = 6,
    ListFiles = 7,
    Bold = 8,
    Exit = 9,
    Underline = 10,
    EndField = 11,
    Save = 12,
    SaveCopy = 13,
    RevealCodes = 14,
    Block = 15,
    Graphics = 16,
    Print = 17,
    Format = 18,
    Font = 19,
    Notes = 20,
    ColumnsTable = 21,
    Compose = 22,
    Move = 23,
    Copy = 24,
    Cut = 25,
    Paste = 26,
    Retrieve = 27,
    Undo = 28,
    Redo = 29,
    Typeover = 30,
    Center = 31,
    FlushRight = 32,
    Left = 33,
    Right = 34,
    Up = 35,
    Down = 36,
    PageUp = 37,
    PageDown = 38,
    Home = 39,
    End = 40,
    WordLeft = 41,
    WordRight = 42,
    Top = 43,
    DeleteWord = 44,
    DeleteToLineEnd = 45,
    Backspace = 46,
    Delete = 47,
    Enter = 48,
    Tab = 49,
    HardPage = 50,
    InsertChar = 51,
    Unassigned = 52,
};

inline constexpr std::size_t kCommandCount = 53;

struct CommandName {
    CommandId id;
    std::string_view name;
};

inline constexpr std::array<CommandName, kCommandCount> kCommandNames{{
    {CommandId::Cancel, "Cancel"},
    {CommandId::Search, "Search"},
    {CommandId::Replace, "Replace"},
    {CommandId::Spell, "Spell"},
    {CommandId::Help, "Help"},
    {CommandId::Layout, "Layout"},
    {CommandId::Indent, "Indent"},
    {CommandId::ListFiles, "ListFiles"},
    {CommandId::Bold, "Bold"},
    {CommandId::Exit, "Exit"},
    {CommandId::Underline, "Underline"},
    {CommandId::EndField, "EndField"},
    {CommandId::Save, "Save"},
    {CommandId::SaveCopy, "SaveCopy"},
    {CommandId::RevealCodes, "RevealCodes"},
    {CommandId::Block, "Block"},
    {CommandId::Graphics, "Graphics"},
    {CommandId::Print, "Print"},
    {CommandId::Format, "Format"},
    {CommandId::Font, "Font"},
    {CommandId::Notes, "Notes"},
    {CommandId::ColumnsTable, "ColumnsTable"},
    {CommandId::Compose, "Compose"},
    {CommandId::Move, "Move"},
    {CommandId::Copy, "Copy"},
    {CommandId::Cut, "Cut"},
    {CommandId::Paste, "Paste"},
    {CommandId::Retrieve, "Retrieve"},
    {CommandId::Undo, "Undo"},
    {CommandId::Redo, "Redo"},
    {CommandId::Typeover, "Typeover"},
    {CommandId::Center, "Center"},
    {CommandId::FlushRight, "FlushRight"},
    {CommandId::Left, "Left"},
    {CommandId::Right, "Right"},
    {CommandId::Up, "Up"},
    {CommandId::Down, "Down"},
    {CommandId::PageUp, "PageUp"},
    {CommandId::PageDown, "PageDown"},
    {CommandId::Home, "Home"},
    {CommandId::End, "End"},
    {CommandId::WordLeft, "WordLeft"},
    {CommandId::WordRight, "WordRight"},
    {CommandId::Top, "Top"},
    {CommandId::DeleteWord, "DeleteWord"},
    {CommandId::DeleteToLineEnd, "DeleteToLineEnd"},
    {CommandId::Backspace, "Backspace"},
    {CommandId::Delete, "Delete"},
    {CommandId::Enter, "Enter"},
    {CommandId::Tab, "Tab"},
    {CommandId::HardPage, "HardPage"},
    {CommandId::InsertChar, "InsertChar"},
    {CommandId::Unassigned, "Unassigned"},
}};

constexpr bool command_names_in_order() {
    for (std::size_t i = 0; i < kCommandNames.size(); ++i) {
        if (static_cast<std::size_t>(kCommandNames[i].id) != i) return false;
    }
    return true;
}
static_assert(command_names_in_order());

constexpr std::string_view command_name(CommandId id) { return kCommandNames[static_cast<std::size_t>(id)].name; }
constexpr std::uint8_t command_number(CommandId id) { return static_cast<std::uint8_t>(id); }

// A command with its payload: `backward` for Search (Shift-F2 only),
// `both_margins` for Indent (Shift-F4 only), the typed character for
// InsertChar.
struct EditorCommand {
    CommandId id = CommandId::Unassigned;
    bool backward = false;
    bool both_margins = false;
    char32_t character = 0;

    static constexpr EditorCommand of(CommandId id) { return {id, false, false, 0}; }
    static constexpr EditorCommand insert(char32_t c) { return {CommandId::InsertChar, false, false, c}; }

    friend bool operator==(const EditorCommand&, const EditorCommand&) = default;
};

}  // namespace vt
