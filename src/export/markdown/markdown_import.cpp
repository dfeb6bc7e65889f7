/*
 * Turns Markdown text into a document: both public overloads end in import_valid, which is given
 * only UTF-8, fills the document through an appender and then corrects its end.
 */
#include "export/markdown/markdown_import.hpp"

#include <variant>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/document_appender.hpp"
#include "export/markdown/markdown_pieces.hpp"
#include "export/markdown/markdown_tree.hpp"

namespace vt {

namespace {

bool ends_with_line_end(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

Document import_valid(std::string_view text) {
    Document document;
    {
        DocumentAppender out(document);
        MarkdownTreeReader reader(out, text.size());
        read_markdown_pieces(text, reader);
        // Must come before the elements are counted, so that the last one examined below is really
        // the final one.
        out.flush();
    }
    // The line end given to the last line is not the text's own.
    const std::size_t count = document.elements.size();
    // "a" loses a final hard return, "a\n" keeps it; the count check stops count - 1 from wrapping
    // on an empty document.
    if (!ends_with_line_end(text) && count > 0) {
        const auto* last = std::get_if<element_kind::Break>(&document.elements[count - 1].kind);
        if (last && last->kind == BreakKind::HardReturn) remove_element(document, count - 1);
    }
    // Comes last, so neither the appending nor the removal leaves the document marked as modified.
    document.modified = false;
    return document;
}

}  // namespace

Document import_markdown(std::string_view text) {
    if (is_valid_utf8(text)) return import_valid(text);
    return import_valid(utf8_lossy(text));
}

Document import_markdown(const PlainSource& text) {
    return import_markdown(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

}  // namespace vt
