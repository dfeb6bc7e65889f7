#include "export/markdown/emphasis_check.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/piece_end.hpp"

namespace vt {

namespace {

// The text is read in parts of at least this many bytes, cut where a block
// starts at the left edge after an empty line (outside a fence), so that
// the reader takes every paragraph as in the whole text; a part with no
// such place is cut at a line end once it holds the most. A part heavier
// than the reader reads whole (one long line, say) is not parsed: its runs
// are taken as misread.
constexpr std::size_t kLeastPart = 16 * 1024;
constexpr std::size_t kMostPart = 1024 * 1024;

// What a block holds as far as emphasis goes: text (anything the reader
// takes for other than emphasis), and emphasis opening or closing.
enum Token : std::uint8_t {
    kText = 0,
    kItalicsOpens,
    kItalicsCloses,
    kBoldOpens,
    kBoldCloses,
};

constexpr Token token_of(bool bold, bool opens) {
    if (bold) return opens ? kBoldOpens : kBoldCloses;
    return opens ? kItalicsOpens : kItalicsCloses;
}
constexpr bool closes(Token t) { return t == kItalicsCloses || t == kBoldCloses; }

// A paragraph, heading or table row as the reader took it: its lines (of
// the whole text) and what it holds.
struct Block {
    std::size_t first = 0;
    std::size_t last = 0;
    std::vector<Token> tokens;
};

// The tokens with text at either end dropped, text in a row taken once,
// and emphasis that meets between two texts in one order (what closes
// first, then what opens): "***" may be read as bold in italics or the
// other way round, which holds the same text the same way.
std::vector<Token> canonical(std::vector<Token> tokens) {
    std::vector<Token> out;
    for (const Token t : tokens) {
        if (t == kText && (out.empty() || out.back() == kText)) continue;
        out.push_back(t);
    }
    if (!out.empty() && out.back() == kText) out.pop_back();
    for (std::size_t from = 0; from < out.size();) {
        std::size_t to = from;
        while (to < out.size() && out[to] != kText) ++to;
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to),
                  [](Token a, Token b) { return closes(a) != closes(b) ? closes(a) : a < b; });
        from = to + 1;
    }
    return out;
}

bool is_block(cmark_node_type type) {
    return type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING || type == extension_types().table_row;
}

// The blocks of a part (its first line is `first_line` of the whole text)
// that hold anything, in order.
std::vector<Block> blocks_of(std::string_view part, std::size_t first_line) {
    std::string text(part);
    std::replace(text.begin(), text.end(), '\0', '\xFF');
    const CommonMarkDocument document(text);
    const ExtensionTypes& types = extension_types();
    std::vector<Block> blocks;
    bool in_block = false;
    cmark_iter* iter = cmark_iter_new(document.root());
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        if (is_block(type)) {
            in_block = event == CMARK_EVENT_ENTER;
            if (in_block) {
                const int start = std::max(cmark_node_get_start_line(node), 1);
                const int end = std::max(cmark_node_get_end_line(node), start);
                blocks.push_back({first_line + static_cast<std::size_t>(start) - 1,
                                  first_line + static_cast<std::size_t>(end) - 1, {}});
            }
            continue;
        }
        if (!in_block) continue;
        // Struck text is read as its tildes, which are text.
        Token token = kText;
        if (type == CMARK_NODE_EMPH || type == CMARK_NODE_STRONG) {
            token = token_of(type == CMARK_NODE_STRONG, event == CMARK_EVENT_ENTER);
        } else if (event != CMARK_EVENT_ENTER && type != types.strikethrough) {
            continue;
        }
        blocks.back().tokens.push_back(token);
    }
    cmark_iter_free(iter);
    return blocks;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

bool is_fence(std::string_view line) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || at > 3) return false;
    const std::string_view rest = line.substr(at);
    return rest.starts_with("```") || rest.starts_with("~~~");
}

