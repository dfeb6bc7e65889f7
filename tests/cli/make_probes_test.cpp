// make-probes run as a child: the folder it makes, the ten documents as
// they read back, README.TXT, and its refusals.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::run_program;

// Kept in name order, because the list is compared with the sorted names of the folder's files.
const std::vector<std::string> kProbeNames = {"P001.WP", "P002.WP", "P003.WP", "P004.WP", "P005.WP",
                                              "P006.WP", "P007.WP", "P008.WP", "P009.WP", "P010.WP"};

// A fresh folder with the probes made in its subfolder "probes".
struct ProbeFolder {
    // The members are initialised in the order they are declared, and each needs the one before:
    // the path lies in the parent folder, and the run is given the path. Reordering them would use
    // a member before it exists.
    test::TempDir parent;
    std::string path = parent.file("probes");
    // The folder is only named here, not created, since the command makes it itself and refuses
    // one that exists. Tests check the exit status before they rely on the files.
    test::RunResult run = run_program({"make-probes", path});

    std::string file(const std::string& name) const { return path + "/" + name; }
    Document open(const std::string& name) const {
        auto loaded = open_document(file(name));
        // The message asks for the error only when loading failed. The test then goes on with an
        // empty document, so later comparisons fail too instead of reading a missing value.
        EXPECT_TRUE(loaded.has_value()) << name << ": " << (loaded ? "" : loaded.error().message());
        return loaded ? loaded->document : Document{};
    }
};

// Every file of a folder, by name.
std::map<std::string, Bytes> folder_contents(const std::string& path) {
    // The map keeps the names sorted whatever order the directory gives, and holds the bytes, so
    // two snapshots can be compared for changed contents as well as for added or lost files.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        files[entry.path().filename().string()] = test::read_file(entry.path().string());
    }
    return files;
}

// Keeps just the kind of each element, so the comparisons ignore anything else an element carries.
std::vector<ElementKind> kinds_of(const Document& document) {
    std::vector<ElementKind> kinds;
    for (const Element& element : document.elements) kinds.push_back(element.kind);
    return kinds;
}

void add_text(std::vector<ElementKind>& kinds, std::string_view text) {
    // Text that is not valid UTF-8 becomes a single replacement character, so a mistyped
    // expectation shows up as a mismatch.
    const std::u32string scalars = utf8_to_scalars(text).value_or(U"\uFFFD");
    for (char32_t c : scalars) {
        // One element per Unicode scalar, not per byte; a line feed stands for a hard return.
        kinds.push_back(c == U'\n' ? break_kind(BreakKind::HardReturn) : char_kind(c));
    }
}

void add_code(std::vector<ElementKind>& kinds, FormatKind kind) {
    // The raw bytes are left empty. That does not disturb a comparison with codes read from a
    // file, because expect_same_kinds looks only at the decoded value of two formats.
    kinds.push_back(element_kind::Format{FormatCode{{}, std::move(kind)}});
}

// Format elements compared by the value their bytes decode to.
void expect_same_kinds(const std::vector<ElementKind>& actual, const std::vector<ElementKind>& expected) {
    // The size check has to be fatal, since the loop indexes both lists by the same position. It
    // ends this helper only, not the test that called it.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto* format = std::get_if<element_kind::Format>(&actual[i]);
        const auto* wanted = std::get_if<element_kind::Format>(&expected[i]);
        // A format read from a file carries its raw bytes and the expected one has none, so
        // comparing the whole elements would fail. A format paired with something else goes to the
        // plain comparison and is reported there.
        if (format && wanted) {
            EXPECT_EQ((*format).code->kind, (*wanted).code->kind) << "element " << i;
        } else {
            EXPECT_EQ(actual[i], expected[i]) << "element " << i;
        }
    }
}

