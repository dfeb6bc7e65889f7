// The WP bytes an element was decoded from, kept while it is unchanged.
//
// Absent and empty are different states: a later member of a stored run keeps
// an empty byte list, while an element built by an edit keeps none. Up to 15
// bytes (every character, attribute and short code) are held inside the value
// itself without a heap allocation; longer byte lists (boxes, records,
// functions) live in an immutable, reference-counted block that copies share.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/bytes.hpp"

namespace vt {

class SourceBytes {
  public:
    static constexpr std::size_t kInlineCapacity = 15;

    // Absent.
    SourceBytes() noexcept { set_tag(kAbsentTag); }
    // Present, holding a copy of the bytes (possibly none).
    explicit SourceBytes(ByteView bytes) {
        // Short lists (every character and attribute) stay inline.
        if (bytes.size() <= kInlineCapacity) {
            if (!bytes.empty()) std::memcpy(storage_, bytes.data(), bytes.size());
            set_tag(static_cast<std::uint8_t>(bytes.size()));
        } else {
            init_heap(bytes);
        }
    }
    SourceBytes(std::initializer_list<std::uint8_t> bytes) : SourceBytes(ByteView(bytes.begin(), bytes.size())) {}
    static SourceBytes empty() { return SourceBytes(ByteView{}); }

    SourceBytes(const SourceBytes& other) noexcept;
    SourceBytes(SourceBytes&& other) noexcept {
        std::memcpy(storage_, other.storage_, sizeof storage_);
        other.set_tag(kAbsentTag);
    }
    SourceBytes& operator=(const SourceBytes& other) noexcept;
    SourceBytes& operator=(SourceBytes&& other) noexcept;
    ~SourceBytes() {
        if (tag() == kHeapTag) release();
    }

    bool has_value() const noexcept { return tag() != kAbsentTag; }
    explicit operator bool() const noexcept { return has_value(); }
    // The bytes; an empty view when absent.
    ByteView view() const noexcept {
        const std::uint8_t t = tag();
        if (t == kAbsentTag) return {};
        if (t == kHeapTag) {
            const Block* b = block();
            return ByteView(b->data, b->size);
        }
        return ByteView(storage_, t);
    }
    std::size_t size() const noexcept { return view().size(); }
    Bytes to_bytes() const {
        ByteView v = view();
        return Bytes(v.begin(), v.end());
    }
    // Makes it absent.
    void reset() noexcept;

    friend bool operator==(const SourceBytes& a, const SourceBytes& b) noexcept;
    friend bool operator==(const SourceBytes& a, ByteView b) noexcept {
        return a.has_value() && std::equal(a.view().begin(), a.view().end(), b.begin(), b.end());
    }

  private:
    struct Block {
        std::atomic<std::uint32_t> references;
        std::size_t size;
        std::uint8_t data[1];
    };
    static constexpr std::uint8_t kHeapTag = 0xFE;
    static constexpr std::uint8_t kAbsentTag = 0xFF;

    void release() noexcept;
    void init_heap(ByteView bytes);
    std::uint8_t tag() const noexcept { return storage_[kInlineCapacity]; }
    void set_tag(std::uint8_t tag) noexcept { storage_[kInlineCapacity] = tag; }
    Block* block() const noexcept {
        Block* b;
        std::memcpy(&b, storage_, sizeof b);
        return b;
    }
    void set_block(Block* block) noexcept;

    // Bytes 0..14 hold inline bytes, or the block pointer at the start; byte
    // 15 is the tag: 0..15 the inline length, kHeapTag in a block,
    // kAbsentTag absent.
    alignas(8) std::uint8_t storage_[kInlineCapacity + 1];
};

static_assert(sizeof(SourceBytes) == 16);

}  // namespace vt
