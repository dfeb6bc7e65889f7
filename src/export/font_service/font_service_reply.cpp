#include "export/font_service/font_service_reply.hpp"

#include <algorithm>

namespace vt {

namespace {

// The deepest nesting of brackets and braces outside strings. Unbalanced
// text is left to the parser to refuse.
std::size_t nesting_depth(std::span<const std::uint8_t> text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (const std::uint8_t byte : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (byte == '\\') {
                escaped = true;
            } else if (byte == '"') {
                in_string = false;
            }
        } else if (byte == '"') {
            in_string = true;
        } else if (byte == '[' || byte == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((byte == ']' || byte == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

FontServiceReply font_service_reply(std::span<const std::uint8_t> output) {
    // No JSON text holds a NUL byte, and the parser would take one for the
    // end of its input and ignore what follows.
    if (std::find(output.begin(), output.end(), 0) != output.end() || nesting_depth(output) > kMaxReplyNesting)
        return std::unexpected(FontServiceError::invalid_response());
    nlohmann::json value = nlohmann::json::parse(output.begin(), output.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::unexpected(FontServiceError::invalid_response());
    if (value.is_object()) {
        const auto error = value.find("error");
        if (error != value.end() && error->is_string()) {
            return std::unexpected(FontServiceError::script(error->get<std::string>()));
        }
    }
    return value;
}

}  // namespace vt
