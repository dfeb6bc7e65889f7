#include "export/markdown/commonmark_document.hpp"

#include <cmark-gfm-core-extensions.h>

#include <mutex>

#include "export/markdown/markdown_math.hpp"

// The node types of the table and strikethrough extensions, which the
// library exports without a header that names them.
extern "C" {
extern cmark_node_type CMARK_NODE_TABLE;
extern cmark_node_type CMARK_NODE_TABLE_ROW;
extern cmark_node_type CMARK_NODE_TABLE_CELL;
extern cmark_node_type CMARK_NODE_STRIKETHROUGH;
}

namespace vt {

namespace {

constexpr const char* kExtensions[] = {"table", "strikethrough", "autolink"};

// The library keeps the characters its extensions react to in one table
// for the whole process, changed on every parse: one parse at a time.
std::mutex g_parse_lock;

}  // namespace

const ExtensionTypes& extension_types() {
    static const ExtensionTypes types = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return ExtensionTypes{CMARK_NODE_TABLE, CMARK_NODE_TABLE_ROW, CMARK_NODE_TABLE_CELL, CMARK_NODE_STRIKETHROUGH};
    }();
    return types;
}

CommonMarkDocument::CommonMarkDocument(std::string_view text, CommonMarkSlabs* spare)
    : arena_(spare), scope_(arena_) {
    extension_types();
    const std::lock_guard lock(g_parse_lock);
    reset_markdown_math();
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, CommonMarkArena::allocator());
    for (const char* name : kExtensions) cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    cmark_parser_attach_syntax_extension(parser, markdown_math_extension());
    cmark_parser_feed(parser, text.data(), text.size());
    root_ = cmark_parser_finish(parser);
    // The parser's memory goes with the arena.
}

}  // namespace vt
