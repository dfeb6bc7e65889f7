/*
 * Builds an equation tree from tokens by recursive descent. A row collects terms and joins them at
 * OVER; each term goes down through roots and scripts to a single nested primary, and braces or
 * LEFT start a new row from there. All steps share one parser state and move its position forward,
 * never back. Bad input does not stop the parse: a step adds a diagnostic, puts Empty, "." or
 * literal text in the gap and carries on, so the caller gets a tree along with the messages. A
 * step that ends at a stop token leaves it for the caller that asked for that stop.
 */
#include "media/equation/equation_parser.hpp"

#include <array>
#include <optional>
#include <utility>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

struct EquationParser {
    // Not changed after the parse starts, so pointers and views into it stay valid while position
    // moves.
    std::vector<EquationToken> tokens;
    // Messages in the order the problems were met.
    std::vector<std::string> diagnostics;
    std::size_t position = 0;  // next token to read
    std::size_t depth = 0;     // nesting guard, 0 at the start
};

// Which tokens end a row without being consumed. The end of the tokens ends
// every row.
struct StopSet {
    bool close_brace = false;
    bool row_separator = false;
    bool column_separator = false;
    bool right_keyword = false;  // a Word equal to RIGHT

    // For the root row: a stray "}", "#" or "&" is then read as text instead of cutting the
    // equation short.
    static constexpr StopSet none() { return {}; }
    // In a plain group "#" and "&" do not stop the row and become literal text.
    static constexpr StopSet group() { return {true, false, false, false}; }
    static constexpr StopSet stack_row() { return {true, true, false, false}; }
    static constexpr StopSet matrix_cell() { return {true, true, true, false}; }
    // Only RIGHT ends the body, so a "}" met directly in it is read as an unmatched brace.
    static constexpr StopSet left_body() { return {false, false, false, true}; }
    // Not used to parse a row: it answers whether the next token could begin an argument at all.
    static constexpr StopSet alignment_check() { return {true, true, true, true}; }
};

// The steps of the descent, one per precedence level and construct.
EquationNode parse_equation_row(EquationParser& parser, StopSet stop);
EquationNode parse_equation_radical(EquationParser& parser);
EquationNode parse_equation_scripts(EquationParser& parser);
EquationNode parse_equation_nested(EquationParser& parser);
EquationNode parse_equation_primary(EquationParser& parser);
EquationNode apply_equation_accents(EquationParser& parser, EquationNode node);
EquationNode parse_equation_left_right(EquationParser& parser);
std::string parse_equation_delimiter(EquationParser& parser);
bool at_equation_stop(const EquationParser& parser, StopSet stop);
bool take_equation_keyword(EquationParser& parser, std::string_view keyword);

// True when a word equals an upper-case keyword under ASCII case folding.
bool equation_keyword_equals(std::string_view word, std::string_view keyword) {
    return equals_ignoring_ascii_case(word, keyword);
}

// Null at the end of the tokens, which every caller has to test.
const EquationToken* peek(const EquationParser& parser) {
    return parser.position < parser.tokens.size() ? &parser.tokens[parser.position] : nullptr;
}

bool at_end(const EquationParser& parser) { return parser.position >= parser.tokens.size(); }

bool next_is(const EquationParser& parser, EquationTokenKind kind) {
    const EquationToken* token = peek(parser);
    return token != nullptr && token->kind == kind;
}

bool next_is_keyword(const EquationParser& parser, std::string_view keyword) {
    const EquationToken* token = peek(parser);
    return token != nullptr && token->kind == EquationTokenKind::Word && equation_keyword_equals(token->text, keyword);
}

void diagnose(EquationParser& parser, std::string_view text) { parser.diagnostics.emplace_back(text); }

// "missing <what>".
void diagnose_missing(EquationParser& parser, std::string_view what) {
    std::string text = "missing ";
    text += what;
    parser.diagnostics.push_back(std::move(text));
}

// A Row is made only for two or more items. A single item is returned bare, so {x} yields the same
// Text node as x, and no items yield Empty.
EquationNode make_row(std::vector<EquationNode> items) {
    if (items.empty()) {
        return EquationNode::Empty{};
    }
    if (items.size() == 1) {
        return std::move(items.front());
    }
    return EquationNode::Row{std::move(items)};
}

