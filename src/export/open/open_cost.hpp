// What opening a document will cost in memory, judged from its bytes as they
// are read, before they are decoded, so that a file larger than the memory
// there is (a damaged or sparse file that claims gigabytes) is refused
// instead of growing the program until the system ends it.
//
// The figures are what decoding and holding a document costs, as measured
// on the program (inspect, save-copy and the editor's first screen; the
// open's bench prints them beside the peaks):
// - every byte is held twice (the file as read, shared with the document,
//   and its copy kept for the save's change check);
// - plain bytes of a WP document area (characters, breaks) cost nothing
//   more: the document points into the file;
// - each code of a WP 5.x document area is a stored element, counted once
//   however many bytes it has: a short one (a fixed-length function of at
//   most four bytes: attributes, characters of the WP sets; hard spaces and
//   hyphens) at kShortCodeCost, any other at kLongCodeCost and
//   kLongCodeByteCost for each of its bytes (its kept bytes, its label,
//   what it decodes to); a text record holds an element for each character;
// - a byte of a WP 6.0 document area that is no plain byte there can be a
//   stored element of its own (kStoredElementCost);
// - Markdown costs up to kMarkdownBytesPerByte bytes a byte in the importer;
//   a character that is no printable ASCII or line end is a stored element
//   of its own (kMarkdownCharacterCost more).
// The count skips runs of plain bytes eight at a time and steps over each
// code whole, so that it costs a small part of the read it watches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

inline constexpr std::uint64_t kHeldBytesPerByte = 2;
inline constexpr std::uint64_t kShortCodeCost = 64;
inline constexpr std::uint64_t kLongCodeCost = 160;
inline constexpr std::uint64_t kLongCodeByteCost = 3;
inline constexpr std::uint64_t kStoredElementCost = 128;
// The Markdown reader's most, a byte of the file: the one figure that
// follows the reader.
inline constexpr std::uint64_t kMarkdownBytesPerByte = 40;
inline constexpr std::uint64_t kMarkdownCharacterCost = 24;

// The cost of one file, taken in as its bytes are read.
class OpenCost {
  public:
    explicit OpenCost(bool markdown) : markdown_(markdown) {}

    // The least the file costs whatever its bytes: its size held, and for
    // Markdown the reader's cost of each byte.
    std::uint64_t floor(std::uint64_t size) const;

    // Takes the bytes read so far (each call holding at least those of the
    // last) and the file's size; gives the cost now known, which only grows.
    std::uint64_t update(ByteView read, std::uint64_t size);
    std::uint64_t cost() const noexcept { return cost_; }

  private:
    void count_markdown(ByteView read);
    void count_wp5(ByteView read, bool whole);
    void count_wp6(ByteView read);

    bool markdown_;
    std::size_t next_ = 0;           // the next byte to look at: the start of a code not yet counted
    std::uint64_t short_codes_ = 0;  // WP 5.x; Markdown and WP 6.0: characters or bytes stored apart
    std::uint64_t long_codes_ = 0;
    std::uint64_t long_code_bytes_ = 0;
    std::uint64_t cost_ = 0;
};

}  // namespace vt
