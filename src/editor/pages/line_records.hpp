// The pagination's line records, compact and in blocks. A block holds a
// few hundred lines: each line is a small fixed record (its start and
// reach counted from the block's first element, its page and y, and the
// numbers of its line-start state and its drop in the block's own tables,
// which neighbouring lines share); the rare notes (substituted faces, an
// overfull word) are kept apart. Replacing a stretch of lines rebuilds the
// one or two blocks it touches and moves the later blocks' first elements,
// so an edit costs a block, not the lines after it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/pages/pagination_run.hpp"

namespace vt {

class LineRecords {
  public:
    // Lines per block at most.
    static constexpr std::size_t kBlockLines = 512;
    // Another block size (tests make it small), taking effect as blocks are
    // made again.
    void set_block_lines(std::size_t lines) { block_lines_ = std::clamp<std::size_t>(lines, 1, kBlockLines); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The line's start as the pagination saved it.
    LineStart start(std::size_t line) const;
    std::size_t index(std::size_t line) const;
    std::size_t reach(std::size_t line) const;
    std::uint32_t page(std::size_t line) const;
    double y(std::size_t line) const;
    void set_place(std::size_t line, std::uint32_t page, double y);
    const LineDrop& drop(std::size_t line) const;
    // Whether the lines from this one break as from the other line start.
    bool same_breaks(std::size_t line, const LineStart& other) const;
    // The last line starting at or before element `index` (0 when none).
    std::size_t line_of(std::size_t index) const;

    // Calls `note(substituted, overfull, lines)` for the lines in [first,
    // end) with a note, `lines` of them at a time: a block wholly inside
    // gives its tallies (each list of substituted faces with the number of
    // lines naming it, and the number of overfull lines), not each line.
    template <class Note>
    void tally_notes(std::size_t first, std::size_t end, Note note) const {
        if (first >= std::min(end, size_)) return;
        const std::size_t last = block_of(std::min(end, size_) - 1);
        for (std::size_t b = block_of(first); b <= last; ++b) {
            const Block& block = blocks_[b];
            if (first <= block.first_line && block.first_line + block.records.size() <= end) {
                for (std::size_t k = 0; k < block.name_lists.size(); ++k) {
                    if (block.name_list_uses[k] > 0) note(block.name_lists[k], false, block.name_list_uses[k]);
                }
                if (block.overfull_lines > 0) note(kNoNames, true, block.overfull_lines);
                continue;
            }
            for (const Notes& notes : block.notes) {
                const std::size_t line = block.first_line + notes.line;
                if (line >= first && line < end) note(block.names_of(notes), notes.overfull, std::size_t{1});
            }
        }
    }

    // Puts `fresh` in place of the lines [from, to) and moves the element
    // indexes (start and reach) of the later lines by `delta`.
    void replace(std::size_t from, std::size_t to, std::vector<LineSegment> fresh, std::ptrdiff_t delta = 0);
    void clear() { replace(0, size_, {}); }

    // Many blocks replaced at once (an edit that drops the rest of a long
    // document) are freed later, a few at a time, so that the edit does not
    // wait for the heap: whether some are still to be freed, and freeing
    // them until `deadline`; gives whether some are left.
    bool release_pending() const { return !retired_.empty(); }
    bool release_retired(std::chrono::steady_clock::time_point deadline);

    // The heap the records take (the format states they share counted once
    // per block that refers to them).
    std::size_t bytes() const;

  private:
    struct State {
        std::shared_ptr<const FormatState> format;
        StyleFlags style = 0;
        double indent = 0;
        double right_indent = 0;
    };
    // A line's note: whether it is overfull, and the faces substituted on
    // it (an entry of its block's table of lists, which lines share).
    static constexpr std::uint32_t kNoList = UINT32_MAX;
    struct Notes {
        std::uint32_t line = 0;  // within the block
        std::uint32_t names = kNoList;
        bool overfull = false;
    };
    static inline const std::vector<std::string> kNoNames{};
    struct Record {
        double y = 0;
        std::uint32_t offset = 0;  // the start, from the block's first element
        std::uint32_t reach = 0;   // likewise
        std::uint32_t page = 1;
        std::uint16_t state = 0;
        std::uint16_t drop = 0;
    };
    struct Block {
        std::size_t first_line = 0;
        std::size_t base = 0;  // the element the block's first line starts at
        std::vector<Record> records;
        std::vector<State> states;
        std::vector<LineDrop> drops;
        std::vector<Notes> notes;  // in the order of their lines
        // The distinct lists of substituted faces and the number of notes
        // naming each; the number of overfull lines.
        std::vector<std::vector<std::string>> name_lists;
        std::vector<std::size_t> name_list_uses;
        std::size_t overfull_lines = 0;

        void add(LineSegment segment);
        LineSegment segment(std::size_t k) const;
        const std::vector<std::string>& names_of(const Notes& n) const {
            return n.names == kNoList ? kNoNames : name_lists[n.names];
        }
    };

    std::size_t block_of(std::size_t line) const;
    const Record& record(std::size_t line) const {
        const Block& block = blocks_[block_of(line)];
        return block.records[line - block.first_line];
    }

    std::vector<Block> blocks_;
    // Blocks replaced but not yet freed.
    std::vector<Block> retired_;
    std::size_t size_ = 0;
    std::size_t block_lines_ = kBlockLines;
    // The block last looked up: lines are mostly visited in order.
    mutable std::size_t hint_ = 0;
};

}  // namespace vt
