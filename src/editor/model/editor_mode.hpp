// The editor's modes: the 17 variants, each with its payload, in their fixed
// order. Every key goes to the handler of the current variant, which gives
// the next mode. Dialog modes whose payload belongs to their own dialog
// carry it in their struct here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/files/save_record.hpp"
#include "document/formatting/format_code.hpp"
#include "document/model/document.hpp"
#include "editor/model/font_catalog_entry.hpp"
#include "editor/model/line_editor.hpp"
#include "editor/model/search_match.hpp"
#include "editor/model/spell_check_session.hpp"

namespace vt {

namespace mode {

struct Normal {
    friend bool operator==(const Normal&, const Normal&) = default;
};
struct Help {
    friend bool operator==(const Help&, const Help&) = default;
};
struct GraphicsMenu {
    std::uint8_t page = 0;  // 0 Graphics, 1 Equation, 2 Create Equation
    friend bool operator==(const GraphicsMenu&, const GraphicsMenu&) = default;
};
// The equation editor: the equation edited (none for a new one), its
// source, where a new one goes, the source cursor, and the palette.
struct EquationEditor {
    std::optional<std::size_t> target;
    std::u32string source;
    std::size_t insert_at = 0;
    std::size_t cursor = 0;  // 0 to source.size()
    std::uint8_t palette_choice = 0;
    bool palette_open = false;
    friend bool operator==(const EquationEditor&, const EquationEditor&) = default;
};
struct SaveAs {
    LineEditor name;
    // The name holds a file the save would go over: "Replace {name}? Y/N".
    bool asking_replace = false;
    // Save Copy: a copy under the name, never over a file, the document's
    // own name kept.
    bool copy = false;
    friend bool operator==(const SaveAs&, const SaveAs&) = default;
};
// The Exit question; while `left_out` is not empty, the question after a
// save that left this out of its file: save as WP, leave, or stay.
struct ExitPrompt {
    std::string left_out;
    friend bool operator==(const ExitPrompt&, const ExitPrompt&) = default;
};
// The Print menu; while `replaces` is not empty, the question whether an
// export of LaTeX and/or PDF may replace those files already there.
struct PrintMenu {
    std::vector<std::filesystem::path> replaces;
    bool latex = false;
    bool pdf = false;
    friend bool operator==(const PrintMenu&, const PrintMenu&) = default;
};
struct PrintPreview {
    friend bool operator==(const PrintPreview&, const PrintPreview&) = default;
};
// Search and replace: the two texts typed (one cursor for both), the
// occurrence asked about, the range still to search, the count replaced,
// and the stage: 0 the search text, 1 whether to confirm each replacement,
// 2 the replacement, 3 whether to replace the pending occurrence.
struct Search {
    Document pattern;
    Document replacement;
    std::optional<SearchMatch> pending;
    std::size_t cursor = 0;
    std::size_t range_start = 0;
    std::size_t range_end = 0;
    std::size_t replaced = 0;
    bool backward = false;
    bool confirm = false;
    bool replace = false;
    std::uint8_t stage = 0;
    friend bool operator==(const Search&, const Search&) = default;
};
using SpellCheck = SpellCheckSession;
struct ListFiles {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> entries;
    std::size_t selected = 0;
    friend bool operator==(const ListFiles&, const ListFiles&) = default;
};
struct ValuePrompt {
    LineEditor input;
    std::uint8_t kind = 0;
    std::uint32_t parameter = 0;
    friend bool operator==(const ValuePrompt&, const ValuePrompt&) = default;
};
struct Menu {
    std::uint8_t kind = 0;
    std::uint8_t detail = 0;
    friend bool operator==(const Menu&, const Menu&) = default;
};
struct Undelete {
    std::size_t index = 0;
    friend bool operator==(const Undelete&, const Undelete&) = default;
};
struct Recovery {
    // The snapshot offered; empty when only an interrupted save is asked
    // about.
    std::filesystem::path snapshot;
    // When it was taken, and, where the document was written after that,
    // when the document was (empty otherwise).
    std::string snapshot_taken;
    std::string document_written;
    // Asked about first: a save that was writing over the document's own
    // bytes ended midway, and the version before it is in its backup.
    std::optional<InterruptedSave> interrupted;
    // Why the document itself could not be opened (it is held blank until
    // the restore); empty when it was.
    std::string unopened;
    friend bool operator==(const Recovery&, const Recovery&) = default;
};
struct BaseFontList {
    std::vector<FormatCode> entries;
    std::size_t selected = 0;
    friend bool operator==(const BaseFontList&, const BaseFontList&) = default;
};
// The online font catalogue: the query typed (at most 120 bytes), one page
// of families from `offset` (a multiple of 40), the dialog's own message
// and the number of families the service matched.
struct FontCatalog {
    std::string query;
    std::vector<FontCatalogEntry> entries;
    std::string message;
    std::uint32_t offset = 0;
    std::size_t selected = 0;
    std::uint32_t total = 0;
    friend bool operator==(const FontCatalog&, const FontCatalog&) = default;
};

}  // namespace mode

using EditorMode =
    std::variant<mode::Normal, mode::Help, mode::GraphicsMenu, mode::EquationEditor, mode::SaveAs, mode::ExitPrompt,
                 mode::PrintMenu, mode::PrintPreview, mode::Search, mode::SpellCheck, mode::ListFiles,
                 mode::ValuePrompt, mode::Menu, mode::Undelete, mode::Recovery, mode::BaseFontList, mode::FontCatalog>;

static_assert(std::variant_size_v<EditorMode> == 17);

// The variants' names, in their order.
inline constexpr std::array<std::string_view, 17> kEditorModeNames{
    "Normal",    "Help",         "GraphicsMenu", "EquationEditor", "SaveAs",     "ExitPrompt",
    "PrintMenu", "PrintPreview", "Search",       "SpellCheck",     "ListFiles",  "ValuePrompt",
    "Menu",      "Undelete",     "Recovery",     "BaseFontList",   "FontCatalog"};

inline std::string_view editor_mode_name(const EditorMode& mode) { return kEditorModeNames[mode.index()]; }
inline bool is_normal(const EditorMode& mode) { return std::holds_alternative<mode::Normal>(mode); }

}  // namespace vt
