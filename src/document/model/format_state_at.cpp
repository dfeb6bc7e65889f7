#include "document/model/format_state_at.hpp"

#include <algorithm>

namespace vt {

FormatState format_state_at(const Document& document, std::size_t index) {
    FormatState state;
    for (const FormatCode& code : document.initial_codes) apply_format_code(state, code);
    const std::size_t end = std::min(index, document.elements.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (const auto* format = std::get_if<element_kind::Format>(&document.elements[i].kind)) {
            apply_format_code(state, *format->code);
        }
    }
    return state;
}

}  // namespace vt
