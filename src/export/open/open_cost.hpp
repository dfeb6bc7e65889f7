// What opening a document will cost in memory, judged from its bytes as they
// are read, before they are decoded, so that a file larger than the memory
// there is (a damaged or sparse file that claims gigabytes) is refused
// instead of growing the program until the system ends it.
//
// The figures are what decoding and holding a document costs, as measured
// on the program (inspect, save-copy and the editor's first screen; the
// open's bench prints them beside the peaks):
// - every byte is held twice: the file as read (which the document points
//   into and the editor keeps for its save's change check), and what a
//   save, an export or the editor's layouts make of it;
// - plain bytes of a document area (characters, breaks) cost nothing more:
//   the document points into the file; each run of them between codes is
//   a piece of the store of its own (kPlainRunCost);
// - each code of a WP 5.x document area is a stored element, counted once
//   however many bytes it has: a short one (a fixed-length function of at
//   most four bytes: attributes, characters of the WP sets) at
//   kElementCost, any other (a one-byte code is kept with its label) at
//   kLongCodeCost and kLongCodeByteCost for each of its bytes; a text
//   record (WPU8) holds an element for each of its characters instead;
// - so does each item of a WP 6.0 document area: a byte that is no plain
//   character there and a fixed-length function as an element, a
//   variable-length function as a long code;
// - Markdown costs kMarkdownBytesPerByte a byte in its reader; a character
//   beyond ASCII is an element of its own.
// The count skips plain bytes sixteen at a time and steps over each code
// whole, so that it costs a small part of the read it watches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

inline constexpr std::uint64_t kHeldBytesPerByte = 2;
inline constexpr std::uint64_t kElementCost = 60;
inline constexpr std::uint64_t kPlainRunCost = 60;
inline constexpr std::uint64_t kLongCodeCost = 170;
inline constexpr std::uint64_t kLongCodeByteCost = 3;
// The Markdown reader's cost a byte of the file, beyond the file itself:
// the one figure that follows the reader, set by what ordinary files
// (prose, READMEs, lists, tables) cost at most. One block of hundreds of
// thousands of short parts (a list's items, a table's rows) costs far more,
// 100 to 270 bytes a byte, a line of short emphasis ("_a_ _a_ ...") about
// 75: the reader's allocations that then fail are the open's failure.
inline constexpr std::uint64_t kMarkdownBytesPerByte = 6;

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
    // The codes of a WP 5.x (`wp6` false) or WP 6.0 document area.
    void count_codes(ByteView read, bool whole, bool wp6);

    bool markdown_;
    std::size_t next_ = 0;  // the next byte to look at: the start of a code not yet counted
    std::uint64_t elements_ = 0;  // short codes, items and characters
    std::uint64_t plain_runs_ = 0;
    bool in_plain_run_ = false;  // the last read ended inside a run of plain bytes
    std::uint64_t long_codes_ = 0;
    std::uint64_t long_code_bytes_ = 0;
    std::uint64_t cost_ = 0;
};

}  // namespace vt