// The value whose keyword the word is, compared as keywords are.
template <typename Enum, std::size_t N>
std::optional<Enum> find_keyword(const std::array<EquationKeyword<Enum>, N>& table, std::string_view word) {
    for (const EquationKeyword<Enum>& entry : table) {
        if (equation_keyword_equals(word, entry.keyword)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The primary keywords: constructs whose result takes no accents.
enum class PrimaryKeyword {
    None,
    Style,
    Alignment,
    Binomial,
    BinomialSmall,
    LongDivision,
    Stack,
    Matrix,
    Left,
    // HORZ, VERT and SCALESYM, which read two terms and keep the second.
    Displacement,
};

PrimaryKeyword primary_keyword(std::string_view word) {
    // Every primary keyword has 3 to 10 letters; anything longer is text.
    if (word.size() < 3 || word.size() > 10) {
        return PrimaryKeyword::None;
    }
    if (find_keyword(kEquationStyleKeywords, word)) return PrimaryKeyword::Style;
    if (find_keyword(kEquationAlignmentKeywords, word)) return PrimaryKeyword::Alignment;
    if (equation_keyword_equals(word, "BINOM")) return PrimaryKeyword::Binomial;
    if (equation_keyword_equals(word, "BINOMSM")) return PrimaryKeyword::BinomialSmall;
    if (equation_keyword_equals(word, "LONGDIV") || equation_keyword_equals(word, "LONGDIVS")) {
        return PrimaryKeyword::LongDivision;
    }
    if (equation_keyword_equals(word, "STACK") || equation_keyword_equals(word, "STACKALIGN")) {
        return PrimaryKeyword::Stack;
    }
    if (equation_keyword_equals(word, "MATRIX")) return PrimaryKeyword::Matrix;
    if (equation_keyword_equals(word, "LEFT")) return PrimaryKeyword::Left;
    if (equation_keyword_equals(word, "HORZ") || equation_keyword_equals(word, "VERT") ||
        equation_keyword_equals(word, "SCALESYM")) {
        return PrimaryKeyword::Displacement;
    }
    return PrimaryKeyword::None;
}

// Called with the keyword already consumed. Each pass of the loop reads one row and then the token
// that ended it, so {a # b} gives two rows and {a #} gives a and an Empty row.
EquationNode parse_stack(EquationParser& parser) {
    EquationNode::Stack stack;
    if (!next_is(parser, EquationTokenKind::OpenBrace)) {
        diagnose(parser, "STACK requires a braced argument");
        // Without a brace, a single term becomes the only row; at the end of the tokens that row
        // is Empty.
        stack.rows.push_back(parse_equation_nested(parser));
        return stack;
    }
    ++parser.position;
    for (;;) {
        stack.rows.push_back(parse_equation_row(parser, StopSet::stack_row()));
        // Tested first because the fall-through below assumes a token is there to consume. It also
        // holds after the nesting limit has skipped the rest.
        if (at_end(parser)) {
            diagnose(parser, "unclosed STACK");
            break;
        }
        if (next_is(parser, EquationTokenKind::RowSeparator)) {
            ++parser.position;
            continue;
        }
        // A stack row ends only at "#", "}" or the end: this is the "}".
        ++parser.position;
        break;
    }
    return stack;
}

// Works like parse_stack with one more level: "&" adds a cell to the current row, "#" finishes the
// row. For {a & b # c} the rows are [a b] and [c].
EquationNode parse_matrix(EquationParser& parser) {
    EquationNode::Matrix matrix;
    if (!next_is(parser, EquationTokenKind::OpenBrace)) {
        diagnose(parser, "MATRIX requires a braced argument");
        matrix.rows.emplace_back();
        matrix.rows.back().push_back(parse_equation_nested(parser));
        return matrix;
    }
    ++parser.position;
    bool closed = false;
    std::vector<EquationNode> row;
    for (;;) {
        row.push_back(parse_equation_row(parser, StopSet::matrix_cell()));
        if (next_is(parser, EquationTokenKind::ColumnSeparator)) {
            ++parser.position;
            continue;
        }
        // Stored before the end is tested, so an unclosed matrix keeps its last row.
        matrix.rows.push_back(std::move(row));
        // A moved-from vector has no promised content, so it is reset before the next row fills
        // it.
        row = {};
        if (at_end(parser)) {
            break;
        }
        if (next_is(parser, EquationTokenKind::RowSeparator)) {
            ++parser.position;
            continue;
        }
        // A cell ends only at "&", "#", "}" or the end: this is the "}".
        ++parser.position;
        closed = true;
        break;
    }
    if (!closed) {
        diagnose(parser, "unclosed MATRIX");
    }
    return matrix;
}

bool at_equation_stop(const EquationParser& parser, StopSet stop) {
    const EquationToken* token = peek(parser);
    if (token == nullptr) {
        // The end of the tokens is not a stop here; callers that care test at_end as well.
        return false;
    }
    switch (token->kind) {
        case EquationTokenKind::CloseBrace: return stop.close_brace;
        case EquationTokenKind::RowSeparator: return stop.row_separator;
        case EquationTokenKind::ColumnSeparator: return stop.column_separator;
        // RIGHT is special only where the stop set asks for it; elsewhere it is an ordinary word.
        case EquationTokenKind::Word: return stop.right_keyword && equation_keyword_equals(token->text, "RIGHT");
        default: return false;
    }
}

// Moves forward only on a match, so callers can try one keyword after another.
bool take_equation_keyword(EquationParser& parser, std::string_view keyword) {
    if (next_is_keyword(parser, keyword)) {
        ++parser.position;
        return true;
    }
    return false;
}

// Reads terms until a stop or the end and leaves the stop token unread. The loop ends because each
// term consumes at least one token or, at the nesting limit, jumps to the end.
EquationNode parse_equation_row(EquationParser& parser, StopSet stop) {
    std::vector<EquationNode> items;
    while (!at_end(parser) && !at_equation_stop(parser, stop)) {
        EquationNode term = parse_equation_radical(parser);
        // OVER binds the neighbouring terms and chains to the left.
        for (;;) {
            bool small = false;
            if (take_equation_keyword(parser, "OVER")) {
                small = false;
            } else if (take_equation_keyword(parser, "OVERSM")) {
                small = true;
            } else {
                break;
            }
            // Starts as Empty, which stays as the denominator when the tokens end after OVER.
            EquationNode denominator;
            if (at_end(parser)) {
                diagnose_missing(parser, "fraction denominator");
            } else {
                denominator = parse_equation_radical(parser);
            }
            // The fraction built so far becomes the next numerator: a OVER b OVER c dumps as (over
            // (over 'a' 'b') 'c'). Only the adjacent term is taken, so in a b OVER c the a stays a
            // separate item.
            term = EquationNode::Fraction{std::move(term), std::move(denominator), small};
        }
        items.push_back(std::move(term));
    }
    return make_row(std::move(items));
}

// A root takes a term together with its scripts, so SQRT x SUP 2 puts the whole power under the
// root: (sqrt (scripts 'x' ^'2')).
EquationNode parse_equation_radical(EquationParser& parser) {
    if (take_equation_keyword(parser, "NROOT")) {
        EquationNode degree;
        // Degree and argument are tested separately, so an NROOT that is the last token reports
        // both as missing.
        if (at_end(parser)) {
            diagnose_missing(parser, "NROOT degree");
        } else {
            degree = parse_equation_scripts(parser);
        }
        EquationNode body;
        if (at_end(parser)) {
            diagnose_missing(parser, "NROOT argument");
        } else {
            body = parse_equation_scripts(parser);
        }
        // The degree is set even when it is only Empty, which keeps an incomplete NROOT distinct
        // from SQRT.
        return EquationNode::Root{std::move(body), EquationBox(std::move(degree))};
    }
    if (take_equation_keyword(parser, "SQRT")) {
        EquationNode body;
        if (at_end(parser)) {
            diagnose_missing(parser, "SQRT argument");
        } else {
            body = parse_equation_scripts(parser);
        }
        return EquationNode::Root{std::move(body), std::nullopt};
    }
    return parse_equation_scripts(parser);
}

// Reads a base, then attaches any number of script arguments to it. The marks and the words SUB
// and SUP act alike; FROM and TO fill the same two slots but also set limits.
EquationNode parse_equation_scripts(EquationParser& parser) {
    EquationNode node = parse_equation_nested(parser);
    while (const EquationToken* token = peek(parser)) {
        bool subscript = false;
        bool limits = false;
        if (token->kind == EquationTokenKind::Subscript) {
            subscript = true;
        } else if (token->kind == EquationTokenKind::Superscript) {
            subscript = false;
        } else if (token->kind == EquationTokenKind::Word) {
            if (equation_keyword_equals(token->text, "SUB")) {
                subscript = true;
            } else if (equation_keyword_equals(token->text, "SUP")) {
                subscript = false;
            } else if (equation_keyword_equals(token->text, "FROM")) {
                subscript = true;
                limits = true;
            } else if (equation_keyword_equals(token->text, "TO")) {
                subscript = false;
                limits = true;
            } else {
                break;
            }
        } else {
            break;
        }
        ++parser.position;
        // An argument is one nested term without its own scripts; a script that follows it comes
        // back to this loop.
        EquationNode argument = parse_equation_nested(parser);

        // The first script wraps the base in a Scripts node and later ones extend it, so x SUB 1
        // SUP 2 becomes one node with both slots filled. A braced base that is itself a lone
        // Scripts is extended in the same way.
        auto* scripts = node.get_if<EquationNode::Scripts>();
        if (scripts == nullptr) {
            EquationNode::Scripts made{std::move(node), std::nullopt, std::nullopt, limits};
            (subscript ? made.subscript : made.superscript) = EquationBox(std::move(argument));
            node = std::move(made);
            continue;
        }
        // Only ever switched on: one FROM or TO marks the node, and a later SUB or SUP does not
        // clear it.
        if (limits) {
            scripts->limits = true;
        }
        // A reference, because a filled slot is rebuilt in place: x SUP 2 SUP 3 ends as (scripts
        // 'x' ^(scripts '2' ^'3')).
        std::optional<EquationBox>& slot = subscript ? scripts->subscript : scripts->superscript;
        if (!slot) {
            slot = EquationBox(std::move(argument));
            continue;
        }
        // A filled slot: its node becomes the base of a new Scripts holding
        // the argument in the same slot.
        EquationNode::Scripts nested{std::move(**slot), std::nullopt, std::nullopt, limits};
        (subscript ? nested.subscript : nested.superscript) = EquationBox(std::move(argument));
        **slot = std::move(nested);
    }
    return node;
}

// Every recursive path of the descent passes through here, so this one counter bounds the depth of
// the calls.
EquationNode parse_equation_nested(EquationParser& parser) {
    if (parser.depth >= kEquationNestingLimit) {
        diagnose(parser, kEquationNestingDiagnostic);
        // Skipping to the end makes the loops in all enclosing calls finish, so the parse unwinds
        // without reading further tokens.
        parser.position = parser.tokens.size();
        return EquationNode::Empty{};
    }
    ++parser.depth;
    EquationNode node = parse_equation_primary(parser);
    --parser.depth;
    return node;
}

// Reads one unit. Cases that break go on to the accents at the bottom, while keyword constructs
// return directly. In BOLD x HAT the accent is therefore taken by the inner x: (bold (hat 'x')).
EquationNode parse_equation_primary(EquationParser& parser) {
    const EquationToken* token = peek(parser);
    if (token == nullptr) {
        // Reports nothing itself; where a message is wanted, the caller tests for the end first.
        return EquationNode::Empty{};
    }
    EquationNode node;
    switch (token->kind) {
        case EquationTokenKind::OpenBrace:
            ++parser.position;
            // The group comes back as one node, so an accent after the brace covers all of it: {a
            // b} HAT gives (hat ['a' 'b']).
            node = parse_equation_row(parser, StopSet::group());
            if (next_is(parser, EquationTokenKind::CloseBrace)) {
                ++parser.position;
            } else {
                diagnose(parser, "unclosed equation group");
            }
            break;
        case EquationTokenKind::Symbol:
            node = equation_text(utf8_of(token->character));
            ++parser.position;
            break;
        // Seen only when no enclosing row stops at "}", for example at the top level.
        case EquationTokenKind::CloseBrace:
            ++parser.position;
            diagnose(parser, "unmatched right brace");
            node = equation_text("}");
            break;
        case EquationTokenKind::RowSeparator:
            ++parser.position;
            node = equation_text("#");
            break;
        case EquationTokenKind::ColumnSeparator:
            ++parser.position;
            node = equation_text("&");
            break;
        case EquationTokenKind::Space:
            ++parser.position;
            node = EquationNode::Space{false};
            break;
        case EquationTokenKind::ThinSpace:
            ++parser.position;
            node = EquationNode::Space{true};
            break;
        case EquationTokenKind::Superscript:
        // A script mark with no base gives Empty. It still has to be consumed, or the row loop
        // would meet it again forever.
        case EquationTokenKind::Subscript: ++parser.position; break;
        case EquationTokenKind::Word: {
            // A view into the token, still used after position has moved on.
            const std::string_view word = token->text;
            const PrimaryKeyword keyword = primary_keyword(word);
            // Words that act between terms, such as OVER, land here when they stand where a term
            // should begin, and are kept as text.
            if (keyword == PrimaryKeyword::None) {
                node = equation_text(token->text);
                ++parser.position;
                break;
            }
            ++parser.position;
            switch (keyword) {
                case PrimaryKeyword::Style: {
                    // Safe to dereference: primary_keyword chose this case by finding the word in
                    // the same table.
                    const EquationStyle style = *find_keyword(kEquationStyleKeywords, word);
                    return EquationNode::Styled{parse_equation_nested(parser), style};
                }
                case PrimaryKeyword::Alignment: {
                    const EquationAlignment alignment = *find_keyword(kEquationAlignmentKeywords, word);
                    // A stop token is left unread here, so a "}" right after the keyword still
                    // closes its group instead of being taken as the argument.
                    if (at_end(parser) || at_equation_stop(parser, StopSet::alignment_check())) {
                        std::string what(equation_alignment_keyword(alignment));
                        what += " argument";
                        diagnose_missing(parser, what);
                        return EquationNode::Empty{};
                    }
                    return EquationNode::Aligned{parse_equation_nested(parser), alignment};
                }
                case PrimaryKeyword::Binomial:
                case PrimaryKeyword::BinomialSmall: {
                    // Each part is one nested term, so a longer one needs braces: BINOM n k gives
                    // (binom 'n' 'k').
                    EquationNode top = parse_equation_nested(parser);
                    EquationNode bottom = parse_equation_nested(parser);
                    return EquationNode::Binomial{std::move(top), std::move(bottom),
                                                  keyword == PrimaryKeyword::BinomialSmall};
                }
                case PrimaryKeyword::LongDivision: return EquationNode::LongDivision{parse_equation_nested(parser)};
                case PrimaryKeyword::Stack: return parse_stack(parser);
                case PrimaryKeyword::Matrix: return parse_matrix(parser);
                case PrimaryKeyword::Left: return parse_equation_left_right(parser);
                case PrimaryKeyword::Displacement:
                    diagnose(parser,
                             "Explicit equation displacement/scaling is retained in source but not yet "
                             "applied in preview");
                    (void)parse_equation_nested(parser);
                    // The term before this one was parsed only to move past it, though its
                    // diagnostics remain; HORZ 5 x leaves just 'x' in the tree.
                    return parse_equation_nested(parser);
                case PrimaryKeyword::None: break;
            }
            break;
        }
    }
    return apply_equation_accents(parser, std::move(node));
}

// Accents follow what they mark. Each one wraps the result so far, so the last written is the
// outermost: x HAT HAT gives (hat (hat 'x')).
EquationNode apply_equation_accents(EquationParser& parser, EquationNode node) {
    while (const EquationToken* token = peek(parser)) {
        if (token->kind != EquationTokenKind::Word) {
            break;
        }
        const std::optional<EquationAccent> accent = find_keyword(kEquationAccentKeywords, token->text);
        if (!accent) {
            break;
        }
        ++parser.position;
        node = EquationNode::Accent{std::move(node), *accent};
    }
    return node;
}

EquationNode parse_equation_left_right(EquationParser& parser) {
    std::string left = parse_equation_delimiter(parser);
    // An inner LEFT consumes its own RIGHT during this call, so nested pairs match from the inside
    // out.
    EquationNode body = parse_equation_row(parser, StopSet::left_body());
    std::string right;
    if (take_equation_keyword(parser, "RIGHT")) {
        right = parse_equation_delimiter(parser);
    } else {
        diagnose(parser, "LEFT has no matching RIGHT");
        // "." stands for no delimiter, so the body read so far is still shown as a delimited node.
        right = ".";
    }
    return EquationNode::Delimited{std::move(left), std::move(right), std::move(body)};
}

// Takes exactly one token whatever its kind, except at the end. A brace here is a delimiter and
// opens no group, so LEFT { x RIGHT } gives the names LBRACE and RBRACE.
std::string parse_equation_delimiter(EquationParser& parser) {
    const EquationToken* token = peek(parser);
    if (token == nullptr) {
        diagnose(parser, "missing delimiter");
        return ".";
    }
    ++parser.position;
    switch (token->kind) {
        case EquationTokenKind::Word: return token->text;
        case EquationTokenKind::Symbol: return utf8_of(token->character);
        case EquationTokenKind::OpenBrace: return "LBRACE";
        case EquationTokenKind::CloseBrace: return "RBRACE";
        // Other kinds, such as "#" or a script mark, are consumed and count as no delimiter.
        default: return ".";
    }
}

}  // namespace

// Does not report failure through its result type: a caller that cares about malformed input has
// to look at the diagnostics.
ParsedEquation parse_equation_tokens(std::vector<EquationToken> tokens) {
    EquationParser parser;
    parser.tokens = std::move(tokens);
    // With no stops set, the root row runs until the tokens are used up.
    EquationNode root = parse_equation_row(parser, StopSet::none());
    return {std::move(root), std::move(parser.diagnostics)};
}

}  // namespace vt
