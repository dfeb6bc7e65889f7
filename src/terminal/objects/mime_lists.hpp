// Lists of MIME types and of dropped URIs as the clipboard and drop
// protocols carry them.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The entries of a text/uri-list: its lines (split at line feeds, one
// carriage return before each line feed dropped) that are neither empty nor
// begin with "#", as they stand: nothing trimmed, nothing decoded. At most
// `max_entries` are taken.
std::vector<std::string> parse_uri_list(std::string_view text,
                                        std::size_t max_entries = std::numeric_limits<std::size_t>::max());

// The first offered type, in the offered order, that is among the
// supported ones (texts compared exactly); none when no offered type is.
std::optional<std::string> first_supported_mime(std::span<const std::string> offered,
                                                std::span<const std::string_view> supported);

struct OfferedMime {
    std::string type;
    std::size_t position;  // 0-based, in the offered list
};

// The first word of `wanted`, in the wanted order, that is among the words
// of `offered`, with its place among them. Words are separated by ASCII
// white space (tab, line feed, form feed, carriage return, space). The
// offered text is walked, never split into a list, so a long offer costs no
// memory.
std::optional<OfferedMime> find_supported_mime_word(std::string_view wanted, std::string_view offered);

// The next word of `rest`, which is moved past it; none when only white
// space is left.
std::optional<std::string_view> next_ascii_word(std::string_view& rest);

}  // namespace vt
