// The popup of the online font catalogue: the query, the count and page,
// ten families around the selection, the dialog's message and the keys.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/editor_mode.hpp"

namespace vt {

inline constexpr std::string_view kFontCatalogTitle = "Google Fonts \u2014 cartridge library";
inline constexpr std::size_t kFontCatalogRows = 10;

// "{marker} {family}  {category}" for at most `count` entries from `first`,
// ">" marking the selected one.
std::vector<std::string> font_catalog_lines(std::span<const FontCatalogEntry> entries, std::size_t first,
                                            std::size_t count, std::size_t selected);

// Every line of the popup, in order.
std::vector<std::string> font_catalog_popup_lines(const mode::FontCatalog& dialog);

}  // namespace vt