TEST(MakeProbes, WritesElevenFilesAndNothingElse) {
    ProbeFolder probes;
    EXPECT_EQ(probes.run.exit_status, 0);
    EXPECT_EQ(probes.run.out, "");
    EXPECT_EQ(probes.run.err, "");
    std::vector<std::string> expected = kProbeNames;
    expected.push_back("README.TXT");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder_contents(probes.path)) names.push_back(name);
    // Comparing the full sorted list catches a missing file as well as a leftover one. README.TXT
    // goes last because R sorts after P.
    EXPECT_EQ(names, expected);

    struct stat info {};
    ASSERT_EQ(::stat(probes.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask can only be read by setting it, so it is set to 0 and put back at once. The child
    // inherited the same mask: with 022 the folder must have mode 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);

    // Each is a WP 5.1 file: magic, a document offset behind the prefix,
    // product type 1, file type 10, version 0.1, no encryption.
    for (const std::string& name : kProbeNames) {
        Bytes bytes = test::read_file(probes.file(name));
        // Fatal, because the slices and the offset read below need a header that is really there.
        ASSERT_GE(bytes.size(), 76u) << name;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFF, 0x57, 0x50, 0x43})) << name;
        EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), (Bytes{0x01, 0x0A, 0x00, 0x01, 0, 0, 0, 0})) << name;
        // The document may start no earlier than byte 76 and no later than the end of the file,
        // where it would be empty.
        EXPECT_GE(*read_u32le(bytes, 4), 76u) << name;
        EXPECT_LE(*read_u32le(bytes, 4), bytes.size()) << name;
    }
}

TEST(MakeProbes, EveryProbeRoundTripsAndInspectsAsItsContents) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    struct Case {
        std::string name;
        int elements;
        int formatting_codes;
        int equations;
        // This picks out what the probe is about where the counts do not show it, such as margins,
        // tab stops or the initial font.
        std::string line;  // one further line the report must hold
    };
    // The element count takes in each character, hard return, code and equation. P001 has 26
    // characters and a return, then 17 and a return, which makes 45. P002 has 16 attributes, each
    // with an on code, an off code and a return, plus 130 letters and spaces in the names, which
    // makes 178. A change to a probe's text changes its number here.
    const Case cases[] = {
        {"P001.WP", 45, 0, 0, "initial margins: L 1.000 R 1.000 T 1.000 B 1.000 in"},
        {"P002.WP", 178, 0, 0, "malformed codes: 0"},
        {"P003.WP", 44, 3, 0, "initial margins: L 1.250 R 0.750 T 0.750 B 1.000 in"},
        {"P004.WP", 30, 0, 0, "document codes: 30"},
        {"P005.WP", 8, 0, 4, "document codes: 8"},
        {"P006.WP", 29, 0, 1, "malformed codes: 0"},
        {"P007.WP", 48, 0, 0, "document codes: 48"},
        {"P008.WP", 47, 11, 0, "initial tab stops: 0"},
        {"P009.WP", 2643, 3, 0, "document codes: 2643"},
        {"P010.WP", 69, 3, 0, "initial font: Courier 14.00 pt"},
    };
    for (const Case& c : cases) {
        const std::size_t size = test::read_file(probes.file(c.name)).size();
        auto verify = run_program({"verify-roundtrip", probes.file(c.name)});
        EXPECT_EQ(verify.exit_status, 0) << c.name << verify.err;
        // The size was read from the file itself, so the command must report having compared the
        // whole file.
        EXPECT_EQ(verify.out, "byte-identical full no-op round trip: " + std::to_string(size) + " bytes\n");

        auto inspect = run_program({"inspect", probes.file(c.name)});
        EXPECT_EQ(inspect.exit_status, 0) << c.name << inspect.err;
        EXPECT_EQ(inspect.err, "") << c.name;
        for (const std::string& line :
             std::vector<std::string>{"recognized document type: true", "malformed codes: 0",
                                      "editable elements: " + std::to_string(c.elements),
                                      "formatting codes: " + std::to_string(c.formatting_codes),
                                      "equations: " + std::to_string(c.equations), c.line}) {
            // The newline is part of the search, so that an expected count of 8 does not match a
            // line that says 80.
            EXPECT_NE(inspect.out.find(line + "\n"), std::string::npos) << c.name << ": " << line << "\n"
                                                                        << inspect.out;
        }
        EXPECT_EQ(inspect.out.find("warning"), std::string::npos) << c.name << inspect.out;
    }
}

