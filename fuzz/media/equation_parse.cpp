// Equation source of any bytes: the preview is always built, keeps the source,
// and its tree stays in proportion to the tokens read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "media/equation/equation_dump.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/equation_token.hpp"
#include "media/equation/latexhex.hpp"

namespace {

// Counts this node as one and recurses into its children, so the call depth follows the nesting of
// the tree. A kind without a branch here counts as a leaf, so a new kind with children needs its
// own branch or its subtree goes uncounted.
std::size_t count_nodes(const vt::EquationNode& node) {
    using N = vt::EquationNode;
    std::size_t n = 1;
    auto add = [&](const vt::EquationBox& box) { n += count_nodes(*box); };
    if (const auto* row = node.get_if<N::Row>()) {
        for (const auto& item : row->items) n += count_nodes(item);
    } else if (const auto* b = node.get_if<N::Binomial>()) {
        add(b->top);
        add(b->bottom);
    } else if (const auto* d = node.get_if<N::LongDivision>()) {
        add(d->body);
    } else if (const auto* f = node.get_if<N::Fraction>()) {
        add(f->numerator);
        add(f->denominator);
    } else if (const auto* r = node.get_if<N::Root>()) {
        add(r->body);
        if (r->degree) add(*r->degree);
    } else if (const auto* s = node.get_if<N::Scripts>()) {
        add(s->base);
        // Either script may be absent and is tested before it is dereferenced; a leaf base with
        // only a subscript counts 3.
        if (s->subscript) add(*s->subscript);
        if (s->superscript) add(*s->superscript);
    } else if (const auto* st = node.get_if<N::Styled>()) {
        add(st->body);
    } else if (const auto* a = node.get_if<N::Aligned>()) {
        add(a->body);
    } else if (const auto* ac = node.get_if<N::Accent>()) {
        add(ac->body);
    } else if (const auto* dl = node.get_if<N::Delimited>()) {
        add(dl->body);
    } else if (const auto* sk = node.get_if<N::Stack>()) {
        for (const auto& line : sk->rows) n += count_nodes(line);
    } else if (const auto* m = node.get_if<N::Matrix>()) {
        // Rows add nothing themselves: a 2 by 2 matrix of leaf cells counts 5.
        for (const auto& matrix_row : m->rows) {
            for (const auto& cell : matrix_row) n += count_nodes(cell);
        }
    }
    return n;
}

// Aborts rather than using assert, so the checks still run when NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const vt::EquationPreview preview = vt::equation_from_source(std::string_view(source));
    check(preview.source == source);

    if (vt::decode_latexhex(source)) {
        check(preview.diagnostics.size() == 1);
        return 0;
    }
    // The limit is one past the budget so that a source exactly at the budget can be told from one
    // over it.
    const std::size_t tokens = vt::tokenize_equation(source, vt::kEquationTokenBudget + 1).size();
    if (tokens > vt::kEquationTokenBudget) {
        check(preview.diagnostics.size() == 1);
        // Over the budget the whole source becomes one text node, compared after the lossy
        // conversion because the input may not be valid UTF-8.
        check(preview.root == vt::equation_text(vt::utf8_lossy(source)));
        return 0;
    }
    // Every token makes at most a node and a missing argument or two.
    check(count_nodes(preview.root) <= 3 * tokens + 3);
    // The constant leaves room when there are no tokens: an empty token list still allows two
    // diagnostics.
    check(preview.diagnostics.size() <= tokens + 2);

    const vt::EquationNode copy = preview.root;
    check(copy == preview.root);
    (void)vt::dump_equation_node(copy);

    // Parsing again must give an equal preview; sources of 4096 bytes or more skip this second
    // parse.
    if (size < 4096) {
        check(vt::equation_from_source(std::string(source)) == preview);
    }
    return 0;
}
