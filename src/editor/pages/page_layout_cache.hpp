// The page layout of the open document kept in the editor's state: the
// generation and revision it was made for, the format the document starts
// with, and the log of what its updates changed for the Literal screen
// layout (each edit widened to the wrap points it moved).
#pragma once

#include <cstdint>
#include <optional>

#include "document/formatting/format_state.hpp"
#include "editor/model/change_log.hpp"
#include "editor/pages/incremental_pagination.hpp"

namespace vt {

struct PageLayoutCache {
    struct Key {
        std::uint64_t generation = 0;
        std::uint64_t revision = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> key;
    FormatState initial_format;
    IncrementalPagination pagination;
    ChangeLog wrap_changes;
    // Advanced whenever the layout is made afresh: a Literal screen layout
    // made from an older one is laid out again whole.
    std::uint64_t version = 0;
};

}  // namespace vt
