// Another reader of WP files in the tests: wpd2text and wpd2html of
// libwpd-tools, run on the WP 5.1 and WP 6.0 files the program writes, and
// the text a document means to such a reader. A missing program fails the
// test (scripts/install-deps installs it).
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/bytes.hpp"
#include "document/model/document.hpp"

namespace vt::test {

enum class WpVersion { Wp51, Wp60 };

// The output of wpd2text (or wpd2html) for the bytes of a file; fails the
// current test when the program is missing or fails.
std::string wpd2text_of(const Bytes& file);
std::string wpd2html_of(const Bytes& file);
// The words wpd2html's output shows in bold: the text of its spans whose
// class (".spanN { ... }" in its style sheet) sets a bold weight.
std::set<std::string> wpd2html_bold_words(const std::string& html);

// A pair that the program's table keeps at another scalar than the one the
// reader gives for it, and why.
struct KeptPair {
    std::uint8_t set;
    std::uint8_t number;
    char32_t reader;  // 0: the reader gives more than one scalar
    const char* reason;
};
std::span<const KeptPair> kept_pairs(WpVersion version);

// The text the document's elements mean to the reader: its characters that
// have a WP form (as the reader reads their pairs), tabs, spaces and
// breaks; characters kept only in the program's own records, equations,
// pictures and codes give nothing. A WP character without a mapping
// matches one or two characters of the reader or none; a formatting code
// matches a space or nothing; headers, footers and notes match any text
// (the reader puts the notes' text after the body).
std::u32string meant_text(const Document& document, WpVersion version);

// Whether the reader's text (UTF-8) is the meant text once every run of
// white space (spaces, tabs, breaks, no-break spaces) is one space and the
// ends are trimmed; the message tells where they part.
::testing::AssertionResult reads_as(std::string_view reader_text, std::u32string_view meant);

}  // namespace vt::test
