#include "export/markdown/markdown_pieces.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/source_lines.hpp"

namespace vt {

namespace {

constexpr std::size_t kHeavyByte = 16;
// How far past its budget a piece looks for a line end, then for a space.
constexpr std::size_t kLineEndReach = std::size_t{64} << 10;
// How many times a piece whose one block fills it doubles its budget: a
// block of up to 16 Mi of weight is read whole.
constexpr int kGrowths = 7;
constexpr std::size_t kMostDefinitionBytes = std::size_t{64} << 10;

constexpr std::array<std::uint8_t, 256> kWeights = [] {
    std::array<std::uint8_t, 256> weights{};
    for (unsigned b = 0; b < 256; ++b) {
        const bool punctuation = (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) ||
                                 (b >= 123 && b <= 126);
        weights[b] = punctuation || b == '\n' || b == '\r' ? kHeavyByte : 1;
    }
    return weights;
}();

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }
constexpr bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a piece from `at` of about `budget` weight ends: after a line end,
// else after a space, else at a character's start.
std::size_t piece_end(std::string_view text, std::size_t at, std::size_t budget) {
    std::size_t weight = 0;
    std::size_t end = at;
    while (end < text.size() && weight < budget) weight += kWeights[static_cast<unsigned char>(text[end++])];
    if (end >= text.size()) return text.size();
    const std::size_t reach = std::min(text.size(), end + kLineEndReach);
    for (std::size_t k = end; k < reach; ++k) {
        if (is_line_end(text[k])) {
            // A CR LF pair stays whole.
            return k + 1 < text.size() && text[k] == '\r' && text[k + 1] == '\n' ? k + 2 : k + 1;
        }
    }
    if (reach == text.size()) return text.size();
    for (std::size_t k = reach; k > end; --k) {
        if (text[k - 1] == ' ') return k;
    }
    while (end < text.size() && is_continuation_byte(text[end])) ++end;
    return end;
}

// Whether a line defines a link: up to three spaces, "[", a label, "]:".
bool defines_link(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] != '[') return false;
    for (std::size_t k = at + 1; k < line.size() && k - at <= 1000; ++k) {
        if (line[k] == '\\') {
            ++k;
        } else if (line[k] == '[') {
            return false;
        } else if (line[k] == ']') {
            return k > at + 1 && k + 1 < line.size() && line[k + 1] == ':';
        }
    }
    return false;
}

// The lines that define links, each with its line feed, and a blank line.
std::string definitions_of(std::string_view text) {
    std::string definitions;
    bool may_follow = true;  // the line before is blank, a definition, or none
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && !is_line_end(text[end])) ++end;
        const std::string_view line = text.substr(at, end - at);
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (may_follow && defines_link(line) && definitions.size() + line.size() < kMostDefinitionBytes) {
            definitions += line;
            definitions += '\n';
            continue;
        }
        may_follow = is_blank(line);
    }
    if (!definitions.empty()) definitions += '\n';
    return definitions;
}

std::size_t line_count(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The opening line of a fence, for the piece that goes on inside it.
std::string fence_opening(cmark_node* block) {
    int length = 0;
    int offset = 0;
    char c = 0;
    if (!cmark_node_get_fenced(block, &length, &offset, &c)) return {};
    const char* info = cmark_node_get_fence_info(block);
    std::string line(static_cast<std::size_t>(std::max(length, 3)), c);
    if (info) line += info;
    line += '\n';
    return line;
}

class PieceReader {
  public:
    PieceReader(std::string_view text, MarkdownTreeReader& reader, std::size_t weight)
        : text_(text), reader_(reader), weight_(weight) {}

    void read() {
        std::size_t at = 0;
        while (at < text_.size()) at = read_from(at);
    }

  private:
    // Reads from `at` and gives where the next piece starts.
    std::size_t read_from(std::size_t at) {
        const std::string fence = std::move(fence_);
        fence_.clear();
        for (int growth = 0;; ++growth) {
            const std::size_t end = piece_end(text_, at, weight_ << growth);
            if (end < text_.size() && definitions_.empty() && !definitions_read_) {
                definitions_ = definitions_of(text_);
                definitions_read_ = true;
            }
            std::string buffer = definitions_ + fence;
            const std::size_t lead = buffer.size();
            buffer += text_.substr(at, end - at);
            std::replace(buffer.begin() + static_cast<std::ptrdiff_t>(lead), buffer.end(), '\0', '\xFF');
            const std::size_t lead_lines = line_count(std::string_view(buffer).substr(0, lead));
            const CommonMarkDocument document(buffer);
            const SourceLines lines(buffer);
            reader_.begin_piece(lines, lead_lines + 1);
            cmark_node* first = cmark_node_first_child(document.root());
            // Definitions not taken as such are a paragraph of the lead.
            while (first && cmark_node_get_end_line(first) > 0 &&
                   static_cast<std::size_t>(cmark_node_get_end_line(first)) <= lead_lines) {
                first = cmark_node_next(first);
            }
            cmark_node* last = cmark_node_last_child(document.root());
            if (end < text_.size() && first && last != first) {
                const std::size_t line = reader_.first_line_of(last);
                const std::size_t start = lines.start(line);
                if (line > lead_lines + 1 && start > lead) {
                    reader_.read_blocks(first, last);
                    reader_.lines_before(line);
                    return at + (start - lead);
                }
            }
            if (end < text_.size() && growth < kGrowths) continue;
            reader_.read_blocks(first, nullptr);
            reader_.lines_before(lines.count() + 1);
            if (end < text_.size() && last && cmark_node_get_type(last) == CMARK_NODE_CODE_BLOCK) {
                fence_ = fence_opening(last);
            }
            return end;
        }
    }

    std::string_view text_;
    MarkdownTreeReader& reader_;
    std::size_t weight_;
    std::string definitions_;
    bool definitions_read_ = false;
    std::string fence_;  // the fence the next piece goes on in
};

}  // namespace

void read_markdown_pieces(std::string_view text, MarkdownTreeReader& reader, std::size_t piece_weight) {
    PieceReader(text, reader, std::max<std::size_t>(piece_weight, 1)).read();
}

}  // namespace vt
