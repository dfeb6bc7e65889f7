/*
 * Gives the Reveal Codes label for an attribute in the program's own numbering, not WP's: 7 is
 * "Italics", and 16 or more is "Attribute".
 */
#include "document/model/text_attribute.hpp"

namespace vt {

std::string_view text_attribute_name(std::uint8_t attribute) {
    static constexpr std::array<std::string_view, 16> kNames = {
        "Extra Large",      "Very Large", "Large",     "Small",     "Fine",    "Superscript", "Subscript", "Italics",
        "Double Underline", "Bold",       "Strikeout", "Underline", "Outline", "Shadow",      "Redline",   "Small Caps",
    };
    return attribute < kNames.size() ? kNames[attribute] : "Attribute";
}

}  // namespace vt
