/*
 * Copies, pastes and removes stretches of elements while keeping stored runs either whole or
 * dissolved. The document-level functions do the work; paste_into_open and remove_from_open wrap
 * them in logged_edit for the open document. delete_range and block_to_buffer build on these,
 * copying the range before removing it. They also update the cursor, anchors and lists in the
 * editor state that later commands read.
 */
#include "editor/edit/blocks.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/model/edits.hpp"
#include "editor/core/document_edits.hpp"

namespace vt {

namespace {

// Gives none both past the end and for an element outside any run, so callers can ask about a
// neighbour that may not exist.
std::optional<std::uint32_t> run_at(const ElementStore& elements, std::size_t index) {
    if (index >= elements.size()) return std::nullopt;
    return elements[index].run_group;
}

// The id and the kept bytes go together, since the bytes describe the run as a whole.
void strip_run(Element& element) {
    element.run_group.reset();
    element.source_bytes = SourceBytes();
}

}  // namespace

Document copy_elements(const Document& document, std::size_t start, std::size_t end) {
    const std::size_t count = document.elements.size();
    start = std::min(start, count);
    end = std::min(end, count);
    Document clip;
    clip.initial_codes = document.initial_codes;
    clip.modified = true;
    if (end <= start) return clip;
    // The copy shares the plain stretches; only run members (always stored
    // elements) that reach outside are changed.
    clip.elements = document.elements.slice(start, end);
    // A run crosses an edge only if the neighbour just outside shares its id. If elements 4 to 6
    // are run 7 and the copy starts at 5, element 4 reveals it and the copies of 5 and 6 are
    // stripped.
    const std::optional<std::uint32_t> before = start > 0 ? run_at(document.elements, start - 1) : std::nullopt;
    const std::optional<std::uint32_t> after = run_at(document.elements, end);
    if (!before && !after) return clip;
    std::vector<std::size_t> outside;
    clip.elements.for_each_stored([&](std::size_t index, const Element& element) {
        if (element.run_group && (element.run_group == before || element.run_group == after)) outside.push_back(index);
        return true;
    });
    // Done after the walk, so the store isn't changed while it is being visited.
    for (const std::size_t index : outside) strip_run(clip.elements.modify(index));
    return clip;
}

std::size_t paste_clip(Document& target, std::size_t index, const Document& clip) {
    const std::size_t at = std::min(index, target.elements.size());
    detach_run_at(target.elements, at);
    if (clip.elements.empty()) return 0;
    // The pasted elements share the clip's plain stretches; only run members
    // (always stored elements) are changed, to fresh ids.
    ElementStore copies = clip.elements;
    std::vector<std::size_t> members;
    copies.for_each_stored([&](std::size_t i, const Element& element) {
        if (element.run_group) members.push_back(i);
        return true;
    });
    if (!members.empty()) {
        // Finding the largest id reads the whole target: only a clip with
        // runs needs it.
        const std::optional<std::uint32_t> largest = target.elements.largest_run_group();
        // With 9 as the target's largest id, clip runs 2 and 5 become 10 and 11 in the order met.
        // A target without runs starts at 0.
        std::uint32_t next = largest ? *largest + 1 : 0;
        std::unordered_map<std::uint32_t, std::uint32_t> fresh;
        for (const std::size_t i : members) {
            Element& element = copies.modify(i);
            // The map gives all members of one run the same new id, and next advances only for a
            // run not met before.
            auto [it, added] = fresh.try_emplace(*element.run_group, next);
            if (added) ++next;
            element.run_group = it->second;
        }
    }
    const std::size_t count = copies.size();
    target.elements.insert(at, copies);
    target.modified = true;
    return count;
}

void remove_elements(Document& document, std::size_t start, std::size_t end) {
    end = std::min(end, document.elements.size());
    if (start >= end) return;
    // Only the runs at the two ends can reach outside; a run wholly inside goes with its elements.
    // This must come before the erase, while the indexes still name the old elements.
    if (const auto first = run_at(document.elements, start)) dissolve_run(document.elements, *first);
    if (const auto last = run_at(document.elements, end - 1)) dissolve_run(document.elements, *last);
    document.elements.erase(start, end);
    document.modified = true;
}

bool attribute_active_at(const Document& document, std::size_t position, std::uint8_t attribute,
                         std::uint8_t wp_attribute) {
    const std::size_t end = std::min(position, document.elements.size());
    if (end == 0) return false;
    // Walks backwards from the element just before the position, so a code at the position itself
    // doesn't count.
    for (auto it = document.elements.begin() + static_cast<std::ptrdiff_t>(end); it != document.elements.begin();) {
        --it;
        const auto* code = std::get_if<element_kind::Attribute>(&it->kind);
        if (code == nullptr || code->attribute != attribute) continue;
        if (attribute >= 16 && code->wp_attribute != wp_attribute) continue;
        return code->on;
    }
    return false;
}

std::size_t paste_into_open(EditorState& state, std::size_t index, const Document& clip) {
    // Clamped here as well as in paste_clip, so that the logged place is the one really used.
    const std::size_t at = std::min(index, open_document(state).elements.size());
    std::size_t count = 0;
    logged_edit(state, {at, 0, clip.elements.size()},
                [&](Document& document) { count = paste_clip(document, at, clip); });
    return count;
}

void remove_from_open(EditorState& state, std::size_t start, std::size_t end) {
    // Clamped before logging, so the count noted matches what is removed.
    end = std::min(end, open_document(state).elements.size());
    if (start >= end) return;
    logged_edit(state, {start, end - start, 0}, [&](Document& document) { remove_elements(document, start, end); });
}

void delete_range(EditorState& state, std::size_t start, std::size_t end) {
    if (start >= end) return;
    // The copy must precede the removal, as it is all that Undelete keeps.
    Document clip = copy_elements(open_document(state), start, end);
    const std::optional<std::size_t> anchor = state.deletion_anchor;
    // After deleting 5 to 6 the anchor is 5. Deleting 4 to 5 next ends there and goes in front of
    // the entry; deleting 5 to 6 again starts there and goes behind it.
    if (anchor && !state.deletions.empty() && (end == *anchor || start == *anchor)) {
        Document& newest = state.deletions.front();
        paste_clip(newest, end == *anchor ? 0 : newest.elements.size(), clip);
    } else {
        state.deletions.insert(state.deletions.begin(), std::move(clip));
        // New entries go in at the front, so the resize drops the oldest.
        if (state.deletions.size() > kUndeleteEntries) state.deletions.resize(kUndeleteEntries);
    }
    // The place where the text was closed up is what the next deletion is compared with.
    state.deletion_anchor = start;
    state.cursor = start;
    remove_from_open(state, start, end);
    state.mouse_drag.reset();
    state.block_anchor.reset();
}

void block_to_buffer(EditorState& state, bool cut, bool append) {
    if (!state.block_anchor || *state.block_anchor == state.cursor) return;
    const std::size_t low = std::min(*state.block_anchor, state.cursor);
    const std::size_t high = std::max(*state.block_anchor, state.cursor);
    Document clip = copy_elements(open_document(state), low, high);
    if (append) {
        paste_clip(state.block_buffer, state.block_buffer.elements.size(), clip);
    } else {
        state.block_buffer = std::move(clip);
    }
    // delete_range makes its own copy, so cut text is in the Undelete list as well as the block
    // buffer.
    if (cut) delete_range(state, low, high);
    // An append also clears a paste still waiting from an earlier copy or cut.
    state.pending_block_paste = !append;
    // Needed for a plain copy or append; a cut has already cleared the anchor in delete_range.
    state.block_anchor.reset();
    state.status = kBlockBufferStatus;
}

}  // namespace vt
