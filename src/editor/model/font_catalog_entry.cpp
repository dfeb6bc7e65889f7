/*
 * Turns one JSON value into a catalogue entry, testing each type before reading it, so a reply of
 * the wrong shape gives no entry or an empty category instead of a thrown type error.
 */
#include "editor/model/font_catalog_entry.hpp"

#include <nlohmann/json.hpp>

namespace vt {

std::optional<FontCatalogEntry> font_catalog_entry(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto family = value.find("family");
    if (family == value.end() || !family->is_string()) return std::nullopt;
    FontCatalogEntry entry{family->get<std::string>(), {}};
    if (const auto category = value.find("category"); category != value.end() && category->is_string()) {
        entry.category = category->get<std::string>();
    }
    return entry;
}

}  // namespace vt