// Compares the written runs of one part with the reader's blocks of it.
void check_part(std::string_view part, std::size_t first_line, std::span<const WrittenStars> stars,
                std::vector<std::size_t>& misread) {
    const std::vector<Block> blocks = blocks_of(part, first_line);
    std::size_t b = 0;
    for (std::size_t s = 0; s < stars.size();) {
        while (b < blocks.size() && blocks[b].last < stars[s].line) ++b;
        const bool inside = b < blocks.size() && blocks[b].first <= stars[s].line;
        std::size_t end = s + 1;
        while (end < stars.size() && (inside ? stars[end].line <= blocks[b].last : stars[end].line == stars[s].line)) {
            ++end;
        }
        std::vector<Token> written;
        for (std::size_t k = s; k < end; ++k) {
            if (stars[k].text_before && k > s) written.push_back(kText);
            written.push_back(token_of(stars[k].bold, stars[k].opens));
        }
        if (!inside || canonical(std::move(written)) != canonical(blocks[b].tokens)) {
            for (std::size_t k = s; k < end; ++k) misread.push_back(stars[k].opened_at);
        }
        s = end;
    }
}

}  // namespace

bool plain_stars(std::string_view text, std::size_t at, std::size_t length, bool opens) {
    if (at >= text.size()) return false;
    const auto printable = [](char c) { return c > ' ' && c < '\x7F' && c != '*'; };
    if (opens) {
        const char before = at == 0 ? '\n' : text[at - 1];
        return (before == '\n' || before == ' ' || before == '\t') && at + length < text.size() &&
               printable(text[at + length]);
    }
    const char after = at + length < text.size() ? text[at + length] : '\n';
    return at > 0 && printable(text[at - 1]) && text[at - 1] != '\\' && (after == '\n' || after == ' ');
}

std::vector<std::size_t> misread_stars(std::string_view markdown, std::span<const WrittenStars> stars,
                                       std::span<const std::uint32_t> bare_lines) {
    std::vector<std::size_t> misread;
    std::size_t line = 0;        // of the line at `at`
    std::size_t part_start = 0;  // where the part being gathered starts
    std::size_t part_line = 0;   // and its line
    std::size_t s = 0;           // the first run of the part
    bool fenced = false;
    bool after_blank = false;
    std::size_t bare = 0;  // the first of `bare_lines` not behind the part
    const auto end_part = [&](std::size_t at) {
        std::size_t end = s;
        while (end < stars.size() && stars[end].line < line) ++end;
        bool bare_inside = false;
        while (bare < bare_lines.size() && bare_lines[bare] < line) {
            bare_inside = bare_inside || bare_lines[bare] >= part_line;
            ++bare;
        }
        if (end > s && (bare_inside || std::any_of(stars.begin() + static_cast<std::ptrdiff_t>(s),
                                                   stars.begin() + static_cast<std::ptrdiff_t>(end),
                                                   [](const WrittenStars& run) { return !run.plain; }))) {
            const std::string_view part = markdown.substr(part_start, at - part_start);
            if (piece_weight_of(part) > kMarkdownMostBlockWeight) {
                // Heavier than a block the reader reads whole: it may be
                // cut anywhere, so its runs are written as tags, which
                // read the same in any pieces.
                for (std::size_t k = s; k < end; ++k) misread.push_back(stars[k].opened_at);
            } else {
                check_part(part, part_line, stars.subspan(s, end - s), misread);
            }
        }
        s = end;
        part_start = at;
        part_line = line;
    };
    for (std::size_t at = 0; at < markdown.size() && s < stars.size();) {
        const std::size_t feed = markdown.find('\n', at);
        const std::size_t next = feed == std::string_view::npos ? markdown.size() : feed + 1;
        const std::string_view text = markdown.substr(at, next - at - (feed == std::string_view::npos ? 0 : 1));
        const std::size_t gathered = at - part_start;
        const bool starts_block = after_blank && !fenced && !text.empty() && text[0] != ' ' && text[0] != '\t';
        if ((gathered >= kLeastPart && starts_block) || gathered >= kMostPart) end_part(at);
        if (is_fence(text)) fenced = !fenced;
        after_blank = is_blank(text);
        at = next;
        ++line;
    }
    end_part(markdown.size());
    std::ranges::sort(misread);
    const auto [first, last] = std::ranges::unique(misread);
    misread.erase(first, last);
    return misread;
}

}  // namespace vt