TEST(MakeProbes, TextProbesReadBackAsWritten) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    // An equation appears in plain text as a lozenge, U+25CA. P005 has four of them, each with its
    // own line, and P006 ends in one with no line break after it.
    const std::pair<std::string, std::string> cases[] = {
        {"P001.WP", "A clean-room WP 5.1 probe.\nSecond paragraph.\n"},
        {"P003.WP", "Margins and one-and-a-half line spacing.\n"},
        {"P004.WP",
         "\u00c6 \u00e6 \u00c4 \u00e4 \u00e9 \u00f1 \u00d8 \u00df \u03b1 \u03b2 \u03b3 \u03a9 \u0410 \u042f "
         "\u05d0\n"},
        {"P005.WP", "\u25ca\n\u25ca\n\u25ca\n\u25ca\n"},
        {"P006.WP", "Unicode extension: \u65e5\u672c\u8a9e \U0001F408 e\u0301\n\u25ca"},
        {"P010.WP", "Courier at 14 points.\nTimes at 14 points.\nHelvetica at 14 points.\n"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(elements_plain_text(probes.open(name).elements), text) << name;

    std::vector<std::string> sources;
    for (const Element& element : probes.open("P005.WP").elements) {
        if (const auto* equation = std::get_if<element_kind::Equation>(&element.kind)) {
            sources.push_back(*equation->source);
        }
    }
    // The lozenges above hide the equations' contents, so their sources are compared here, in
    // document order.
    EXPECT_EQ(sources,
              (std::vector<std::string>{"x={-b plusminus SQRT {b^2-4ac}} OVER {2a}", "INT FROM 0 TO infinity e^{-x} dx",
                                        "BINOM n k", "MATRIX {a & b # c & d}"}));

    std::vector<std::pair<std::string, std::uint16_t>> fonts;
    for (const Element& element : probes.open("P010.WP").elements) {
        if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
            // std::get throws when the format is not a font, so a format code of another kind in
            // P010 fails the test.
            const auto& font = std::get<format_kind::Font>(format->code->kind);
            fonts.emplace_back(font.name.value_or("?"), font.size);
        }
    }
    // 14 points at 50 units a point is 700.
    EXPECT_EQ(fonts, (std::vector<std::pair<std::string, std::uint16_t>>{
                         {"Courier", 700}, {"Times", 700}, {"Helvetica", 700}}));
}

TEST(MakeProbes, AttributesComeInWpOrderWithTheirNames) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    // WP attribute number, the program's attribute number, the name.
    const std::tuple<std::uint8_t, std::uint8_t, std::string> attributes[] = {
        {0, 0, "Extra Large"}, {1, 1, "Very Large"},  {2, 2, "Large"},       {3, 3, "Small"},
        {4, 4, "Fine"},        {5, 5, "Superscript"}, {6, 6, "Subscript"},   {7, 12, "Outline"},
        {8, 7, "Italics"},     {9, 13, "Shadow"},     {10, 14, "Redline"},   {11, 8, "Double Underline"},
        {12, 9, "Bold"},       {13, 10, "Strikeout"}, {14, 11, "Underline"}, {15, 15, "Small Caps"},
    };
    std::vector<ElementKind> expected;
    for (const auto& [wp, attribute, name] : attributes) {
        expected.push_back(element_kind::Attribute{true, attribute, wp});
        add_text(expected, name + "\n");
        // add_text has just put the hard return at the end, and the off code goes in before it.
        // Bold becomes on, B, o, l, d, off, return, so the attribute ends before the line does.
        expected.insert(expected.end() - 1, element_kind::Attribute{false, attribute, wp});
    }
    expect_same_kinds(kinds_of(probes.open("P002.WP")), expected);
}

