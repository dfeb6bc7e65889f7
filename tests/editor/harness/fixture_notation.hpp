// A compact notation for documents in tests: characters as themselves, every
// other element as a bracketed token, the cursor and the block anchor as
// marks, and runs as braces.
//
//   "Hello [Bold On]big[Bold Off] world[HRt]"   characters, attributes, breaks
//   "ab[|]cd", "a[<]bc[|]d"                      the cursor, the block anchor
//   "{abc}de"                                    a run: a, b and c share a run id
//   "[[" is a literal "[", "{{" and "}}" literal braces.
//
// Tokens: [HRt] [SRt] [HPg] [SPg] [HSpace] [Hard Hyphen] [S Hyphen];
// [<attribute> On] and [<attribute> Off] with the Reveal Codes names (Bold,
// Underline, Large, Small Caps, ...); [Tab: Auto] (the tab code the Tab key
// inserts); [Center] and [Flsh Rgt] (centre and flush right at the default
// margins); [Indent: 2"] and [L/R Indent: 2"]; [Just: Left|Full|Center|
// Right]; [Tbl Def 1200 1200 ...] (column widths), [Row], [Cell k s],
// [Table Off]; [End Indent]; [Equation: source]; [Footnote 3: text],
// [Endnote 2: text], [Header A: text]; [Code] (a kept code); [HRt-SPg] and
// [Dormant HRt] (kept codes that end a line); [Unmapped 1/2].
//
// The text form of a document writes characters as themselves and every
// other element as "[" its Reveal Codes label "]", with the marks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/model/document.hpp"

namespace vt::test {

struct Fixture {
    Document document;
    std::size_t cursor = 0;
    std::optional<std::size_t> anchor;
};

// Parses the notation; a malformed token fails the current test.
Fixture parse_fixture(std::string_view notation);
// The document alone.
Document fixture_document(std::string_view notation);

// Plain text written in the notation: "[", "{" and "}" doubled.
std::string fixture_escape(std::string_view text);

// The text form; with a cursor (and anchor), their marks.
std::string fixture_text(const Document& document, std::optional<std::size_t> cursor = std::nullopt,
                         std::optional<std::size_t> anchor = std::nullopt);

}  // namespace vt::test
