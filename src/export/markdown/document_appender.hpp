// Appends to the end of a document, gathering consecutive text into as few
// pieces as it can. Appending text piece by piece gives the same elements as
// appending it in one piece.
//
// Printable ASCII, line feeds and soft returns are stored as plain
// stretches of built text (a byte an element), the rest as elements of
// their own (a TAB the tab
// code the Tab key inserts). When the text
// comes from a source the document may keep (the imported file's bytes), a
// stretch that stands in it as it is points into it: no copy. Text from
// elsewhere, and short stretches gathered around it, are copied into blocks
// that the appender fills and the document keeps.
#pragma once

#include <memory>
#include <string_view>

#include "document/model/document.hpp"
#include "export/markdown/recent_equations.hpp"

namespace vt {

class DocumentAppender {
  public:
    explicit DocumentAppender(Document& document) : document_(document) {}
    // Text lying inside `source` may be kept as stretches of it.
    DocumentAppender(Document& document, PlainSource source) : document_(document), source_(std::move(source)) {}
    DocumentAppender(const DocumentAppender&) = delete;
    DocumentAppender& operator=(const DocumentAppender&) = delete;
    // Gathered text goes in when the appender goes away.
    ~DocumentAppender() { flush(); }

    // UTF-8 text: a Char per scalar, a hard return per line feed, the tab
    // code the Tab key inserts per TAB.
    void text(std::string_view text);
    // Text whose every byte is printable ASCII or a line feed.
    void plain_text(std::string_view text) { plain(text); }
    // A soft return: a line end inside a paragraph.
    void soft_return();
    void element(ElementKind kind);
    // An equation built from its source; one written again shares the
    // preview built the first time.
    void equation(std::string&& source);
    // True when nothing has been appended to an empty document yet or the
    // last element is a break of any kind.
    bool at_line_start() const;
    // Inserts the gathered text; the document is then complete.
    void flush();

  private:
    // A run of plain bytes: continues the gathered stretch, or starts one.
    void plain(std::string_view run);
    // Copies plain bytes to the end of the gathered copy in the block.
    void copy(std::string_view run);
    // A run of other characters, an element each.
    void characters(std::string_view run);
    bool in_source(std::string_view run) const;

    Document& document_;
    PlainSource source_;
    // The gathered plain text: either a stretch of the source, or the bytes
    // of the block from `copy_from_` on (`copying_`), never both.
    std::string_view view_;
    bool copying_ = false;
    std::size_t copy_from_ = 0;
    // Filled only past the bytes the document already points to.
    std::shared_ptr<Bytes> block_;
    RecentEquations equations_;
};

}  // namespace vt
