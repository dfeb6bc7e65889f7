#include "export/markdown/document_appender.hpp"

#include <variant>

#include "document/model/edits.hpp"

namespace vt {

void DocumentAppender::element(ElementKind kind) {
    flush();
    insert_element(document_, document_.elements.size(), std::move(kind));
}

void DocumentAppender::equation(std::string_view source) {
    flush();
    insert_equation_element(document_, document_.elements.size(), source);
}

bool DocumentAppender::at_line_start() const {
    // The gathered text ends in a hard return exactly when it ends in a line
    // feed.
    if (!pending_.empty()) return pending_.back() == '\n';
    const std::size_t count = document_.elements.size();
    return count == 0 || std::holds_alternative<element_kind::Break>(document_.elements[count - 1].kind);
}

void DocumentAppender::flush() {
    if (pending_.empty()) return;
    insert_text(document_, document_.elements.size(), pending_);
    pending_.clear();
}

}  // namespace vt
