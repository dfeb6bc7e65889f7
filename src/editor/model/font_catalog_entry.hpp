// One family of the online font catalogue as the catalogue dialog lists it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vt {

struct FontCatalogEntry {
    std::string family;
    std::string category;
    friend bool operator==(const FontCatalogEntry&, const FontCatalogEntry&) = default;
};

// The entry of one object of a catalogue reply: none without a text
// "family"; a "category" that is not a text counts as empty.
std::optional<FontCatalogEntry> font_catalog_entry(const nlohmann::json& value);

}  // namespace vt
