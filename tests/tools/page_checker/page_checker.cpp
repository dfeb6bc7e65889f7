/*
 * Judges a typeset document by comparing the words it should print with the words and boxes read
 * from its PDF. A matcher pairs the two and marks the PDF's tokens as main text, note or header,
 * and Judge then measures the boxes against paper, margins and one another. The searches come
 * first, because the page margins and the overlap test rest on what they found. Faults of all
 * kinds gather in one PageCheck, which passes when it has counted none.
 */
#include "tools/page_checker/page_checker.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cctype>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/model/format_state_at.hpp"
#include "tools/page_checker/expected_words.hpp"
#include "tools/page_checker/screen_columns.hpp"
#include "tools/page_checker/word_matcher.hpp"

namespace vt::test {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

// Document units are 1/1200 inch and PDF boxes are in points, so a margin of 1200 units is 72 pt.
constexpr double kPointsPerWp = 72.0 / 1200.0;
// How far a word's box may pass a margin: less than the 4 pt a line ran
// past its margin once.
constexpr double kMarginSlack = 1.0;
// A word's box reaches above and below its letters (pdftotext takes the
// font's ascent and descent): above the capitals by a third of its height
// in Latin Modern, below the baseline by a fifth. The text's last line
// stands on the bottom margin, its descenders below it, as in all
// typesetting.
constexpr double kBoxAbove = 0.33;
constexpr double kBoxBelow = 0.2;
constexpr double kPaperSlack = 0.5;
// Two words overlap when the parts of their boxes that hold letters (see
// kBoxAbove) share more than this much width and height: lines set one
// under the other share only the edges of their boxes.
constexpr double kOverlapWidth = 0.5;
constexpr double kOverlapHeight = 1.0;
// Further faults of a kind are counted but not spelled out.
constexpr std::size_t kShownPerKind = 10;
constexpr std::size_t kBodyWindow = 800;
constexpr std::size_t kNoteWindow = 6000;

// The page geometry in force at an element, 1/1200 inch.
struct Geometry {
    // The defaults are 8.5 by 11 inch paper with margins of one inch.
    std::uint16_t paper_width = 10200;
    std::uint16_t paper_height = 13200;
    std::uint16_t left = 1200;
    std::uint16_t right = 1200;
    std::uint16_t top = 1200;
    std::uint16_t bottom = 1200;
};

// Filled by position, so the order here must follow the fields of Geometry.
Geometry geometry_of(const FormatState& state) {
    return {state.paper_width, state.paper_height, state.left_margin, state.right_margin,
            state.top_margin,  state.bottom_margin};
}

// Entry i is the geometry before element i takes effect, so a margin code shows from the next
// element on. One entry more than there are elements holds the state at the end, which also keeps
// the list from being empty.
std::vector<Geometry> element_geometry(const Document& document) {
    std::vector<Geometry> out;
    out.reserve(document.elements.size() + 1);
    FormatState state = format_state_at(document, 0);
    for (const Element& element : document.elements) {
        out.push_back(geometry_of(state));
        if (const auto* format = std::get_if<ek::Format>(&element.kind)) apply_format_code(state, *format->code);
    }
    out.push_back(geometry_of(state));
    return out;
}

// Reads "U+" followed by four to six hex digits: "U+2603" gives 0x2603, while "U+26" is passed
// over. The cap of six digits keeps the number within what stoul and char32_t hold.
std::set<char32_t> characters_named(const std::vector<std::string>& warnings) {
    std::set<char32_t> named;
    for (const std::string& warning : warnings) {
        for (std::size_t at = warning.find("U+"); at != std::string::npos; at = warning.find("U+", at + 2)) {
            std::size_t end = at + 2;
            while (end < warning.size() && end < at + 8 && std::isxdigit(static_cast<unsigned char>(warning[end])))
                ++end;
            if (end - at >= 6) named.insert(static_cast<char32_t>(std::stoul(warning.substr(at + 2, end - at - 2), nullptr, 16)));
        }
    }
    return named;
}

std::string utf8(const std::u32string& text) { return scalars_to_utf8(text); }

// y grows down the page, so the top of a box is its y_min. For a box 12 pt high the letters begin
// 3.96 pt below its top and end 2.4 pt above its bottom.
double letters_top(const PdfWord& word) { return word.y_min + kBoxAbove * word.height(); }
double letters_bottom(const PdfWord& word) { return word.y_max - kBoxBelow * word.height(); }

// Holds references to the document, the pages and the check, which must outlive it, and writes its
// faults straight into the check.
class Judge {
  public:
    Judge(const Document& document, const std::vector<PdfPage>& pages, PageCheck& check)
        : document_(document), pages_(pages), check_(check), geometry_(element_geometry(document)) {}

