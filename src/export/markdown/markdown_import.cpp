#include "export/markdown/markdown_import.hpp"

#include <optional>
#include <string>
#include <variant>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/document_appender.hpp"
#include "export/markdown/markdown_inline.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt {

namespace {

struct OpenFence {
    std::string_view fence;  // the run that opened it, which closes it
    bool math = false;
};

// The next line from `at` and the position after its line feed; a carriage
// return before the line feed is not part of the line.
std::string_view next_line(std::string_view text, std::size_t& at) {
    const std::size_t feed = text.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    const std::size_t start = at;
    at = feed == std::string_view::npos ? text.size() : feed + 1;
    if (feed != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
    return text.substr(start, end - start);
}

std::optional<OpenFence> fence_opening(std::string_view trimmed) {
    if (trimmed.size() < 3 || !(trimmed.starts_with("```") || trimmed.starts_with("~~~"))) return std::nullopt;
    const std::string_view fence = fence_run(trimmed);
    const std::string_view info = trim_white_space(trimmed.substr(fence.size()));
    // A backtick in the info string means the run closes on its own line:
    // "```a```" is a code span, not a fence.
    if (fence.front() == '`' && info.find('`') != std::string_view::npos) return std::nullopt;
    return OpenFence{fence, info == "latex" || info == "math"};
}

Document import_valid(std::string_view text) {
    Document document;
    {
        DocumentAppender out(document);
        std::string pending;  // the lines since the last block, each with its line feed
        pending.reserve(text.size() + 1);  // often the whole text: grown once
        std::optional<OpenFence> fence;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::string_view line = next_line(text, at);
            const std::string_view trimmed = trim_leading_white_space(line);
            if (fence) {
                if (trimmed.starts_with(fence->fence)) {
                    if (fence->math) {
                        out.equation(latex_equation_source(trim_white_space(pending)));
                    } else {
                        out.text(pending);  // code stays plain characters
                    }
                    pending.clear();
                    fence.reset();
                    continue;
                }
            } else if (auto opening = fence_opening(trimmed)) {
                parse_markdown_inline(out, pending, 0);
                pending.clear();
                fence = opening;
                continue;
            }
            pending += line;
            pending += '\n';
        }
        if (fence) {
            out.text(pending);  // an unclosed fence, math or not, is plain text
        } else {
            parse_markdown_inline(out, pending, 0);
        }
        out.flush();
    }
    // The line feed given to the last line is not the text's own.
    const std::size_t count = document.elements.size();
    if ((text.empty() || text.back() != '\n') && count > 0) {
        const auto* last = std::get_if<element_kind::Break>(&document.elements[count - 1].kind);
        if (last && last->kind == BreakKind::HardReturn) remove_element(document, count - 1);
    }
    document.modified = false;
    return document;
}

}  // namespace

std::string_view fence_run(std::string_view line) {
    if (line.empty()) return line;
    const auto first = decode_utf8_at(line, 0);
    const std::string_view character = line.substr(0, first ? first->length : 1);
    std::size_t end = character.size();
    while (line.substr(end).starts_with(character)) end += character.size();
    return line.substr(0, end);
}

Document import_markdown(std::string_view text) {
    if (is_valid_utf8(text)) return import_valid(text);
    return import_valid(utf8_lossy(text));
}

}  // namespace vt
