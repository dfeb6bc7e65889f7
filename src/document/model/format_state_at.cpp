#include "document/model/format_state_at.hpp"

#include <algorithm>

namespace vt {

FormatState format_state_at(const Document& document, std::size_t index) {
    FormatState state;
    for (const FormatCode& code : document.initial_codes) apply_format_code(state, code);
    // Format codes that change the state are never part of a plain stretch
    // (the tab codes of built text change none): only stored elements are
    // looked at.
    const std::size_t end = std::min(index, document.elements.size());
    document.elements.for_each_stored([&](std::size_t i, const Element& element) {
        if (i >= end) return false;
        if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
            apply_format_code(state, *format->code);
        }
        return true;
    });
    return state;
}

}  // namespace vt