    // The count rises even when the text is left out, so passed() and the report's figures cover
    // all faults.
    void fault(const std::string& kind, const std::string& text) {
        if (check_.counts[kind]++ < kShownPerKind) check_.faults.push_back(kind + ": " + text);
    }

    const PdfWord& word_of(const PdfToken& token) const { return pages_[token.page].words[token.word]; }
    int page_number(const PdfToken& token) const { return pages_[token.page].number; }

    // The margins of each page: those in force at the first word of the
    // main text on it (or the page before's).
    void note_page_geometry(const std::vector<ExpectedWord>& body, const std::vector<std::optional<FoundWord>>& found,
                            const WordMatcher& matcher) {
        // Sized here, and margins() indexes it by page, so this method must run before any margin
        // is judged.
        page_geometry_.assign(pages_.size(), std::nullopt);
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (!found[k]) continue;
            const std::size_t page = matcher.tokens()[found[k]->first].page;
            // Only the first found word on a page sets its geometry; later margin changes on that
            // page reach margins() through the word's own geometry.
            if (!page_geometry_[page]) page_geometry_[page] = geometry_[body[k].first];
        }
        // Pages without a found word take the geometry of the page before, and those at the start
        // take that of the document's first element.
        std::optional<Geometry> last = geometry_.empty() ? std::nullopt : std::optional<Geometry>(geometry_[0]);
        for (auto& page : page_geometry_) {
            if (!page) page = last;
            last = page;
        }
    }

    void paper(const PdfToken& token) {
        const PdfWord& word = word_of(token);
        const PdfPage& page = pages_[token.page];
        if (word.x_min < -kPaperSlack || word.y_min < -kPaperSlack || word.x_max > page.width + kPaperSlack ||
            word.y_max > page.height + kPaperSlack) {
            fault("outside the paper", fmt::format("page {}: \"{}\" at ({:.1f}, {:.1f})-({:.1f}, {:.1f}) pt",
                                                   page.number, word.text, word.x_min, word.y_min, word.x_max,
                                                   word.y_max));
        }
    }

    // A word of the main text or a note inside the margins of its page and
    // its own (a margin change moves the lines after it on the same page).
    void margins(const PdfToken& token, const Geometry& own, bool vertical) {
        // The looser of the two margins counts on each side. With a left margin of 600 units on
        // the page and 1200 at the word, the limit is 36 pt, less the slack. The paper's size
        // comes from the word's own geometry.
        const PdfWord& word = word_of(token);
        const Geometry page = page_geometry_[token.page].value_or(own);
        const double left = std::min(own.left, page.left) * kPointsPerWp;
        // Measured from the left edge of the paper: 10200 wide with a right margin of 1200 gives
        // 9000 units, or 540 pt.
        const double right = (own.paper_width - std::min(own.right, page.right)) * kPointsPerWp;
        const double top = std::min(own.top, page.top) * kPointsPerWp;
        const double bottom = (own.paper_height - std::min(own.bottom, page.bottom)) * kPointsPerWp;
        std::string where;
        if (word.x_min < left - kMarginSlack) where += fmt::format(" {:.1f} pt left of the left margin", left - word.x_min);
        if (word.x_max > right + kMarginSlack) {
            where += fmt::format(" {:.1f} pt past the right margin", word.x_max - right);
        }
        // The vertical tests use the letters rather than the box, whose empty upper part would
        // otherwise pass the top margin on a first line.
        const double above = letters_top(word);
        const double below = letters_bottom(word);
        if (vertical && above < top - kMarginSlack) {
            where += fmt::format(" {:.1f} pt above the top margin", top - above);
        }
        if (vertical && below > bottom + kMarginSlack) {
            where += fmt::format(" {:.1f} pt below the bottom margin", below - bottom);
        }
        // A word past several margins makes one fault that names them all.
        if (!where.empty()) fault("past the margins", fmt::format("page {}: \"{}\"{}", page_number(token), word.text, where));
    }

