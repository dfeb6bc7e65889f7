/*
 * Turns a document into the list of words its PDF should show, each with its first and last
 * element and its table. A collector visits the elements in order, gathers letters into a UTF-8
 * buffer and closes the buffer into a word at whatever parts text. Notes, headers and footers go
 * through a collector of their own and land in a separate list. Words are brought to compatibility
 * form as they close.
 */
#include "tools/page_checker/expected_words.hpp"

#include <cstdlib>
#include <variant>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <utf8proc.h>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"

namespace vt::test {

namespace {

namespace ek = element_kind;
namespace fk = format_kind;

// The character a header or footer holds where the page number prints.
constexpr char32_t kPageNumberCharacter = 0x02;

// The range test guards the cast to ICU's signed UChar32. White_Space takes in the no-break space
// and the line and paragraph separators too.
bool parts_words(char32_t c) {
    if ((c >= 9 && c <= 13) || c == ' ') return true;
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

// Good for one collect call: the words are moved out at its end and the table count is not reset.
class WordCollector {
  public:
    WordCollector(const std::set<char32_t>& left_out, bool page_numbers)
        : left_out_(left_out), page_numbers_(page_numbers) {}

    std::vector<ExpectedWord> collect(const Document& document, std::vector<ExpectedSubdocument>* subdocuments) {
        for (std::size_t i = 0; i < document.elements.size(); ++i) {
            at_ = i;
            kind_ = &document.elements[i].kind;
            std::visit([&](const auto& kind) { add(kind, subdocuments); }, document.elements[i].kind);
        }
        // Text may end without a code that parts it, so the last word is closed here.
        end_word();
        return std::move(words_);
    }

  private:
    void end_word() {
        if (!utf8_.empty()) {
            // Normalising the whole word lets an accent held in an element of its own compose with
            // its letter: e and U+0301 become U+00E9.
            std::u32string text = compatible_text(utf8_);
            if (!text.empty()) words_.push_back({std::move(text), first_, last_, in_table_ ? tables_ : 0});
        }
        utf8_.clear();
    }
    void append(char32_t c) {
        if (utf8_.empty()) first_ = at_;
        last_ = at_;
        append_utf8(utf8_, c);
    }
    // Widens byte by byte, so it takes ASCII text only.
    void append(std::string_view text) {
        for (const char c : text) append(static_cast<char32_t>(static_cast<unsigned char>(c)));
    }

    void add(const ek::Char& value, std::vector<ExpectedSubdocument>*) {
        const char32_t c = value.scalar;
        if (page_numbers_ && c == kPageNumberCharacter) {
            append(kPageNumberMark);
        } else if (parts_words(c)) {
            // Tested ahead of the control characters, so that codes 9 to 13 part words instead of
            // vanishing.
            end_word();
        } else if (is_control_char(c) || left_out_.contains(c)) {
            // Prints nothing, and parts nothing.
        } else {
            append(c);
        }
    }
    void add(const ek::Break&, std::vector<ExpectedSubdocument>*) { end_word(); }
    void add(const ek::HardSpace&, std::vector<ExpectedSubdocument>*) { end_word(); }
    void add(const ek::HardHyphen&, std::vector<ExpectedSubdocument>*) { append(U'-'); }
    void add(const ek::SoftHyphen&, std::vector<ExpectedSubdocument>*) {}
    void add(const ek::Attribute&, std::vector<ExpectedSubdocument>*) {}
    void add(const ek::Equation&, std::vector<ExpectedSubdocument>*) { end_word(); }
    void add(const ek::Graphic&, std::vector<ExpectedSubdocument>*) { end_word(); }
    // The placeholder holds a space and so makes two words: with set 4 and number 7 between "ab"
    // and "c", they are "ab[WPChar" and "4:7]c".
    void add(const ek::UnmappedChar& value, std::vector<ExpectedSubdocument>*) {
        append("[WPChar");
        end_word();
        append(fmt::format("{}:{}]", value.set, value.number));
    }
    void add(const ek::Code& value, std::vector<ExpectedSubdocument>*) {
        const Bytes& bytes = value.code->bytes;
        if (page_numbers_ && bytes.size() == 1 && bytes[0] == kPageNumberCharacter) {
            append(kPageNumberMark);
        } else if (acts_as_hard_return(*kind_)) {
            end_word();
        }
    }
    void add(const ek::Format& value, std::vector<ExpectedSubdocument>*) {
        // A font change inside a word keeps it whole; every other code
        // (tabs, indents, table cells, margins, justification) parts it.
        const FormatKind& code = value.code->kind;
        // Must come before in_table_ and tables_ change, since end_word stamps the word with the
        // table in force.
        if (!std::holds_alternative<fk::Font>(code)) end_word();
        if (const auto* table = std::get_if<fk::TableDefinition>(&code)) {
            in_table_ = !table->column_widths.empty();
            tables_ += in_table_ ? 1 : 0;
        } else if (std::holds_alternative<fk::TableOff>(code)) {
            in_table_ = false;
        }
    }
    void add(const ek::Subdocument& value, std::vector<ExpectedSubdocument>* subdocuments) {
        end_word();
        if (subdocuments == nullptr) return;
        const Subdocument& sub = *value.subdocument;
        // Page numbers are looked for in headers and footers, not in notes. The null list keeps
        // subdocuments nested in this one out; they still part its words.
        WordCollector nested(left_out_, !is_note(sub.kind));
        subdocuments->push_back({at_, sub.kind, sub.occurrence, nested.collect(sub.document, nullptr)});
    }

    const std::set<char32_t>& left_out_;
    const bool page_numbers_;
    std::vector<ExpectedWord> words_;
    std::string utf8_;
    std::size_t at_ = 0;
    const ElementKind* kind_ = nullptr;
    bool in_table_ = false;
    std::uint32_t tables_ = 0;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
};

}  // namespace

// The length is passed, so the text needs no terminator. On failure utf8proc returns a negative
// length and the text is used as it stands; text that cannot be decoded gives an empty string,
// which end_word drops. The ligature U+FB01 comes out as "fi".
std::u32string compatible_text(std::string_view utf8) {
    utf8proc_uint8_t* mapped = nullptr;
    const auto length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                     &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT));
    std::string normal = length >= 0 ? std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length))
                                     : std::string(utf8);
    std::free(mapped);
    return utf8_to_scalars(normal).value_or(std::u32string());
}

ExpectedText expected_text(const Document& document, const std::set<char32_t>& left_out) {
    ExpectedText text;
    WordCollector body(left_out, false);
    text.body = body.collect(document, &text.subdocuments);
    return text;
}

}  // namespace vt::test
