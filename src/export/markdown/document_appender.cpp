#include "export/markdown/document_appender.hpp"

#include <algorithm>
#include <array>
#include <variant>

#include "document/model/edits.hpp"

namespace vt {

// Appending at the end is what inserting there does (no run reaches past
// the end); pushing the elements saves rebuilding the last leaf each time.
void DocumentAppender::element(ElementKind kind) {
    flush();
    document_.elements.push_back(Element(std::move(kind)));
    document_.modified = true;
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

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

bool plain_text(char c) {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (unsigned b = 0; b < 256; ++b) t[b] = is_plain_byte(static_cast<std::uint8_t>(b), kBuiltTextOrigin);
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

}  // namespace

void DocumentAppender::append_plain_text(std::string_view text) {
    if (!block_ || block_->capacity() - block_->size() < text.size()) {
        block_ = std::make_shared<Bytes>();
        block_->reserve(std::max(kBlockBytes, text.size()));
    }
    // Within the reserved capacity the block's bytes never move, so the
    // stretches already appended stay valid.
    const std::size_t at = block_->size();
    block_->insert(block_->end(), text.begin(), text.end());
    document_.elements.append_plain(block_, ByteView(block_->data() + at, text.size()), kBuiltTextOrigin);
    document_.modified = true;
}

void DocumentAppender::flush() {
    if (pending_.empty()) return;
    const std::string_view text = pending_;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        if (plain_text(text[at])) {
            while (end < text.size() && plain_text(text[end])) ++end;
            append_plain_text(text.substr(at, end - at));
        } else {
            while (end < text.size() && !plain_text(text[end])) ++end;
            for (Element& element : text_to_elements(text.substr(at, end - at))) {
                document_.elements.push_back(std::move(element));
            }
            document_.modified = true;
        }
        at = end;
    }
    pending_.clear();
}

}  // namespace vt
