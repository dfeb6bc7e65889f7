// What a key asks of the editor: one of 52 fixed command numbers, or 52 for
// a key without a command. The numbers never change: the command table below
// is indexed by them (checked at compile time), and each of its rows says
// whether the command takes an undo step and keeps the goal column.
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

// Whether the command, run in the text, takes an undo step: the document as
// it was before the key is kept when the key changes it.
enum class Undo : bool { None, Step };
// Whether the column a vertical move aims at is kept for the next command.
enum class Goal : bool { Reset, Kept };

// A command's row: its number, name, and how the dispatcher treats it.
struct CommandRow {
    CommandId id;
    std::string_view name;
    Undo undo;
    Goal goal;
};

namespace command_rows {
using C = CommandId;
inline constexpr std::array<CommandRow, kCommandCount> kCommandRows{{
    {C::Cancel, "Cancel", Undo::None, Goal::Reset},
    {C::Search, "Search", Undo::None, Goal::Reset},
    {C::Replace, "Replace", Undo::None, Goal::Reset},
    {C::Spell, "Spell", Undo::None, Goal::Reset},
    {C::Help, "Help", Undo::None, Goal::Reset},
    {C::Layout, "Layout", Undo::None, Goal::Reset},
    {C::Indent, "Indent", Undo::Step, Goal::Reset},
    {C::ListFiles, "ListFiles", Undo::None, Goal::Reset},
    {C::Bold, "Bold", Undo::Step, Goal::Reset},
    {C::Exit, "Exit", Undo::None, Goal::Reset},
    {C::Underline, "Underline", Undo::Step, Goal::Reset},
    {C::EndField, "EndField", Undo::None, Goal::Reset},
    {C::Save, "Save", Undo::None, Goal::Reset},
    {C::SaveCopy, "SaveCopy", Undo::None, Goal::Reset},
    {C::RevealCodes, "RevealCodes", Undo::None, Goal::Reset},
    {C::Block, "Block", Undo::None, Goal::Reset},
    {C::Graphics, "Graphics", Undo::None, Goal::Reset},
    {C::Print, "Print", Undo::None, Goal::Reset},
    {C::Format, "Format", Undo::None, Goal::Reset},
    {C::Font, "Font", Undo::None, Goal::Reset},
    {C::Notes, "Notes", Undo::None, Goal::Reset},
    {C::ColumnsTable, "ColumnsTable", Undo::None, Goal::Reset},
    {C::Compose, "Compose", Undo::None, Goal::Reset},
    {C::Move, "Move", Undo::None, Goal::Reset},
    {C::Copy, "Copy", Undo::None, Goal::Reset},
    {C::Cut, "Cut", Undo::Step, Goal::Reset},
    {C::Paste, "Paste", Undo::Step, Goal::Reset},
    {C::Retrieve, "Retrieve", Undo::None, Goal::Reset},
    {C::Undo, "Undo", Undo::Step, Goal::Reset},
    {C::Redo, "Redo", Undo::Step, Goal::Reset},
    {C::Typeover, "Typeover", Undo::None, Goal::Reset},
    {C::Center, "Center", Undo::Step, Goal::Reset},
    {C::FlushRight, "FlushRight", Undo::Step, Goal::Reset},
    {C::Left, "Left", Undo::None, Goal::Reset},
    {C::Right, "Right", Undo::None, Goal::Reset},
    {C::Up, "Up", Undo::None, Goal::Kept},
    {C::Down, "Down", Undo::None, Goal::Kept},
    {C::PageUp, "PageUp", Undo::None, Goal::Kept},
    {C::PageDown, "PageDown", Undo::None, Goal::Kept},
    {C::Home, "Home", Undo::None, Goal::Reset},
    {C::End, "End", Undo::None, Goal::Reset},
    {C::WordLeft, "WordLeft", Undo::None, Goal::Reset},
    {C::WordRight, "WordRight", Undo::None, Goal::Reset},
    {C::Top, "Top", Undo::None, Goal::Reset},
    {C::DeleteWord, "DeleteWord", Undo::Step, Goal::Reset},
    {C::DeleteToLineEnd, "DeleteToLineEnd", Undo::Step, Goal::Reset},
    {C::Backspace, "Backspace", Undo::Step, Goal::Reset},
    {C::Delete, "Delete", Undo::Step, Goal::Reset},
    {C::Enter, "Enter", Undo::Step, Goal::Reset},
    {C::Tab, "Tab", Undo::Step, Goal::Reset},
    {C::HardPage, "HardPage", Undo::Step, Goal::Reset},
    {C::InsertChar, "InsertChar", Undo::Step, Goal::Reset},
    {C::Unassigned, "Unassigned", Undo::None, Goal::Reset},
}};
}  // namespace command_rows
using command_rows::kCommandRows;

constexpr bool command_rows_in_order() {
    for (std::size_t i = 0; i < kCommandRows.size(); ++i) {
        if (static_cast<std::size_t>(kCommandRows[i].id) != i) return false;
    }
    return true;
}
static_assert(command_rows_in_order());

constexpr const CommandRow& command_row(CommandId id) { return kCommandRows[static_cast<std::size_t>(id)]; }
constexpr std::string_view command_name(CommandId id) { return command_row(id).name; }
constexpr bool command_takes_undo_step(CommandId id) { return command_row(id).undo == Undo::Step; }
constexpr bool command_keeps_goal_column(CommandId id) { return command_row(id).goal == Goal::Kept; }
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
