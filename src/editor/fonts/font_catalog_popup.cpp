/*
 * Builds the text lines of the font catalogue popup from the dialog's state, changing nothing in
 * it. The list lines come from a window of entries that follows the selection, framed by the
 * search and page lines above and the message and key hints below.
 */
#include "editor/fonts/font_catalog_popup.hpp"

#include <fmt/format.h>

namespace vt {

std::vector<std::string> font_catalog_lines(std::span<const FontCatalogEntry> entries, std::size_t first,
                                            std::size_t count, std::size_t selected) {
    std::vector<std::string> lines;
    // Stops at the end of the entries or at the count, whichever comes first, so a start past the
    // end gives no lines.
    for (std::size_t i = first; i < entries.size() && lines.size() < count; ++i) {
        lines.push_back(fmt::format("{} {}  {}", i == selected ? ">" : " ", entries[i].family, entries[i].category));
    }
    return lines;
}

std::vector<std::string> font_catalog_popup_lines(const mode::FontCatalog& dialog) {
    std::vector<std::string> lines{
        fmt::format("Search: {}   (F2 runs search)", dialog.query),
        fmt::format("{} families \u00b7 page {}", dialog.total, dialog.offset / 40 + 1),
    };
    // Up to four entries stay above the selection: entry 7 selected starts the window at entry 3.
    // Near the end of the page the window simply gets shorter.
    const std::size_t first = dialog.selected > 4 ? dialog.selected - 4 : 0;
    for (std::string& line : font_catalog_lines(dialog.entries, first, kFontCatalogRows, dialog.selected)) {
        lines.push_back(std::move(line));
    }
    lines.emplace_back(dialog.message);
    lines.emplace_back("\u2191\u2193 Browse \u00b7 PgUp/PgDn Pages \u00b7 F1 Cancel");
    return lines;
}

}  // namespace vt