TEST(MakeProbes, NotesHoldTheirTextsAndFields) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    const Document document = probes.open("P007.WP");
    struct Case {
        SubdocumentKind kind;
        std::size_t leading_length;
        std::uint8_t code;
        std::uint8_t subcode;
        std::uint16_t note_number;  // as read back: headers and footers carry none
        std::uint8_t occurrence;    // as read back: notes carry none
        std::string text;
    };
    // The order is the order in the document, since case i is compared with element i. The first
    // two leading bytes are the function code and its subcode: 0xD5 for headers and footers, 0xD6
    // for notes.
    const Case cases[] = {
        {SubdocumentKind::HeaderA, 22, 0xD5, 0, 0, 1, "Header A"},
        {SubdocumentKind::FooterA, 22, 0xD5, 2, 0, 1, "Footer A"},
        {SubdocumentKind::Footnote, 19, 0xD6, 0, 1, 0, "Footnote"},
        {SubdocumentKind::Endnote, 11, 0xD6, 1, 1, 0, "Endnote"},
    };
    // Four subdocuments, then 43 characters and a return. Fatal, because the loop indexes the
    // first four elements and the erase further down removes them.
    ASSERT_EQ(document.elements.size(), 4u + 44u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto* element = std::get_if<element_kind::Subdocument>(&document.elements[i].kind);
        ASSERT_NE(element, nullptr) << i;
        const Subdocument& note = *element->subdocument;
        EXPECT_EQ(note.kind, cases[i].kind) << i;
        // Fatal, so that the two leading bytes read next are known to exist.
        ASSERT_EQ(note.leading_bytes.size(), cases[i].leading_length) << i;
        EXPECT_EQ(note.leading_bytes[0], cases[i].code) << i;
        EXPECT_EQ(note.leading_bytes[1], cases[i].subcode) << i;
        EXPECT_EQ(note.note_number, cases[i].note_number) << i;
        EXPECT_EQ(note.occurrence, cases[i].occurrence) << i;
        EXPECT_EQ(elements_plain_text(note.document.elements), cases[i].text) << i;
    }
    std::vector<ElementKind> rest = kinds_of(document);
    // With the subdocuments removed, what is left must be plain text alone; the notes' own texts
    // must not leak into the main document.
    rest.erase(rest.begin(), rest.begin() + 4);
    std::vector<ElementKind> expected;
    add_text(expected, "Header, footer, footnote and endnote probe.\n");
    expect_same_kinds(rest, expected);
}

TEST(MakeProbes, TableCellsAreNumberedInCodeOrder) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    // Two columns across the 7800 of the default text width.
    std::vector<ElementKind> expected;
    // Half of 7800 each, that is 3.25 inches at 1200 units an inch.
    add_code(expected, format_kind::TableDefinition{{3900, 3900}});
    int cell = 0;
    for (int row = 0; row < 3; ++row) {
        add_code(expected, format_kind::TableRow{});
        for (std::uint8_t column = 0; column < 2; ++column) {
            // The column starts again at 0 in each row, while the number in the text runs on.
            add_code(expected, format_kind::TableCell{column, 1, 1});
            // The counter is raised before use and never reset: the first row holds Cell 1 and
            // Cell 2, the third Cell 5 and Cell 6.
            add_text(expected, "Cell " + std::to_string(++cell));
        }
    }
    // The definition, three rows, six cells and this closing code are the 11 formatting codes
    // listed for P008; six texts of six characters bring its elements to 47.
    add_code(expected, format_kind::TableOff{});
    expect_same_kinds(kinds_of(probes.open("P008.WP")), expected);
}

