/*
 * Turns an attribute on or off by inserting on and off codes into the open document. The toggle
 * takes one of three paths: around a marked block, off at the cursor, or a new pair at the cursor.
 * What attribute_active_at finds before the position decides between them, and the status line is
 * set last from the outcome.
 */
#include "editor/edit/attribute_toggle.hpp"

#include <algorithm>

#include "document/model/text_attribute.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"

namespace vt {

namespace {

// Picks the attributes whose effect depends on text sizing, for the status note.
bool sized_attribute(std::uint8_t attribute) {
    return attribute <= static_cast<std::uint8_t>(TextAttribute::Fine) ||
           attribute == static_cast<std::uint8_t>(TextAttribute::SmallCaps);
}

// The WP attribute number written for an attribute of the program's order.
std::uint8_t wp_number_of(std::uint8_t attribute, std::uint8_t wp_attribute) {
    if (attribute >= kWpAttributeCount) return wp_attribute;
    return kTextAttributes[attribute].wp_number;
}

// The WP number is compared only from 16 up, where several attributes share one program number.
bool is_off_code_for(const Element& element, std::uint8_t attribute, std::uint8_t wp_attribute) {
    const auto* code = std::get_if<element_kind::Attribute>(&element.kind);
    return code != nullptr && !code->on && code->attribute == attribute &&
           (attribute < 16 || code->wp_attribute == wp_attribute);
}

}  // namespace

void toggle_attribute(EditorState& state, std::uint8_t attribute, std::uint8_t wp_attribute) {
    const std::uint8_t wp = wp_number_of(attribute, wp_attribute);
    const auto code = [&](bool on) { return ElementKind(element_kind::Attribute{on, attribute, wp}); };
    const Document& document = open_document(state);
    bool switched_on = false;
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        const std::size_t low = std::min(*state.block_anchor, state.cursor);
        const std::size_t high = std::max(*state.block_anchor, state.cursor);
        // Read before anything is inserted, because the on code at the block's start would change
        // the answer.
        const bool before_end = attribute_active_at(document, high, attribute, wp);
        // The higher place goes first so that low stays valid. For a block from 3 to 7, the end
        // code goes in at 7, the on code at 3, and the cursor to 9, just past both.
        edit_insert_element(state, high, code(before_end));
        edit_insert_element(state, low, code(true));
        state.block_anchor.reset();
        state.cursor = high + 2;
        switched_on = true;
    } else if (state.cursor > 0 && attribute_active_at(document, state.cursor, attribute, wp)) {
        const ElementStore& elements = document.elements;
        // Stepping over an existing off code avoids inserting a second one beside it.
        if (state.cursor < elements.size() && is_off_code_for(elements[state.cursor], attribute, wp)) {
            ++state.cursor;
        } else {
            edit_insert_element(state, state.cursor, code(false));
            ++state.cursor;
        }
    } else {
        // Both go in at the same index, so the on code, inserted second, ends up before the off
        // code; the cursor then moves between them.
        edit_insert_element(state, state.cursor, code(false));
        edit_insert_element(state, state.cursor, code(true));
        ++state.cursor;
        switched_on = true;
    }
    state.status = std::string(text_attribute_name(attribute)) + (switched_on ? " on" : " off");
    if (switched_on && !state.terminal.text_sizing_active && sized_attribute(attribute)) {
        state.status += kSizeWithoutSizedText;
    }
}

}  // namespace vt
