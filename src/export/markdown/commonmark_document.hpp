// Markdown read by libcmark-gfm: CommonMark with GitHub's table,
// strikethrough and autolink extensions and the dollar math of
// markdown_math.hpp. The tree lives in an arena of the document's own
// (commonmark_arena.hpp), which is in force on this thread while the
// document lives: read it, and drop it, on the thread that made it.
#pragma once

#include <cmark-gfm.h>

#include <string_view>

#include "export/markdown/commonmark_arena.hpp"

namespace vt {

// The node types the extensions add.
struct ExtensionTypes {
    cmark_node_type table;
    cmark_node_type table_row;
    cmark_node_type table_cell;
    cmark_node_type strikethrough;
};
const ExtensionTypes& extension_types();

class CommonMarkDocument {
  public:
    // Parses the text (UTF-8 but for bytes 0xFF, which stand for U+0000);
    // memory running out throws std::bad_alloc. The arena's slabs come from
    // and go back to `spare` when given (it must outlive the document).
    explicit CommonMarkDocument(std::string_view text, CommonMarkSlabs* spare = nullptr);
    CommonMarkDocument(const CommonMarkDocument&) = delete;
    CommonMarkDocument& operator=(const CommonMarkDocument&) = delete;

    cmark_node* root() const { return root_; }
    std::size_t held_bytes() const noexcept { return arena_.held_bytes(); }

  private:
    CommonMarkArena arena_;
    ArenaScope scope_;
    cmark_node* root_ = nullptr;
};

}  // namespace vt
