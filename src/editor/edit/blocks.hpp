// Ranges of elements: copying a range into a clip, pasting a clip back,
// removing a range, deleting with an Undelete entry, and moving the marked
// block into the block buffer. A clip (the block buffer, an Undelete entry)
// is a Document holding the copied elements.
//
// A run (elements decoded from one stored record, sharing a run id and
// written back from their kept bytes) stays whole only while nothing cuts
// it: a copy keeps the kept bytes only of runs wholly inside it, a paste or
// removal that cuts a run dissolves it. Runs are contiguous (decoding makes
// them so, a paste gives its runs fresh ids, a cut dissolves), so whether a
// run reaches outside a range shows at the range's two neighbours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/model/document.hpp"

namespace vt {

struct EditorState;

// Copies of the elements [start, end) (clamped; an end before the start
// gives none), without the kept bytes and run ids of runs that reach
// outside; the source's initial codes; the modified flag set.
Document copy_elements(const Document& document, std::size_t start, std::size_t end);

// Inserts copies of the clip's elements at the index (clamped), dissolving a
// run cut there and giving the clip's runs fresh ids after the largest in
// the target; gives the count inserted.
std::size_t paste_clip(Document& target, std::size_t index, const Document& clip);

// Removes [start, end) (the end clamped), dissolving the runs of its first
// and last elements; nothing when start is not below end.
void remove_elements(Document& document, std::size_t start, std::size_t end);

// Whether an attribute is on at a position: the nearest attribute code for
// it before the position says; for the other-number form (16) the WP
// attribute number must match too. False at 0 and without one.
bool attribute_active_at(const Document& document, std::size_t position, std::uint8_t attribute,
                         std::uint8_t wp_attribute);

// The same three edits on the open document, noted in the change log.
std::size_t paste_into_open(EditorState& state, std::size_t index, const Document& clip);
void remove_from_open(EditorState& state, std::size_t start, std::size_t end);

// Deletes [start, end) from the open document into the Undelete list:
// merged into the newest entry when it continues the last deletion (before
// it for a deletion ending there, after it for one starting there), else as
// a new first entry (at most 3). The cursor and the deletion anchor go to
// start; the block and any mouse drag end.
void delete_range(EditorState& state, std::size_t start, std::size_t end);

// Copies the marked, non-empty block into the block buffer (appended to it,
// or replacing it), deleting it with `cut`; a plain copy or cut then waits
// for Enter to be placed. Nothing happens without such a block.
void block_to_buffer(EditorState& state, bool cut, bool append);

inline constexpr std::string_view kBlockBufferStatus = "Move cursor; Enter retrieves the block";
inline constexpr std::size_t kUndeleteEntries = 3;

}  // namespace vt
