// What opening a document will cost in memory, judged from its bytes before
// they are decoded, so that a file larger than the memory there is (a
// damaged or sparse file that claims gigabytes) is refused instead of
// growing the program until the system ends it.
//
// The figures are what decoding and holding a document costs at most, as
// measured on the program (inspect, save-copy and the editor alike):
// - every byte is held twice (the file as read, shared with the document,
//   and its copy kept for the save's change check);
// - a byte of a WP file's document area that is no plain character or break
//   (plain bytes cost nothing more: the document points into the file) can
//   be a stored element of its own: a one-byte code costs up to 200 bytes
//   (the element, its kept code with label and bytes, its token);
// - Markdown costs up to 200 bytes a byte in the importer (one paragraph of
//   "_a_ " read whole costs the most; text in blocks of ordinary size costs
//   under 15); a character that is no printable ASCII or line feed is a
//   stored element of its own (about 60 bytes), a tab one holding the Tab
//   key's code (about 190).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

inline constexpr std::uint64_t kHeldBytesPerByte = 2;
inline constexpr std::uint64_t kStoredElementCost = 256;
inline constexpr std::uint64_t kMarkdownBytesPerByte = 200;
// What such a character costs in Markdown beyond the bytes above.
inline constexpr std::uint64_t kMarkdownCharacterCost = 24;

// The cost of one file, taken in as its bytes are read.
class OpenCost {
  public:
    explicit OpenCost(bool markdown) : markdown_(markdown) {}

    // Takes the bytes read so far (each call holding at least those of the
    // last) and the file's size; gives the cost now known, which only grows.
    std::uint64_t update(ByteView read, std::uint64_t size);
    std::uint64_t cost() const noexcept { return cost_; }

  private:
    bool markdown_;
    std::size_t counted_ = 0;     // bytes of the document area looked at
    std::uint64_t stored_ = 0;    // of those, the ones that can be stored elements (Markdown: characters)
    std::uint64_t cost_ = 0;
};

}  // namespace vt
