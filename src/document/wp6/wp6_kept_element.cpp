#include "document/wp6/wp6_kept_element.hpp"

#include <variant>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

bool same_elements(const ElementStore& a, const ElementStore& b);

// The same element as far as the document shows and saves it: the same
// kind and payload, a nested document's elements alike; the bytes it was
// read from, its run and its origin aside, and a note's or header's leading
// bytes, which the WP 5.1 encoder writes in its own form either way.
bool same_element(const Element& a, const Element& b) {
    const auto* sa = std::get_if<element_kind::Subdocument>(&a.kind);
    const auto* sb = std::get_if<element_kind::Subdocument>(&b.kind);
    if (sa == nullptr || sb == nullptr) return a.kind == b.kind;
    const Subdocument& x = *sa->subdocument;
    const Subdocument& y = *sb->subdocument;
    return x.kind == y.kind && x.note_number == y.note_number && x.occurrence == y.occurrence &&
           same_elements(x.document.elements, y.document.elements);
}

bool same_elements(const ElementStore& a, const ElementStore& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_element(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<Bytes> wp6_kept_element(const Element& element) {
    ElementStore one;
    one.push_back(element);
    auto code_stream = encode_elements(one, SavePolicy::UnicodeAndOriginals);
    if (!code_stream) return std::nullopt;
    auto back = read_wp6_kept_element(*code_stream);
    if (!back || !same_element(*back, element)) return std::nullopt;
    Bytes data(wp6::kExtensionSignature.begin(), wp6::kExtensionSignature.end());
    data.push_back(wp6::kExtensionKeptElement);
    data.insert(data.end(), code_stream->begin(), code_stream->end());
    auto function = encode_wp6_function(wp6::kExtension, wp6::kExtensionGroup, {}, data);
    if (!function) return std::nullopt;
    return std::move(*function);
}

std::optional<Element> read_wp6_kept_element(ByteView code_stream) {
    const std::vector<CodeToken> tokens = tokenize_codes(code_stream);
    Document decoded = decode_tokens(tokens, {}, 0);
    if (decoded.elements.size() != 1) return std::nullopt;
    return decoded.elements[0];
}

}  // namespace vt