    // Compares words page by page, sorted by left edge, so that the inner loop can stop early
    // instead of trying all pairs. The lists hold token indexes, which leaves the matcher's own
    // order untouched.
    void overlaps(const WordMatcher& matcher) {
        std::vector<std::vector<std::size_t>> by_page(pages_.size());
        for (std::size_t t = 0; t < matcher.token_count(); ++t) by_page[matcher.tokens()[t].page].push_back(t);
        for (auto& tokens : by_page) {
            std::sort(tokens.begin(), tokens.end(), [&](std::size_t a, std::size_t b) {
                return word_of(matcher.tokens()[a]).x_min < word_of(matcher.tokens()[b]).x_min;
            });
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                const PdfToken& a = matcher.tokens()[tokens[i]];
                const PdfWord& wa = word_of(a);
                for (std::size_t j = i + 1; j < tokens.size(); ++j) {
                    const PdfToken& b = matcher.tokens()[tokens[j]];
                    const PdfWord& wb = word_of(b);
                    // Words further on start at least as far right, so none of them can share
                    // enough width with this one either.
                    if (wb.x_min >= wa.x_max - kOverlapWidth) break;
                    // Pieces of a formula (unclaimed both) sit over each other.
                    if (a.claim == Claim::None && b.claim == Claim::None) continue;
                    // The sort puts wb's left edge at or right of wa's, so the shared part begins
                    // at wb.x_min.
                    const double width = std::min(wa.x_max, wb.x_max) - wb.x_min;
                    // Negative when the letters stand on separate lines, which the test below then
                    // passes over.
                    const double height = std::min(letters_bottom(wa), letters_bottom(wb)) -
                                          std::max(letters_top(wa), letters_top(wb));
                    if (width > kOverlapWidth && height > kOverlapHeight) {
                        fault("overlap", fmt::format("page {}: \"{}\" and \"{}\" over each other ({:.1f} x {:.1f} pt)",
                                                     page_number(a), wa.text, wb.text, width, height));
                    }
                }
            }
        }
    }

    // An element past the end gets the geometry in force at the document's end.
    const Geometry& geometry(std::size_t element) const {
        return geometry_[std::min(element, geometry_.size() - 1)];
    }

  private:
    const Document& document_;
    const std::vector<PdfPage>& pages_;
    PageCheck& check_;
    std::vector<Geometry> geometry_;
    std::vector<std::optional<Geometry>> page_geometry_;
};

// The token where a note's text is looked for: after the main text's word
// before the note's place.
std::size_t note_start(const ExpectedSubdocument& sub, const std::vector<ExpectedWord>& body,
                       const std::vector<std::optional<FoundWord>>& found) {
    // Stays 0 when no word before the note was found, so the search then begins at the first
    // token. Words not found are skipped, which leaves the start at the nearest earlier one that
    // was.
    std::size_t start = 0;
    for (std::size_t k = 0; k < body.size() && body[k].first < sub.element; ++k) {
        if (found[k]) start = found[k]->first;
    }
    return start;
}

}  // namespace

std::string PageCheck::report() const {
    std::string out = fmt::format("{} pages, {} words found, {} tab columns compared", pages, words_found,
                                  tab_columns_checked);
    for (const auto& [kind, count] : counts) out += fmt::format("; {} {}", count, kind);
    out += "\n";
    for (const std::string& fault : faults) out += fault + "\n";
    return out;
}

// One code anywhere that turns columns on switches the whole document to the block reading, since
// reading rows straight across would mix the columns' lines.
PdfReading reading_of(const Document& document) {
    const bool columns = std::any_of(document.elements.begin(), document.elements.end(), [](const Element& element) {
        const auto* format = std::get_if<ek::Format>(&element.kind);
        const auto* code = format ? std::get_if<fk::Columns>(&format->code->kind) : nullptr;
        return code && code->on;
    });
    return columns ? PdfReading::Flows : PdfReading::Rows;
}

PageCheck check_pages(const Document& document, const std::string& pdf, const PageCheckOptions& options) {
    return check_pages(document, read_pdf_words(pdf, options.first_page, options.last_page, reading_of(document)),
                       options);
}

