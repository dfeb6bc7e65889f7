// Markdown text to a document, lossily, as libcmark-gfm reads it
// (CommonMark with GitHub's tables, struck text and addresses made links,
// and dollar math): markdown_tree.hpp says what each part of the text
// becomes, markdown_pieces.hpp how a long text is read in pieces. Page and
// font settings, pictures, rules, HTML and the exact Markdown spelling are
// not kept.
#pragma once

#include <string_view>

#include "document/model/document.hpp"

namespace vt {

// The document, not modified, without initial codes. Bytes that are not
// UTF-8 are read as U+FFFD; U+0000 is kept. The final hard return is dropped
// when the text is empty or does not end in a line end.
Document import_markdown(std::string_view text);
// The same from the bytes of a file.
Document import_markdown(const PlainSource& text);

}  // namespace vt
