#include "export/markdown/document_appender.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <variant>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"

namespace vt {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A stretch of the source at least this long is kept where it stands even
// when it cannot join the gathered text: its own piece costs less than a
// copy of it. Shorter ones are gathered into a copy with their neighbours.
constexpr std::size_t kOwnStretchBytes = 128;

// Text goes into a built stretch up to a character outside ASCII or a
// carriage return; a tab there is the tab code, as elsewhere in imported
// text.
bool is_plain(char c) { return is_plain_text_byte(static_cast<std::uint8_t>(c)) || c == '\t'; }

ByteView bytes_of(std::string_view text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

// Appending at the end is what inserting there does (no run reaches past
// the end); pushing the elements saves rebuilding the last leaf each time.
void DocumentAppender::element(ElementKind kind) {
    flush();
    document_.elements.push_back(Element(std::move(kind)));
    document_.modified = true;
}

void DocumentAppender::equation(std::string&& source) {
    flush();
    document_.elements.push_back(Element(element_kind::Equation{equations_.shared(std::move(source))}));
    document_.modified = true;
}

bool DocumentAppender::at_line_start() const {
    // Gathered text is plain: it ends in a break exactly when it ends in a
    // line feed or a soft return's byte.
    const auto is_break = [](char c) { return c == '\n' || c == static_cast<char>(kBuiltSoftReturn); };
    if (!view_.empty()) return is_break(view_.back());
    if (copying_) return is_break(static_cast<char>(block_->back()));
    const std::size_t count = document_.elements.size();
    return count == 0 || std::holds_alternative<element_kind::Break>(document_.elements[count - 1].kind);
}

void DocumentAppender::text(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        if (is_plain(text[at])) {
            while (end < text.size() && is_plain(text[end])) ++end;
            plain(text.substr(at, end - at));
        } else {
            while (end < text.size() && !is_plain(text[end])) ++end;
            characters(text.substr(at, end - at));
        }
        at = end;
    }
}

bool DocumentAppender::in_source(std::string_view run) const {
    if (!source_) return false;
    const auto* begin = reinterpret_cast<const char*>(source_->data());
    const std::less_equal<const char*> at_most;
    return at_most(begin, run.data()) && at_most(run.data() + run.size(), begin + source_->size());
}

void DocumentAppender::plain(std::string_view run) {
    const bool shared = in_source(run);
    if (!copying_ && shared && (view_.empty() || view_.data() + view_.size() == run.data())) {
        view_ = std::string_view(view_.empty() ? run.data() : view_.data(), view_.size() + run.size());
        return;
    }
    // The run does not continue the gathered text where it stands.
    if (!view_.empty()) {
        if (view_.size() >= kOwnStretchBytes) {
            flush();
        } else {
            const std::string_view gathered = view_;
            view_ = {};
            copy(gathered);
        }
    } else if (copying_ && shared && run.size() >= kOwnStretchBytes) {
        flush();
    }
    if (!copying_ && shared) {
        view_ = run;
    } else {
        copy(run);
    }
}

void DocumentAppender::soft_return() {
    static constexpr char kByte = static_cast<char>(kBuiltSoftReturn);
    plain(std::string_view(&kByte, 1));
}

void DocumentAppender::copy(std::string_view run) {
    if (!block_ || block_->capacity() - block_->size() < run.size()) {
        // The gathered copy goes in from the old block; the new one starts
        // empty, so the stretches already appended stay where they are.
        flush();
        block_ = std::make_shared<Bytes>();
        block_->reserve(std::max(kBlockBytes, run.size()));
    }
    if (!copying_) {
        copying_ = true;
        copy_from_ = block_->size();
    }
    // Within the reserved capacity the block's bytes never move.
    block_->insert(block_->end(), run.begin(), run.end());
}

void DocumentAppender::characters(std::string_view run) {
    flush();
    std::size_t at = 0;
    while (at < run.size()) {
        const auto decoded = decode_utf8_at(run, at);
        if (!decoded) {
            // Not UTF-8 after all: read as the edits read it.
            for (Element& element : text_to_elements(run.substr(at), TextTab::TabCode)) {
                document_.elements.push_back(std::move(element));
            }
            break;
        }
        at += decoded->length;
        // A TAB is the tab the Tab key inserts, which other readers of the
        // saved file see as a tab.
        document_.elements.push_back(decoded->scalar == U'\t' ? tab_code_element()
                                                              : Element(char_kind(decoded->scalar)));
    }
    document_.modified = true;
}

void DocumentAppender::flush() {
    if (!view_.empty()) {
        document_.elements.append_plain(source_, bytes_of(view_), kBuiltTextOrigin);
        view_ = {};
        document_.modified = true;
    }
    if (copying_) {
        document_.elements.append_plain(block_, ByteView(block_->data() + copy_from_, block_->size() - copy_from_),
                                        kBuiltTextOrigin);
        copying_ = false;
        document_.modified = true;
    }
}

}  // namespace vt
