// A Markdown text read in pieces of a small weight, as the elements it
// gives, dumped: a block grows up to 128 times that weight before it is cut
// anyway, as a text read in pieces of the usual weight does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "export/markdown/document_appender.hpp"
#include "export/markdown/element_dump.hpp"
#include "export/markdown/markdown_pieces.hpp"
#include "export/markdown/markdown_tree.hpp"

namespace vt::test {

inline std::string read_in_pieces(std::string_view text, std::size_t weight, std::size_t most_weight = 0) {
    Document document;
    {
        DocumentAppender out(document);
        MarkdownTreeReader reader(out, text.size());
        read_markdown_pieces(text, reader, weight, most_weight ? most_weight : weight << 7);
        out.flush();
    }
    return dump_elements(document);
}

}  // namespace vt::test
