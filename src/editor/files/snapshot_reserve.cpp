/*
 * Works out how many bytes the last recovery snapshot may need and grows the state's reserve to
 * that size. The size comes afresh from the file's byte count and the element count at each call,
 * and sums that overflow stick at the largest value instead of wrapping. The reserve is never
 * shrunk here, so a document that gets smaller keeps the room it had.
 */
#include "editor/files/snapshot_reserve.hpp"

#include <limits>
#include <optional>

#include "base/bytes.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"

namespace vt {

namespace {

// a * b + c, or the largest size where that overflows.
std::size_t saturated(std::size_t a, std::size_t b, std::size_t c) {
    const std::optional<std::size_t> product = checked_mul(a, b);
    const std::optional<std::size_t> sum = product ? checked_add(*product, c) : std::nullopt;
    return sum.value_or(std::numeric_limits<std::size_t>::max());
}

}  // namespace

std::size_t snapshot_reserve_size(std::size_t file_bytes, std::size_t elements) {
    std::size_t wanted = saturated(file_bytes, kSnapshotBytesPerFileByte, kSnapshotReserveBase);
    // Halving before multiplying keeps the product small; an odd element is charged as a whole
    // pair, so 5 elements add 2 * 3 + 1 * 3 = 9 bytes.
    wanted = saturated(elements / 2, kSnapshotBytesPerTwoElements, wanted);
    wanted = saturated(elements % 2, kSnapshotBytesPerTwoElements, wanted);
    // The cap is tested before rounding, because adding the step to a saturated size would wrap.
    // The cap is itself a whole number of steps, so rounding cannot pass it: 33 MiB becomes 40
    // MiB.
    if (wanted >= kMaxSnapshotReserve) return kMaxSnapshotReserve;
    return (wanted + kSnapshotReserveStep - 1) / kSnapshotReserveStep * kSnapshotReserveStep;
}

std::size_t snapshot_reserve_size(const EditorState& state) {
    std::size_t elements = open_document(state).elements.size();
    if (state.subdocument_edit) elements += state.subdocument_edit->main.elements.size();
    return snapshot_reserve_size(state.document.file.bytes.size(), elements);
}

bool keep_snapshot_reserve(EditorState& state) {
    const std::size_t wanted = snapshot_reserve_size(state);
    if (wanted <= state.snapshot_reserve.size()) return false;
    if (state.grow_reserve(state.snapshot_reserve, wanted)) {
        state.snapshot_reserve_short_told = false;
        return false;
    }
    if (state.snapshot_reserve_short_told) return false;
    state.snapshot_reserve_short_told = true;
    state.status = std::string(kSnapshotReserveShort);
    return true;
}

}  // namespace vt
