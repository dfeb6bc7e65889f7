// Appends to the end of a document, gathering consecutive text into one
// insertion. Appending text piece by piece gives the same elements as
// appending it in one piece; gathering only saves the per-insertion work
// when text arrives a character at a time.
//
// Printable ASCII and line feeds are stored as plain stretches of built
// text (a byte a character, in blocks the appender fills and the document
// keeps), the rest through the public edits: the elements are the same, the
// memory a byte a character instead of an element.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "document/model/document.hpp"

namespace vt {

class DocumentAppender {
  public:
    explicit DocumentAppender(Document& document) : document_(document) {}
    DocumentAppender(const DocumentAppender&) = delete;
    DocumentAppender& operator=(const DocumentAppender&) = delete;
    // Gathered text goes in when the appender goes away.
    ~DocumentAppender() { flush(); }

    // UTF-8 text: a Char per scalar, a hard return per line feed.
    void text(std::string_view text) { pending_ += text; }
    void element(ElementKind kind);
    // An equation built from its source.
    void equation(std::string_view source);
    // True when nothing has been appended to an empty document yet or the
    // last element is a break of any kind.
    bool at_line_start() const;
    // Inserts the gathered text; the document is then complete.
    void flush();

  private:
    // Copies plain text into the current block (a new one when it is full)
    // and appends it as built text.
    void append_plain_text(std::string_view text);

    Document& document_;
    std::string pending_;
    // Filled only past the bytes the document already points to.
    std::shared_ptr<Bytes> block_;
};

}  // namespace vt
