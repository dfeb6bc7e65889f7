// The lines of a text as CommonMark numbers them: from 1, each ended by a
// line feed, a carriage return, or both in that order; a last line without
// an end counts, a text ending in a line end has no empty line after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vt {

class SourceLines {
  public:
    explicit SourceLines(std::string_view text);

    std::size_t count() const noexcept { return starts_.size(); }
    // Line `number` (1 to count()) without its end; empty past the last.
    std::string_view line(std::size_t number) const;
    // Whether the line has a line end of its own.
    bool has_end(std::size_t number) const;
    // Where line `number` starts in the text (the text's size past the last).
    std::size_t start(std::size_t number) const;

  private:
    std::string_view text_;
    std::vector<std::uint32_t> starts_;  // of each line
};

// Spaces and tabs only, or nothing.
bool is_blank(std::string_view line);

}  // namespace vt
