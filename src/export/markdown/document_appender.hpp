// Appends to the end of a document through its public edits, gathering
// consecutive text into one insertion. Appending text piece by piece gives
// the same elements as appending it in one piece; gathering only saves the
// per-insertion work when text arrives a character at a time.
#pragma once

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
    Document& document_;
    std::string pending_;
};

}  // namespace vt
