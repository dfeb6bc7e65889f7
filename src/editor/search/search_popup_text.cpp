/*
 * Turns the state of a search into the popup's title and text line, both chosen by its stage,
 * without changing it.
 */
#include "editor/search/search_popup_text.hpp"

#include "document/model/reveal_labels.hpp"

namespace vt {

std::string search_popup_title(const mode::Search& search) {
    switch (search.stage) {
        case 1: return "Replace: confirm each replacement? Y/N";
        case 2: return "Replace with";
        case 3: return "Replace this occurrence? Y/N/A (all)";
        default: return search.backward ? "Backward Search" : "Forward Search";
    }
}

std::string search_popup_text_line(const mode::Search& search) {
    const ElementStore& elements = search.stage == 2 ? search.replacement.elements : search.pattern.elements;
    std::string line;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i == search.cursor) line += "\u258C";
        line += inline_element_text(elements[i], true);
    }
    // The loop marks only places in front of an element, so a cursor at the end is marked here; an
    // empty field shows the mark alone.
    if (search.cursor >= elements.size()) line += "\u258C";
    return line;
}

}  // namespace vt