PageCheck check_pages(const Document& document, const std::vector<PdfPage>& pages, const PageCheckOptions& options) {
    PageCheck check;
    check.pages = pages.size();
    Judge judge(document, pages, check);
    if (pages.empty()) {
        // Without this fault an unreadable PDF would count as passed, as nothing else would be
        // compared.
        judge.fault("unreadable", "no pages");
        return check;
    }
    const ExpectedText expected = expected_text(document, characters_named(options.warnings));
    // The searches set claims on the matcher's tokens, and the header margins and overlaps below
    // read them, so all searching has to be done before those.
    WordMatcher matcher(pages);

    // The main text in order; then each note after its place (an endnote
    // after the main text), and each header and footer on the pages.
    const auto body = matcher.find_in_order(expected.body, 0, Claim::Body, kBodyWindow);
    // One past the index of the last word found, so 0 means that none was. last_token is the
    // highest token any found word reaches.
    std::size_t last_found = 0;
    std::size_t last_token = 0;
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (!body[k]) continue;
        last_found = k + 1;
        last_token = std::max(last_token, body[k]->last);
    }
    const bool bounded = options.last_page > 0;
    for (std::size_t k = 0; k < expected.body.size(); ++k) {
        // On a bounded range, words after the last one found are taken to lie on pages not read.
        // If the last found has index 299, last_found is 300 and words from index 300 on are not
        // reported, while a gap before that still is.
        if (body[k] || (bounded && k >= last_found)) continue;
        judge.fault("missing", fmt::format("\"{}\" (element {}) is not in the PDF where it belongs",
                                           utf8(expected.body[k].text), expected.body[k].first));
    }
    judge.note_page_geometry(expected.body, body, matcher);

    std::vector<std::vector<std::optional<FoundWord>>> notes(expected.subdocuments.size());
    for (std::size_t s = 0; s < expected.subdocuments.size(); ++s) {
        const ExpectedSubdocument& sub = expected.subdocuments[s];
        if (!is_note(sub.kind)) continue;
        // Endnotes print after the main text, so their search starts at its last token rather than
        // at their place in it.
        const std::size_t start = sub.kind == SubdocumentKind::Endnote ? last_token : note_start(sub, expected.body, body);
        notes[s] = matcher.find_in_order(sub.words, start, Claim::Note, kNoteWindow);
        // A note that starts at or after the last token found may print on a page not read, so its
        // missing words are no fault. On a bounded range this holds for all endnotes.
        const bool past_range = bounded && start >= last_token;
        for (std::size_t k = 0; k < sub.words.size(); ++k) {
            if (notes[s][k] || past_range) continue;
            judge.fault("missing", fmt::format("\"{}\" of the note at element {} is not in the PDF",
                                               utf8(sub.words[k].text), sub.element));
        }
    }
    for (std::size_t s = 0; s < expected.subdocuments.size(); ++s) {
        const ExpectedSubdocument& sub = expected.subdocuments[s];
        // Notes were handled above; a header or footer that is set to no occurrence or has no
        // words has nothing to look for.
        if (is_note(sub.kind) || sub.occurrence == 0 || sub.words.empty()) continue;
        bool printed = false;
        // The search stands before the "or" so that it runs on every page. The other way round it
        // would stop at the first match, and the same header on later pages would stay unclaimed.
        for (std::size_t p = 0; p < pages.size(); ++p) printed = matcher.find_on_page(sub.words, p, Claim::Header) || printed;
        if (!printed && !(bounded && sub.element > expected.body[std::max<std::size_t>(last_found, 1) - 1].last)) {
            judge.fault("missing", fmt::format("the header or footer at element {} (\"{}\"...) prints on no page",
                                               sub.element, utf8(sub.words.front().text)));
        }
    }

    // Where the words stand.
    for (std::size_t t = 0; t < matcher.token_count(); ++t) judge.paper(matcher.tokens()[t]);
    // A word can span several tokens, so each one's box is judged, but the word counts once.
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (!body[k]) continue;
        ++check.words_found;
        const Geometry& own = judge.geometry(expected.body[k].first);
        for (std::size_t t = body[k]->first; t <= body[k]->last; ++t) judge.margins(matcher.tokens()[t], own, true);
    }
    for (std::size_t s = 0; s < notes.size(); ++s) {
        for (const auto& found : notes[s]) {
            if (!found) continue;
            ++check.words_found;
            // A note's words number the elements of the note's own text, so the margins are taken
            // at the note's place in the main text.
            const Geometry& own = judge.geometry(expected.subdocuments[s].element);
            for (std::size_t t = found->first; t <= found->last; ++t) judge.margins(matcher.tokens()[t], own, true);
        }
    }
    for (std::size_t t = 0; t < matcher.token_count(); ++t) {
        const PdfToken& token = matcher.tokens()[t];
        // Headers and footers stand outside the top and bottom margins, so they are held to the
        // side margins alone, with the geometry at the document's start as their own.
        if (token.claim == Claim::Header) judge.margins(token, judge.geometry(0), false);
    }
    // Needs the final claims: two unclaimed tokens may overlap, but an unclaimed one over a
    // claimed one is a fault.
    judge.overlaps(matcher);

    // Tab columns against the screen's.
    const ScreenColumns screen(document);
    // An empty fault means the column agrees; it still counts as checked, so the report shows how
    // much was compared.
    for (const TabJudgement& judgement : judge_tab_columns(document, screen, expected.body, body, matcher, pages)) {
        ++check.tab_columns_checked;
        if (!judgement.fault.empty()) judge.fault(judgement.kind, judgement.fault);
    }
    return check;
}

}  // namespace vt::test
