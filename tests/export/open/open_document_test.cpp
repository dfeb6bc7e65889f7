// Opening documents by path: the reader chosen by name, and every failure a
// kind the caller can tell apart, with its cause's whole message.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "base/bytes.hpp"
#include "base/regular_file.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"
#include "export/open/open_cost.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

Bytes blank() {
    ByteView view = blank_ru51_bytes();
    return Bytes(view.begin(), view.end());
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The blank file with some header bytes replaced.
Bytes blank_with(std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes file = blank();
    std::size_t i = at;
    for (std::uint8_t b : bytes) file[i++] = b;
    return file;
}

struct FailureCase {
    std::string name;  // file name inside the temporary folder
    Bytes bytes;
    OpenErrorKind kind;
    std::string message;
};

TEST(OpenDocument, FailuresKeepTheirKindAndTheWholeMessage) {
    const FailureCase cases[] = {
        // Markdown by name: the bytes must be UTF-8, whatever they hold.
        {"bad.md", text_bytes("abc\xff rest"), OpenErrorKind::NotUtf8,
         "invalid utf-8 sequence of 1 bytes from index 3"},
        {"cut.MD", text_bytes("ok \xe2\x82"), OpenErrorKind::NotUtf8, "incomplete utf-8 byte sequence from index 3"},
        {"notes.md", blank(), OpenErrorKind::NotUtf8, "invalid utf-8 sequence of 1 bytes from index 0"},
        // Any other name is a WP file.
        {"x.wp", {}, OpenErrorKind::NotWpFile, "file is 0 bytes; a WP 5.x header needs at least 16"},
        {"short", text_bytes("\xffWPC 1234567890"), OpenErrorKind::NotWpFile,
         "file is 15 bytes; a WP 5.x header needs at least 16"},
        {"a.md.bak", text_bytes("# Markdown by content only\n"), OpenErrorKind::NotWpFile,
         "not a WP 5.x file: expected ff 57 50 43, found 23 20 4d 61"},
        {"x.wp", blank_with(12, {0x34, 0x12}), OpenErrorKind::Encrypted,
         "encrypted WP files are preserved by the raw reader but cannot be edited"},
        // Encryption is refused before the version.
        {"x.wp", blank_with(8, {0x02, 0x0A, 0x05, 0x00, 0x01, 0x00}), OpenErrorKind::Encrypted,
         "encrypted WP files are preserved by the raw reader but cannot be edited"},
        {"x.wp", blank_with(8, {0x02}), OpenErrorKind::UnsupportedVersion, "unsupported WordPerfect document version"},
        {"x.wp", blank_with(9, {0x0B}), OpenErrorKind::UnsupportedVersion, "unsupported WordPerfect document version"},
        {"x.wp", blank_with(10, {0x01}), OpenErrorKind::UnsupportedVersion, "unsupported WordPerfect document version"},
        {"x.wp", blank_with(4, {0x00, 0x01, 0x00, 0x00}), OpenErrorKind::Damaged,
         "document offset 256 exceeds file length 76"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::write_file(dir.file(c.name), c.bytes);
        auto opened = open_document(dir.file(c.name));
        ASSERT_FALSE(opened) << c.name << ": " << c.message;
        EXPECT_EQ(opened.error().kind, c.kind) << c.name;
        EXPECT_EQ(opened.error().message(), c.message) << c.name;
    }
}

TEST(OpenDocument, MarkdownNamesAreImportedOntoTheBlankFile) {
    // Whatever the letter case; the text is imported, never decoded as WP.
    struct Case {
        std::string name;
        std::string text;
        std::size_t elements;
    };
    const Case cases[] = {
        {"README.MD", "# Title\n", 8},
        {"a.MarkDown", "a\nb", 3},
        {"empty.md", "", 0},
        {"x.md", "\xff\x57\x50\x43 not WP", 11},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::write_file(dir.file(c.name), text_bytes(c.text));
        auto opened = open_document(dir.file(c.name));
        if (c.text.starts_with("\xff")) {
            ASSERT_FALSE(opened) << c.name;
            EXPECT_EQ(opened.error().message(), "invalid utf-8 sequence of 1 bytes from index 0");
            continue;
        }
        ASSERT_TRUE(opened) << c.name << ": " << opened.error().message();
        EXPECT_EQ(opened->file, blank_ru51_file()) << c.name;
        EXPECT_EQ(opened->file.bytes.size(), 76u) << c.name;
        EXPECT_EQ(opened->document.elements.size(), c.elements) << c.name;
        EXPECT_FALSE(opened->document.modified) << c.name;
        EXPECT_TRUE(opened->document.initial_codes.empty()) << c.name;
    }
}

TEST(OpenDocument, WpSixFilesOpenThroughTheirReader) {
    auto opened = open_document(test::data_path("wp6/text.wpd"));
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_EQ(opened->file.major_version, 2);
    EXPECT_EQ(opened->document.elements.size(), 64u);
    EXPECT_EQ(opened->document.elements[0].origin, 1);

    // The corpus files hold undo history, which the reader refuses.
    for (const char* name : {"corpus/TOPOPREC.WPD", "corpus/testWordPerfect_6_61.wpd"}) {
        auto refused = open_document(test::data_path(name));
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().kind, OpenErrorKind::UnsupportedVersion);
        EXPECT_EQ(refused.error().message(), "WP 6.0 documents with embedded undo history are not editable yet");
    }
}

TEST(OpenDocument, ReadFailuresKeepTheSystemsError) {
    test::TempDir dir;
    auto missing = open_document(dir.file("missing.wp"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, OpenErrorKind::Read);
    EXPECT_EQ(missing.error().io.kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message(), "No such file or directory (os error 2)");
    // The Markdown rule does not come before reading.
    auto missing_md = open_document(dir.file("missing.md"));
    ASSERT_FALSE(missing_md);
    EXPECT_EQ(missing_md.error().message(), "No such file or directory (os error 2)");

    auto folder = open_document(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message(), "Is a directory (os error 21)");
    auto below_file = open_document(dir.path() + "/missing.wp/x");
    ASSERT_FALSE(below_file);
    EXPECT_EQ(below_file.error().io.kind, IoErrorKind::NotFound);
}

TEST(OpenDocument, BlankFileGivesAnEmptyDocumentOnItsOwnBytes) {
    test::TempDir dir;
    test::write_file(dir.file("blank.wp"), blank());
    auto opened = open_document(dir.file("blank.wp"));
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_TRUE(opened->document.elements.empty());
    EXPECT_TRUE(opened->document.initial_codes.empty());
    EXPECT_FALSE(opened->document.modified);
    EXPECT_EQ(opened->file, blank_ru51_file());
}

TEST(OpenDocument, WpFileIsReadOnceAndDecoded) {
    test::TempDir dir;
    Bytes bytes = blank();
    for (char c : std::string("Hi\n")) bytes.push_back(static_cast<std::uint8_t>(c));
    test::write_file(dir.file("hi.txt"), bytes);
    auto opened = open_document(dir.file("hi.txt"));
    ASSERT_TRUE(opened) << opened.error().message();
    // Changing the file afterwards changes nothing already loaded.
    test::write_file(dir.file("hi.txt"), Bytes{0x00});
    EXPECT_EQ(opened->file.bytes, bytes);
    ASSERT_EQ(opened->document.elements.size(), 3u);
    EXPECT_EQ(std::get<element_kind::Char>(opened->document.elements[0].kind).scalar, U'H');
    EXPECT_TRUE(std::holds_alternative<element_kind::Break>(opened->document.elements[2].kind));
}

TEST(OpenDocument, CorpusWpFiveFilesOpen) {
    for (const char* name : {"corpus/testWordPerfect_50.doc", "corpus/testWordPerfect_51_52.doc"}) {
        auto opened = open_document(test::data_path(name));
        ASSERT_TRUE(opened) << name << ": " << opened.error().message();
        EXPECT_FALSE(opened->document.elements.empty()) << name;
        EXPECT_EQ(opened->file.bytes, test::read_file(test::data_path(name))) << name;
    }
    // A WP 4.2 file has no WP header at all.
    auto old = open_document(test::data_path("corpus/testWordPerfect_42.doc"));
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().message(), "not a WP 5.x file: expected ff 57 50 43, found cb 0a 01 f6");
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A damaged or sparse file that claims gigabytes is refused before it is
// decoded, naming the file and its size: on its size alone when even its
// bytes do not fit, else as soon as the bytes read show it would not.
// The bytes this process has read so far.
std::uint64_t read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// A file of the given size that starts with these bytes and holds zeros (a
// hole) after them.
std::string sparse_file(const test::TempDir& dir, const std::string& name, const Bytes& start, std::uintmax_t size) {
    const std::string path = dir.file(name);
    test::write_file(path, start);
    std::filesystem::resize_file(path, size);
    return path;
}

// Files far larger than any memory are refused from their size at once,
// before a byte past the header is read.
TEST(OpenDocument, FilesLargerThanTheMemoryAreRefusedBeforeDecoding) {
    test::TempDir dir;
    struct Case {
        std::string name;
        Bytes start;
        std::uintmax_t size;
        std::string size_text;
    };
    const Case cases[] = {
        {"sparse.wp", blank(), std::uintmax_t{1} << 40, "1.0 TiB"},
        {"sparse.md", text_bytes("# sparse\n"), std::uintmax_t{64} << 30, "64.0 GiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sparse_file(dir, c.name, c.start, c.size);
        const std::uint64_t before = read_so_far();
        auto refused = open_document(path);
        EXPECT_LT(read_so_far() - before, std::uint64_t{1} << 20);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind, OpenErrorKind::TooLarge);
        EXPECT_EQ(refused.error().size, c.size);
        EXPECT_TRUE(refused.error().message().starts_with("not enough memory to open " + path + " (" + c.size_text +
                                                          "): it would need more than the "))
            << refused.error().message();
        EXPECT_TRUE(refused.error().message().ends_with(" available"));
    }
}

// Under an address-space cap (ulimit -v, set in a child of the test), a file
// whose size fits but whose codes would not (zeros in the document area,
// each a code of its own) is refused once the codes counted pass the room,
// long before it is read whole; a document that fits opens there.
TEST(OpenDocument, UnderACapAFileIsRefusedOnceItsCodesPassTheRoom) {
    test::TempDir dir;
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const std::string zeros = sparse_file(dir, "zeros.wp", blank(), 64 * kMiB);
    Bytes words = blank();
    while (words.size() < kMiB) words.insert(words.end(), {'w', 'o', 'r', 'd', ' '});
    test::write_file(dir.file("words.wp"), words);
    const std::string fits = dir.file("words.wp");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The address space mapped now (a sanitizer's shadow included) and
        // 256 MiB more: the 64 MiB file fits by its size alone.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const auto cap = static_cast<rlim_t>(pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + 256 * kMiB);
        const struct rlimit limit {cap, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
        const std::uint64_t before = read_so_far();
        auto refused = open_document(zeros);
        if (refused || refused.error().kind != OpenErrorKind::TooLarge) ::_exit(1);
        if (read_so_far() - before > 8 * kMiB) ::_exit(2);
        ::_exit(open_document(fits) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as too large, 2: read further than needed, 3: a document "
                                         "that fits refused, 10: no cap";
}

// What a file would cost: every byte held twice, each run of plain bytes
// between codes a piece of the store; each code of a WP 5.x document area
// once at the cost of its kind (short, or long by its bytes; a text
// record's characters each an element), those of the prefix not; a WP 6.0
// area's bytes that are no plain byte each; Markdown at its reader's cost a
// byte and an element for each character beyond ASCII.
TEST(OpenDocument, TheCostOfAFileFollowsWhatItsBytesDecodeTo) {
    const auto held = [](std::size_t size) { return std::uint64_t{size} * kHeldBytesPerByte; };
    const auto long_code = [](std::uint64_t length) { return kLongCodeCost + length * kLongCodeByteCost; };
    const auto with_area = [](std::initializer_list<int> bytes) {
        Bytes file = blank();
        for (int b : bytes) file.push_back(static_cast<std::uint8_t>(b));
        return file;
    };
    const std::size_t area = blank().size();
    // Plain text and breaks, then a forbidden byte, a control and 0xFF:
    // three codes of one byte, each kept with its label.
    const Bytes wp5 = with_area({0x61, 0x20, 0x0A, 0x00, 0x01, 0xFF});
    Bytes wp6 = wp5;
    wp6[10] = 2;  // WP 6.0: the space and the line feed are codes there
    // An attribute (three bytes), a fixed-length function of nine and a
    // variable-length one of twelve, between text.
    const Bytes codes = with_area({'a', 0xC3, 0x0C, 0xC3, 'b',  0xC1, 1, 2, 3, 4,    5,    6,    7,    0xC1,
                                   'c', 0xD0, 0x01, 0x08, 0x00, 9,    9, 9, 9, 0x08, 0x00, 0x01, 0xD0, 'd'});
    // A text record of "é!" (three bytes of UTF-8, two characters).
    Bytes record = blank();
    const auto text_record = write_wpu8(static_cast<std::uint8_t>(Wpu8Kind::Text), "\xc3\xa9!");
    ASSERT_TRUE(text_record);
    record.insert(record.end(), text_record->begin(), text_record->end());

    struct Case {
        std::string title;
        bool markdown;
        Bytes bytes;
        std::uint64_t cost;
    };
    const Case cases[] = {
        {"WP 5.1: three codes of a byte", false, wp5, held(wp5.size()) + kPlainRunCost + 3 * long_code(1)},
        {"WP 5.1: each code once, whatever its length", false, codes,
         held(codes.size()) + 4 * kPlainRunCost + kElementCost + long_code(9) + long_code(12)},
        {"WP 5.1: a text record's characters", false, record, held(record.size()) + 2 * kElementCost},
        {"WP 6.0: the space and the line feed too", false, wp6, held(wp6.size()) + kPlainRunCost + 5 * kElementCost},
        {"prefix bytes are not counted", false, blank(), held(area)},
        {"Markdown: plain text", true, text_bytes("# T\nx $"), 7 * (kHeldBytesPerByte + kMarkdownBytesPerByte)},
        // A two-byte character is an element of its own; a CR, a tab and a
        // control character are kept with the text.
        {"Markdown: characters", true, text_bytes("\t\r\x01\xc3\xa9"),
         5 * (kHeldBytesPerByte + kMarkdownBytesPerByte) + kElementCost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OpenCost whole(c.markdown);
        EXPECT_EQ(whole.update(c.bytes, c.bytes.size()), c.cost);
        EXPECT_EQ(whole.floor(c.bytes.size()),
                  c.bytes.size() * (c.markdown ? kHeldBytesPerByte + kMarkdownBytesPerByte : kHeldBytesPerByte));
        // In pieces as a read brings them, cut anywhere (a header or a code
        // split between two): the same, each code counted once.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            OpenCost pieces(c.markdown);
            pieces.update(ByteView{}, c.bytes.size());
            pieces.update(ByteView(c.bytes).first(cut), c.bytes.size());
            pieces.update(c.bytes, c.bytes.size());
            EXPECT_EQ(pieces.cost(), c.cost) << "cut at " << cut;
        }
    }
}

// A WP file is told from its first bytes: one that is plainly not a WP file
// is refused before the rest is read (a gigabyte with a RIFF header), as is
// a Markdown file read as WP bytes (whose bytes 4 to 7, read as the
// document's offset, would claim gigabytes); a snapshot's cost is judged as
// it is read, before it is read whole.
TEST(OpenDocument, FirstBytesAndCostAreJudgedBeforeTheRestIsRead) {
    test::TempDir dir;
    constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
    const auto sparse = [&](const std::string& name, const Bytes& start, std::uintmax_t size) {
        return sparse_file(dir, name, start, size);
    };
    const std::string riff = sparse("movie.wp", text_bytes("RIFF\x10\x00\x00\x40WAVEfmt "), kGiB);
    const std::string markdown = sparse("notes.md", text_bytes("# Heading\n\nText\n"), 2 * kGiB);

    std::uint64_t before = read_so_far();
    auto refused = open_document(riff);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "not a WP 5.x file: expected ff 57 50 43, found 52 49 46 46");
    EXPECT_LT(read_so_far() - before, std::uint64_t{1} << 20);

    before = read_so_far();
    auto as_wp = read_document_bytes(markdown, false);
    ASSERT_FALSE(as_wp);
    EXPECT_EQ(as_wp.error().kind, OpenErrorKind::NotWpFile);
    EXPECT_LT(read_so_far() - before, std::uint64_t{1} << 20);

    // A sparse snapshot of a terabyte, opened as the editor opens one.
    const std::string snapshot = sparse(".doc.wp.ru51-recovery-1-1.wp", blank(), kGiB << 10);
    auto fd = open_for_reading(snapshot);
    ASSERT_TRUE(fd);
    before = read_so_far();
    auto too_large = open_document_file(snapshot, fd->get());
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().kind, OpenErrorKind::TooLarge);
    EXPECT_LT(read_so_far() - before, std::uint64_t{1} << 20);
}

}  // namespace
}  // namespace vt