TEST(MakeProbes, ColumnsProbeFlowsItsSentenceBetweenTheColumnCodes) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    const Document document = probes.open("P009.WP");
    // Two newspaper columns of (7800 - 300) / 2 inside the 1-inch margins.
    std::vector<ElementKind> expected;
    // Each column is 3750 wide. The first runs from the margin at 1200 to 4950; a gap of 300 leads
    // to 5250, and the second ends at 9000.
    add_code(expected, format_kind::ColumnDefinition{false, {{1200, 4950}, {5250, 9000}}});
    add_code(expected, format_kind::Columns{true});
    for (int copy = 0; copy < 60; ++copy) add_text(expected, "Text flowing through two newspaper columns. ");
    add_code(expected, format_kind::Columns{false});
    expect_same_kinds(kinds_of(document), expected);
    // Two opening codes, 60 copies of a 44-character sentence and one closing code make 2643.
    // Fatal, because the lines below index the second and the last element.
    ASSERT_EQ(document.elements.size(), 2u + 60u * 44u + 1u);
    // expect_same_kinds leaves raw bytes out, so the single bytes that turn the columns on and off
    // are checked here.
    EXPECT_EQ(std::get<element_kind::Format>(document.elements[1].kind).code->raw, Bytes{0x87});
    EXPECT_EQ(std::get<element_kind::Format>(document.elements.back().kind).code->raw, Bytes{0x88});
}

TEST(MakeProbes, ExtensionProbeKeepsItsTextAndEquationInWpu8Records) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    auto file = parse_wp_file(test::read_file(probes.file("P006.WP")));
    ASSERT_TRUE(file.has_value());
    auto tokens = document_tokens(*file);
    ASSERT_TRUE(tokens.has_value());
    // Text payloads are joined in token order, so the search finds a phrase even when it is spread
    // over several records.
    std::string text_records;
    std::vector<std::string> equation_records;
    for (const CodeToken& token : *tokens) {
        // The result has two layers: the outer one is empty for a token that is no WPU8 record,
        // and the inner one tells whether a record could be read. Ordinary tokens are skipped, but
        // a damaged record fails the test.
        auto record = read_wpu8(token);
        if (!record) continue;
        ASSERT_TRUE(record->has_value());
        if ((*record)->kind == static_cast<std::uint8_t>(Wpu8Kind::Text)) text_records += (*record)->payload;
        if ((*record)->kind == static_cast<std::uint8_t>(Wpu8Kind::EquationSource)) {
            equation_records.push_back((*record)->payload);
        }
    }
    // Characters without a WP form (the combining acute has one, in the
    // diacritics' set, and is saved as a WP character).
    for (std::string_view kept : {"\u65e5\u672c\u8a9e", "\U0001F408"}) {
        EXPECT_NE(text_records.find(kept), std::string::npos) << kept;
    }
    // Comparing the whole list also proves that there is exactly one equation record.
    EXPECT_EQ(equation_records, std::vector<std::string>{"\u03b1 + \u03b2 = \u03c0"});
    // The equation is the last code: no line break after it.
    ASSERT_TRUE(read_wpu8(tokens->back()).has_value());
}

