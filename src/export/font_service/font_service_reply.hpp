// The one message a font-service request ends with: the JSON value the
// script printed (a search or an install result) or why there is none.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "export/font_service/font_service_error.hpp"

namespace vt {

// A search result holds "total", "offset" and "fonts" (objects with "family"
// and "category"); an install result "family" and "path".
using FontServiceReply = std::expected<nlohmann::json, FontServiceError>;

// The deepest nesting of arrays and objects accepted in a reply. The
// script's replies nest three deep; the JSON value's copy, comparison and
// printing recurse once per level, so a deeper reply is refused.
inline constexpr std::size_t kMaxReplyNesting = 64;

// Reads the script's standard output: exactly one JSON value, followed by
// nothing but spaces, tabs, carriage returns and line feeds and nested at
// most kMaxReplyNesting deep, else the invalid-response error. An object
// whose "error" member is a text is the script's error with that text; any
// other value is the reply.
FontServiceReply font_service_reply(std::span<const std::uint8_t> output);

}  // namespace vt
