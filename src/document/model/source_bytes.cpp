/*
 * Manages the storage of a byte string whose longer form lives in a counted heap block shared by
 * its copies. The tag tells whether storage_ holds a block pointer; with any other tag the storage
 * is simply copied.
 */
#include "document/model/source_bytes.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vt {

void SourceBytes::set_block(Block* block) noexcept { std::memcpy(storage_, &block, sizeof block); }

void SourceBytes::init_heap(ByteView bytes) {
    // One allocation holds header and bytes, so a single free returns both.
    void* memory = std::malloc(offsetof(Block, data) + bytes.size());
    if (!memory) throw std::bad_alloc();
    Block* block = static_cast<Block*>(memory);
    new (&block->references) std::atomic<std::uint32_t>(1);
    block->size = bytes.size();
    std::memcpy(block->data, bytes.data(), bytes.size());
    set_block(block);
    set_tag(kHeapTag);
}

SourceBytes::SourceBytes(const SourceBytes& other) noexcept {
    std::memcpy(storage_, other.storage_, sizeof storage_);
    if (tag() == kHeapTag) block()->references.fetch_add(1, std::memory_order_relaxed);
}

SourceBytes& SourceBytes::operator=(const SourceBytes& other) noexcept {
    if (this != &other) {
        // Counted before the old block is let go: when both sides share a block with count 2, it
        // goes to 3 and back to 2.
        if (other.tag() == kHeapTag) other.block()->references.fetch_add(1, std::memory_order_relaxed);
        release();
        std::memcpy(storage_, other.storage_, sizeof storage_);
    }
    return *this;
}

SourceBytes& SourceBytes::operator=(SourceBytes&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(storage_, other.storage_, sizeof storage_);
        // The reference changes hands without touching the count; otherwise both would drop it.
        other.set_tag(kAbsentTag);
    }
    return *this;
}

void SourceBytes::release() noexcept {
    if (tag() == kHeapTag) {
        Block* b = block();
        // fetch_sub returns the count before the subtraction, so 1 means the last holder.
        if (b->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            b->references.~atomic();
            std::free(b);
        }
    }
    set_tag(kAbsentTag);
}

void SourceBytes::reset() noexcept { release(); }

bool operator==(const SourceBytes& a, const SourceBytes& b) noexcept {
    // Absent bytes differ from present but empty ones, though both may view as empty.
    if (a.has_value() != b.has_value()) return false;
    const ByteView x = a.view();
    const ByteView y = b.view();
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace vt
