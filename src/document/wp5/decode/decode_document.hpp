// Decoding a WP 5.1 file into a Document: the prefix's font catalogue and
// initial codes are read, every code-stream token becomes one element (a
// WPU8 text record a run of them) keeping the token's bytes, and graphics
// boxes are bound to the prefix's pictures and their retained originals.
// Nothing inside the document area fails: whatever the model does not
// interpret stays a Code element holding its bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "base/bytes.hpp"
#include "document/formatting/catalog_font.hpp"
#include "document/model/document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

// Refuses encrypted files; hands WP 6.x files (major version 2) to the
// WP 6.0 reader; then refuses versions other than WP 5.x documents (product
// type 1, file type 10), then an offset past the end.
std::expected<Document, WpFileError> decode_document(const WpFile& file);
// The same for a caller that may stop wanting the result: once `stop` is
// set, a WP 5.x document area is decoded no further, and what comes back
// is cut short, to be dropped.
std::expected<Document, WpFileError> decode_document(const WpFile& file, const std::atomic<bool>& stop);

// The elements of a token list (top level at depth 0; nested documents one
// deeper each). Empty initial codes, `modified` false.
Document decode_tokens(std::span<const CodeToken> tokens, std::span<const CatalogFont> fonts, std::uint32_t depth);

// The same for a whole code stream, without holding all its tokens at once.
// The plain stretches point into `owner` when it holds the stream, else into
// a copy of the stream.
Document decode_code_stream(ByteView stream, std::span<const CatalogFont> fonts, std::uint32_t depth,
                            const PlainSource& owner = nullptr, const std::atomic<bool>* stop = nullptr);

}  // namespace vt
