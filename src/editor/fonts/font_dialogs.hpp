// The keys of the Base Font list and of the online font catalogue, and the
// openers of both.
#pragma once

#include <cstddef>
#include <optional>

#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

inline constexpr std::size_t kFontQueryLimit = 120;
inline constexpr std::uint32_t kFontCatalogPage = 40;
inline constexpr std::string_view kFontDownloading = "Downloading font and license; preview opens when ready\u2026";

// The Base Font list of the fonts known at the cursor (`base_font_list`),
// with the selection given, limited to the list (0 when none is given).
EditorMode open_base_font_list(EditorState& state, std::optional<std::size_t> selection);

// The catalogue dialog on an empty query, with its first search started.
EditorMode open_font_catalog(EditorState& state);

// Forgets what stops the font sample from being asked for again: failed
// sample renders and the kitty transport's error.
void forget_font_sample_errors(EditorState& state);

EditorMode base_font_list_key(EditorState& state, const KeyEvent& key, mode::BaseFontList list);
EditorMode font_catalog_key(EditorState& state, const KeyEvent& key, mode::FontCatalog dialog);

}  // namespace vt
