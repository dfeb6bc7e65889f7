// One recorded edit of the undo history: the stretch of elements an edit
// replaced, what it put in its place, and the caller's cursor state on
// either side of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "document/model/document.hpp"

namespace vt {

// The editor's cursor state around an edit: its block anchor and its cursor
// position. The history stores it and hands it back without looking at it.
struct CursorState {
    std::optional<std::uint32_t> anchor;
    std::uint32_t cursor = 0;

    friend bool operator==(const CursorState&, const CursorState&) = default;
};

// The stretches are stores: they share the plain stretches of the document
// they came from, so recording, undoing and redoing a long paste or cut
// copies no elements.
struct Change {
    CursorState before;
    CursorState after;
    ElementStore removed;         // what the edit took out, in order
    ElementStore inserted;        // what it put in their place, in order
    std::uint32_t position = 0;  // where `removed` stood and `inserted` now stands
    // The numbers of the document's states on either side of the change
    // (see `History`).
    std::uint64_t state_before = 0;
    std::uint64_t state_after = 0;
};

// Every element counts for this many bytes besides its kept bytes and its
// label: a fixed estimate of what one held element costs.
inline constexpr std::uint32_t kChangeBytesPerElement = 76;

// The memory a change is taken to hold: for every removed and inserted
// element, the fixed cost per element, the length of its kept bytes and the
// length of its Reveal Codes label. Saturates at the largest 32-bit value.
std::uint32_t change_size(std::span<const Element> removed, std::span<const Element> inserted);

// The same for two stores: a plain stretch costs what its elements would.
std::uint32_t stored_change_size(const ElementStore& removed, const ElementStore& inserted);

inline std::uint32_t change_size(const Change& change) {
    return stored_change_size(change.removed, change.inserted);
}

}  // namespace vt