TEST(MakeProbes, ReadmeIsFixedApartFromTheHostCommand) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    const Bytes bytes = test::read_file(probes.file("README.TXT"));
    const std::string text(bytes.begin(), bytes.end());
    // The thirteenth entry, index 12, only holds the place of the host command and is skipped in
    // the comparison. The count of 14 must stay in step with the line feeds counted at the end.
    const std::array<std::string, 14> lines = {
        "RU51 GENERATED PROBES",
        "These files contain original generated text and documented numeric codes.",
        "No WordPerfect software or third-party fonts are embedded.",
        "",
        "P001 text; P002 attributes; P003 formatting; P004 native characters;",
        "P005 native equations; P006 WPU8 text/equations; P007 notes;",
        "P008 table; P009 columns; P010 font requests.",
        "",
        "In a lawfully installed WP 5.1, open each Pnnn.WP and save as PnnnR.WP.",
        "Record exact WP version, printer, screen mode and all repair warnings.",
        "Do not overwrite the input files. Keep captures private until reviewed.",
        "",
        "",  // the host command, checked below
        "A successful ru51 self-read is NOT an observation from original WP.",
    };
    std::vector<std::string> read;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // The check must stop the test here: with no line end found, end + 2 would wrap round to 1
        // and the loop would start over near the beginning.
        ASSERT_NE(end, std::string::npos) << "unterminated line at " << pos;
        read.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(read.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 12) continue;
        EXPECT_EQ(read[i], lines[i]) << "line " << i + 1;
    }
    EXPECT_TRUE(read[12].starts_with("On the host: ")) << read[12];
    EXPECT_NE(read[12].find("P001.WP"), std::string::npos);
    EXPECT_NE(read[12].find("P001R.WP"), std::string::npos);
    // The split looks for CR LF pairs and would leave a lone line feed inside a line. As 14 lines
    // were split off, exactly 14 line feeds means that each belongs to a pair.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
}

TEST(MakeProbes, ExistingFolderOrMissingParentIsRefusedWithoutWriting) {
    ProbeFolder probes;
    ASSERT_EQ(probes.run.exit_status, 0) << probes.run.err;
    // Names and bytes are both kept, so a refused run that rewrote a file would be noticed as well
    // as one that added a file.
    const auto before = folder_contents(probes.path);

    auto again = run_program({"make-probes", probes.path});
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "velloc-tessaron: File exists (os error 17)\n");
    EXPECT_EQ(folder_contents(probes.path), before);

    auto nested = run_program({"make-probes", probes.parent.file("missing/probes")});
    EXPECT_EQ(nested.exit_status, 1);
    EXPECT_EQ(nested.out, "");
    EXPECT_EQ(nested.err, "velloc-tessaron: No such file or directory (os error 2)\n");
    // The missing parent must not be created on the way to the refusal.
    EXPECT_FALSE(std::filesystem::exists(probes.parent.file("missing")));

    // A file of that name is refused the same way and left alone.
    test::write_file(probes.parent.file("taken"), Bytes{'x'});
    auto taken = run_program({"make-probes", probes.parent.file("taken")});
    EXPECT_EQ(taken.err, "velloc-tessaron: File exists (os error 17)\n");
    EXPECT_EQ(test::read_file(probes.parent.file("taken")), Bytes{'x'});
}

// A run that fails on a full disk takes away what it made, so that it can
// be made again once there is room: on a tmpfs too small for the probes,
// then grown.
TEST(MakeProbes, AFullDiskLeavesNothingThatRefusesTheNextRun) {
    test::TempDir parent;
    const std::string disk = parent.file("disk");
    std::filesystem::create_directory(disk);
    // Mounting needs privileges that the test may lack. In that case it is skipped, since the full
    // disk cannot be set up.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "this machine refuses to mount a tmpfs: the full disk is not tried";
    }
    // Unmounts on each way out, including a failed ASSERT. It is declared after the temporary
    // folder and so destroyed before it, which frees the mount point before the folder goes.
    struct Unmount {
        std::string path;
        ~Unmount() { (void)::umount(path.c_str()); }
    } unmount{disk};
    const std::string probes = disk + "/probes";

    auto full = run_program({"make-probes", probes});
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(full.err, "velloc-tessaron: No space left on device (os error 28)\n");
    // The command has to remove its half-filled folder as well as the files, because an existing
    // folder would make the next run refuse.
    EXPECT_FALSE(std::filesystem::exists(probes));
    EXPECT_TRUE(std::filesystem::is_empty(disk));

    // A remount changes the size limit and keeps the contents, so the second run meets just what
    // the failed one left behind.
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
    auto again = run_program({"make-probes", probes});
    EXPECT_EQ(again.exit_status, 0) << again.err;
    // Ten documents and README.TXT.
    EXPECT_EQ(folder_contents(probes).size(), 11u);
}

}  // namespace
}  // namespace vt
