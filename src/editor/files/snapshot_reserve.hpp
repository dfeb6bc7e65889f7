// The room the editor keeps for its last recovery snapshot, the one written
// when memory runs out: address space set aside (MemoryReserve) and let go
// at that moment, sized to what encoding and writing the document as it now
// stands takes, and grown with it as it grows.
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

struct EditorState;

// Always kept beside what the document needs: the write itself, the
// status and the message of the end.
inline constexpr std::size_t kSnapshotReserveBase = std::size_t{32} << 20;
// A snapshot encodes the whole document into one buffer, sized at first to
// a byte and an eighth an element (text takes a byte a character): three
// bytes every two elements cover it. The opened file's bytes count twice:
// its codes, longer than a byte each, are what makes that buffer grow (the
// old one held while the new one fills).
inline constexpr std::size_t kSnapshotBytesPerTwoElements = 3;
inline constexpr std::size_t kSnapshotBytesPerFileByte = 2;
// The room grows in steps of this much, not at every key.
inline constexpr std::size_t kSnapshotReserveStep = std::size_t{8} << 20;
// The most address space set aside for the last snapshot.
inline constexpr std::size_t kMaxSnapshotReserve = std::size_t{512} << 20;

inline constexpr std::string_view kSnapshotReserveShort =
    "Memory is low: no more room can be set aside for a recovery snapshot; save soon";

// The room for the snapshot of a document of `elements` elements opened
// from a file of `file_bytes` bytes: the base and both shares, rounded up
// to a step, at most kMaxSnapshotReserve.
std::size_t snapshot_reserve_size(std::size_t file_bytes, std::size_t elements);

// The room for the open document (including an open subdocument's
// elements), as snapshot_reserve_size gives it.
std::size_t snapshot_reserve_size(const EditorState& state);

// Grows the state's reserve to the document's size when it holds less.
// When no more can be had the reserve keeps what it holds and the status
// says kSnapshotReserveShort, once until the reserve has grown again. Gives
// whether the status changed.
bool keep_snapshot_reserve(EditorState& state);

}  // namespace vt
