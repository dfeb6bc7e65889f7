/*
 * Serves cmark-gfm's calloc, realloc and free calls from the arena in force on the calling thread.
 * Sizes below 8 KiB are cut one after another from 256 KiB slabs and come back only when the arena
 * ends; larger ones are separate C heap blocks in a doubly linked list, so each can be grown or
 * freed singly. Both kinds carry a header right before the address handed out, by which reallocate
 * and release tell them apart. An ArenaScope must be in force before the library allocates, or
 * current() aborts.
 */
#include "export/markdown/commonmark_arena.hpp"

#include <cmark-gfm.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace vt {

namespace {

constexpr std::size_t kSlabBytes = std::size_t{256} << 10;
// Blocks from this size on are large: each is a block of the system's own.
constexpr std::size_t kLargeFrom = std::size_t{8} << 10;
constexpr std::size_t kAlign = alignof(std::max_align_t);

// Right only while kAlign is a power of two: with 16, a size of 20 gives (20 + 15) & ~15 = 32.
constexpr std::size_t round_up(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

thread_local CommonMarkArena* tl_current = nullptr;

CommonMarkArena& current() {
    // A library call outside every scope is a fault of this program.
    if (!tl_current) std::abort();
    return *tl_current;
}

void* arena_calloc(std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) throw std::bad_alloc();
    return current().allocate(total);
}
void* arena_realloc(void* block, std::size_t size) { return current().reallocate(block, size); }
void arena_free(void* block) { current().release(block); }

cmark_mem kAllocator{arena_calloc, arena_realloc, arena_free};

}  // namespace

// Every block starts with its header: the size the caller asked for, and
// for a large block its neighbours in the list of large blocks.
struct CommonMarkArena::Large {
    Large* previous;
    Large* next;
};

namespace {

struct Header {
    std::size_t size;
    bool large;
};
constexpr std::size_t kHeaderBytes = round_up(sizeof(Header));
// The two links come first and the Header last, so header_of finds it at the same distance before
// either kind of block.
constexpr std::size_t kLargeHeaderBytes = round_up(kHeaderBytes + 2 * sizeof(void*));

Header& header_of(void* block) { return *reinterpret_cast<Header*>(static_cast<std::byte*>(block) - kHeaderBytes); }

}  // namespace

void CommonMarkSlabUnmap::operator()(std::byte* slab) const noexcept { (void)::munmap(slab, kSlabBytes); }

namespace {

CommonMarkSlab new_slab() {
    void* mapped = ::mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return CommonMarkSlab(static_cast<std::byte*>(mapped));
}

}  // namespace

CommonMarkSlab CommonMarkSlabs::take() {
    if (spare_.empty()) return new_slab();
    CommonMarkSlab slab = std::move(spare_.back());
    spare_.pop_back();
    return slab;
}

void CommonMarkSlabs::keep(CommonMarkSlab slab) noexcept {
    try {
        spare_.push_back(std::move(slab));
    } catch (const std::bad_alloc&) {
        // No room to list it: the slab goes back to the system.
    }
}

CommonMarkArena::CommonMarkArena(CommonMarkSlabs* spare) : spare_(spare) {}

CommonMarkArena::~CommonMarkArena() {
    if (spare_) {
        // Without a spare store, slabs_ unmaps its slabs itself after this body.
        for (auto& slab : slabs_) spare_->keep(std::move(slab));
    }
    while (large_) {
        Large* next = large_->next;
        std::free(large_);
        large_ = next;
    }
}

cmark_mem* CommonMarkArena::allocator() { return &kAllocator; }

void* CommonMarkArena::allocate(std::size_t size) {
    if (size >= kLargeFrom) return allocate_large(size);
    const std::size_t need = kHeaderBytes + round_up(size);
    // The size is below 8 KiB here, so a fresh slab has room for it. What is left of the older
    // slab stays unused.
    if (need > left_) {
        CommonMarkSlab slab = spare_ ? spare_->take() : new_slab();
        free_ = slab.get();
        left_ = kSlabBytes;
        slabs_.push_back(std::move(slab));
        held_ += kSlabBytes;
    }
    std::byte* at = free_;
    free_ += need;
    left_ -= need;
    *reinterpret_cast<Header*>(at) = Header{size, false};
    // A slab from the spare store still holds an earlier arena's bytes, so the zeros of a new
    // mapping cannot be relied on.
    std::memset(at + kHeaderBytes, 0, size);
    return at + kHeaderBytes;
}

void* CommonMarkArena::allocate_large(std::size_t size) {
    if (size > SIZE_MAX - kLargeHeaderBytes) throw std::bad_alloc();
    auto* raw = static_cast<std::byte*>(std::calloc(1, kLargeHeaderBytes + size));
    if (!raw) throw std::bad_alloc();
    auto* links = reinterpret_cast<Large*>(raw);
    links->previous = nullptr;
    links->next = large_;
    if (large_) large_->previous = links;
    large_ = links;
    held_ += kLargeHeaderBytes + size;
    std::byte* block = raw + kLargeHeaderBytes;
    header_of(block) = Header{size, true};
    return block;
}

void* CommonMarkArena::reallocate(void* block, std::size_t size) {
    if (!block) return allocate(size);
    Header& header = header_of(block);
    if (!header.large) {
        // The header keeps the larger size, so a block taken from 100 to 50 and then to 80 bytes
        // stays in place.
        if (size <= header.size) return block;
        void* moved = allocate(size);
        std::memcpy(moved, block, header.size);
        return moved;
    }
    auto* raw = static_cast<std::byte*>(block) - kLargeHeaderBytes;
    auto* links = reinterpret_cast<Large*>(raw);
    const std::size_t old_size = header.size;
    if (size > SIZE_MAX - kLargeHeaderBytes) throw std::bad_alloc();
    auto* grown = static_cast<std::byte*>(std::realloc(raw, kLargeHeaderBytes + size));
    // A failed realloc leaves the old block intact and still linked, so the destructor frees it.
    if (!grown) throw std::bad_alloc();
    links = reinterpret_cast<Large*>(grown);
    // The block may have moved, so its neighbours and the list head must point to the new address.
    // Bytes gained are not zeroed, and a block shrunk below 8 KiB stays large.
    if (links->previous) links->previous->next = links;
    if (links->next) links->next->previous = links;
    if (large_ == reinterpret_cast<Large*>(raw)) large_ = links;
    held_ = held_ - old_size + size;
    std::byte* moved = grown + kLargeHeaderBytes;
    header_of(moved).size = size;
    return moved;
}

void CommonMarkArena::release(void* block) {
    if (!block || !header_of(block).large) return;
    auto* raw = static_cast<std::byte*>(block) - kLargeHeaderBytes;
    auto* links = reinterpret_cast<Large*>(raw);
    if (links->previous) {
        links->previous->next = links->next;
    } else {
        large_ = links->next;
    }
    if (links->next) links->next->previous = links->previous;
    // The size is read from the block itself, so this must come before the free.
    held_ -= kLargeHeaderBytes + header_of(block).size;
    std::free(raw);
}

ArenaScope::ArenaScope(CommonMarkArena& arena) : previous_(tl_current) { tl_current = &arena; }

// Scopes must end in the reverse order of their start, or a thread would be left with the wrong
// arena.
ArenaScope::~ArenaScope() { tl_current = previous_; }

}  // namespace vt
