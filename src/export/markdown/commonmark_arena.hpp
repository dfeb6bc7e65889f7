// The memory libcmark-gfm parses with: an arena of each parse's own, from
// which the parser, the tree and the texts read from it are taken, and which
// is dropped whole with them (no node is freed one by one). Small blocks
// come from shared slabs, large ones (a long paragraph's text as it grows)
// each from a block of its own, so that growing one copies it at most once
// into the arena. Memory running out throws std::bad_alloc out of the
// library's call; the arena then still frees everything.
//
// Parsing text in pieces, one arena after another, an arena hands its slabs
// to the spare slabs it was given as it ends, and the next takes them from
// there: the memory stays the process's own, instead of going back to the
// system and being faulted in afresh for every piece. Each slab is a mapping
// of its own, so that slabs dropped at last go back to the system whole,
// whatever the C heap would make of freed blocks of their size.
//
// The library's allocator has no context of its own, so it reaches the arena
// through the thread: while an ArenaScope lives, this thread's library calls
// that allocate use its arena. Scopes nest as the stack does.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct cmark_mem;

namespace vt {

// A slab, unmapped when dropped.
struct CommonMarkSlabUnmap {
    void operator()(std::byte* slab) const noexcept;
};
using CommonMarkSlab = std::unique_ptr<std::byte, CommonMarkSlabUnmap>;

// Slabs an arena left, for the next to take; dropped with this store.
class CommonMarkSlabs {
  public:
    CommonMarkSlabs() = default;
    CommonMarkSlabs(const CommonMarkSlabs&) = delete;
    CommonMarkSlabs& operator=(const CommonMarkSlabs&) = delete;

    CommonMarkSlab take();
    void keep(CommonMarkSlab slab) noexcept;
    std::size_t count() const noexcept { return spare_.size(); }

  private:
    std::vector<CommonMarkSlab> spare_;
};

class CommonMarkArena {
  public:
    // `spare`, when given, outlives the arena: its slabs come from there
    // first and go back there when the arena ends.
    explicit CommonMarkArena(CommonMarkSlabs* spare = nullptr);
    CommonMarkArena(const CommonMarkArena&) = delete;
    CommonMarkArena& operator=(const CommonMarkArena&) = delete;
    ~CommonMarkArena();

    // The allocator to hand the library; it serves the arena of the scope
    // in force on the calling thread.
    static cmark_mem* allocator();

    void* allocate(std::size_t size);                    // zeroed
    void* reallocate(void* block, std::size_t size);     // keeps the bytes
    void release(void* block);                           // a large block only
    // What the arena holds from the system now.
    std::size_t held_bytes() const noexcept { return held_; }

  private:
    struct Large;
    void* allocate_large(std::size_t size);

    CommonMarkSlabs* spare_;
    std::vector<CommonMarkSlab> slabs_;
    std::byte* free_ = nullptr;  // the unused rest of the newest slab
    std::size_t left_ = 0;
    Large* large_ = nullptr;     // the large blocks, newest first
    std::size_t held_ = 0;
};

// Makes an arena the one this thread's library calls use, until it ends.
class ArenaScope {
  public:
    explicit ArenaScope(CommonMarkArena& arena);
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    ~ArenaScope();

  private:
    CommonMarkArena* previous_;
};

}  // namespace vt
