// The room kept for the snapshot written when memory runs out: its size for
// a document, and how it follows the document as it grows.
#include "editor/files/snapshot_reserve.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"

namespace vt {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(SnapshotReserve, SizeForADocument) {
    struct Case {
        const char* name;
        std::size_t file_bytes;
        std::size_t elements;
        std::size_t expected;
    };
    const Case cases[] = {
        {"blank", 0, 0, 32 * kMiB},
        {"a byte over the base takes the next step", 0, 1, 40 * kMiB},
        {"the file counts twice", 4 * kMiB, 0, 40 * kMiB},
        {"an element a byte and a half", 0, 10 * kMiB, 48 * kMiB},
        {"both", 4 * kMiB, 10 * kMiB, 56 * kMiB},
        {"an odd element rounds up", 0, 2 * kMiB + 1, 40 * kMiB},
        {"at most the cap", 0, 1000 * kMiB, kMaxSnapshotReserve},
        {"no overflow", SIZE_MAX, SIZE_MAX, kMaxSnapshotReserve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapshot_reserve_size(c.file_bytes, c.elements), c.expected);
    }
}

// Text pasted at the end.
void paste(EditorState& state, std::size_t bytes) {
    edit_insert_text(state, open_document(state).elements.size(), std::string(bytes, 'x'));
}

TEST(SnapshotReserve, GrowsWithTheDocumentInSteps) {
    EditorState state;
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), 32 * kMiB);
    paste(state, 2 * kMiB);
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), 40 * kMiB);
    // Within the step nothing changes.
    paste(state, 100);
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), 40 * kMiB);
    paste(state, 6 * kMiB);
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), snapshot_reserve_size(0, open_document(state).elements.size()));
    EXPECT_EQ(state.snapshot_reserve.size(), 48 * kMiB);
    // Taken out again, the text leaves the room as it is.
    open_document(state).elements.clear();
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), 48 * kMiB);
    EXPECT_TRUE(state.status.empty()) << state.status;
}

// A process at its limit gets no more room: the reserve keeps what it
// holds, the status says so once, and again after the room has grown since.
TEST(SnapshotReserve, RoomThatCannotGrowIsToldOnce) {
    EditorState state;
    ASSERT_FALSE(keep_snapshot_reserve(state));
    static bool refuse = true;
    refuse = true;
    state.grow_reserve = [](MemoryReserve& reserve, std::size_t bytes) { return !refuse && reserve.grow_to(bytes); };
    paste(state, 3 * kMiB);
    EXPECT_TRUE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.status, kSnapshotReserveShort);
    EXPECT_EQ(state.snapshot_reserve.size(), 32 * kMiB);
    state.status = "typing";
    paste(state, 3 * kMiB);
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.status, "typing");
    refuse = false;
    EXPECT_FALSE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.snapshot_reserve.size(), 48 * kMiB);
    refuse = true;
    paste(state, 6 * kMiB);
    EXPECT_TRUE(keep_snapshot_reserve(state));
    EXPECT_EQ(state.status, kSnapshotReserveShort);
}

}  // namespace
}  // namespace vt
