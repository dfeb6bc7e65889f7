// The export folder: font names and permissions, font declarations, and the
// files written beside the .tex.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/bytes.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_latex.hpp"
#include "export/latex/font_declaration.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "media/fonts/font_export_name.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/validate_font.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
namespace fk = format_kind;
using test::DocBuilder;

// Returns a fresh copy of a real font on each call, which the helpers below patch to get fonts
// with chosen permissions or missing tables. face_of wraps such bytes, or a few made-up ones, in a
// face without registering it. The first tests check names, permissions, the size budget and
// declarations on these faces; the later ones run the export into a temporary folder and compare
// the files it leaves.
Bytes plex_regular() { return test::read_file(test::data_path("../../assets/fonts/IBMPlexMono-Regular.ttf")); }

// Font files store numbers with the high byte first: 00 00 01 2C reads as 300. Each byte is
// widened before the shift, since shifting a plain int by 24 could run into its sign bit.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The offset of a table's record in the table directory.
std::size_t table_record(const Bytes& font, const char* tag) {
    // The table count is in bytes 4 and 5, and the 16-byte records start at byte 12, so record 2
    // is at 12 + 16 * 2 = 44. A record begins with its four-letter tag.
    const std::size_t count = std::size_t(font[4]) << 8 | font[5];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(record))) return record;
    }
    // ADD_FAILURE marks the test as failed but carries on; the ASSERT macros can't be used in a
    // function that returns a value.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// The regular Plex font with its OS/2 version and fsType replaced.
Bytes with_os2(std::uint16_t version, std::uint16_t fs_type) {
    Bytes font = plex_regular();
    // The table's own offset is stored 8 bytes into its record, after the tag and the checksum.
    const std::size_t table = be32(font, table_record(font, "OS/2") + 8);
    // Within OS/2 the version is in bytes 0 and 1 and fsType in bytes 8 and 9, high byte first.
    // The checksum in the directory is left as it was, and the allowed cases below expect the
    // check to accept that.
    font[table] = static_cast<std::uint8_t>(version >> 8);
    font[table + 1] = static_cast<std::uint8_t>(version);
    font[table + 8] = static_cast<std::uint8_t>(fs_type >> 8);
    font[table + 9] = static_cast<std::uint8_t>(fs_type);
    return font;
}

// Skips validate_font, so the bytes need not be a font at all. The tests of names and declarations
// rely on this.
SharedFontFace face_of(Bytes bytes, std::string family = "Test Face", bool bold = false, bool italic = false) {
    auto face = std::make_shared<FontFace>();
    face->family = std::move(family);
    face->bold = bold;
    face->italic = italic;
    face->bytes = std::make_shared<const Bytes>(std::move(bytes));
    return face;
}

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order. Sorting puts "out.tex" first, then the "vt-font-"
    // files, then the "vt-image-" files, which the tests below count on.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportAssets, FontExportNames) {
    const auto ttf = face_of(Bytes{0x00, 0x01, 0x00, 0x00, 0x05});
    const std::string& name = font_export_name(*ttf);
    // 8 characters of prefix, 32 hexadecimal digits and 4 of extension make 44.
    EXPECT_EQ(name.size(), std::string("vt-font-").size() + 32 + 4);
    EXPECT_EQ(name.rfind("vt-font-", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".ttf");
    // Computed once: the same text every time.
    EXPECT_EQ(&font_export_name(*ttf), &name);
    // substr(40) skips the prefix and the digits (8 + 32) and leaves the extension. Only the exact
    // four bytes OTTO give .otf; a shorter start or a lower-case letter falls back to .ttf.
    EXPECT_EQ(font_export_name(*face_of(Bytes{'O', 'T', 'T', 'O'})).substr(40), ".otf");
    EXPECT_EQ(font_export_name(*face_of(Bytes{'O', 'T', 'T'})).substr(40), ".ttf");
    EXPECT_EQ(font_export_name(*face_of(Bytes{'o', 'T', 'T', 'O', 0})).substr(40), ".ttf");
    // The digits are the fingerprint of all the bytes: the empty input gives
    // the FNV-1a offset basis.
    EXPECT_EQ(font_export_name(*face_of(Bytes{})), "vt-font-6c62272e07bb014262b821756295c58d.ttf");
}

TEST(ExportAssets, EmbeddingPermissionFollowsTheOs2Version) {
    struct Case {
        std::uint16_t version;
        std::uint16_t fs_type;
        bool allowed;
    };
    // The same bits can mean different things by version. 0x0002 alone is refused in versions 1
    // and 4, but together with 0x0004 (0x0006) it passes in version 1, where the looser bit wins,
    // and fails in version 4. 0x0100 is ignored in version 1 and refused in version 2.
    for (const Case& c :
         {Case{4, 0x0000, true}, Case{4, 0x0004, true}, Case{4, 0x0008, true}, Case{4, 0x0002, false},
          Case{1, 0x0002, false}, Case{1, 0x0006, true}, Case{4, 0x0006, false}, Case{2, 0x0100, false},
          Case{1, 0x0100, true}, Case{3, 0x0200, false}, Case{0, 0x000C, true}, Case{2, 0x0001, false}}) {
        auto checked = check_font_embedding(*face_of(with_os2(c.version, c.fs_type), "Plex"));
        EXPECT_EQ(checked.has_value(), c.allowed) << "version " << c.version << " fsType " << c.fs_type;
        if (!checked) {
            EXPECT_EQ(checked.error().kind, IoErrorKind::Other);
            EXPECT_EQ(checked.error().message, "Font Plex does not permit this printer's subset outline embedding");
        }
    }
    // The bytes come back shared, not copied.
    const auto face = face_of(with_os2(4, 0));
    EXPECT_EQ(check_font_embedding(*face).value().get(), face->bytes.get());
    // No OS/2 table at all: refused.
    Bytes no_os2 = plex_regular();
    // Renames the record's tag to "OS/3". Size and offsets stay the same, so the missing table is
    // the only difference from the shipped font.
    no_os2[table_record(no_os2, "OS/2") + 3] = '3';
    EXPECT_FALSE(check_font_embedding(*face_of(no_os2)).has_value());
    // Not a font: the parser's error.
    auto garbage = check_font_embedding(*face_of(Bytes(64, 0x41)));
    ASSERT_FALSE(garbage.has_value());
    EXPECT_EQ(garbage.error().kind, IoErrorKind::Other);
    // The wording belongs to the parser, so the test only asks for some text.
    EXPECT_FALSE(garbage.error().message.empty());
}

TEST(ExportAssets, FontBudgetIsCheckedAfterEachFace) {
    Bytes big = plex_regular();
    // Zeros are added after the real font data to reach 16 MiB. Eight such faces come to exactly 8
    // * 16 = 128 MiB and pass, so the limit itself is still allowed.
    big.resize(16u * 1024u * 1024u, 0);
    const auto bytes = std::make_shared<const Bytes>(std::move(big));
    std::vector<SharedFontFace> faces;
    for (int i = 0; i < 8; ++i) {
        auto face = std::make_shared<FontFace>();
        face->family = "Big";
        // The faces share one buffer, which keeps the test's memory small. The budget still counts
        // it once per face, or the ninth would not go over.
        face->bytes = bytes;
        faces.push_back(face);
    }
    auto eight = check_export_fonts(faces);
    ASSERT_TRUE(eight.has_value());
    EXPECT_EQ(eight->size(), 8u);
    // One more font of ordinary size is enough to cross the limit.
    faces.push_back(face_of(Bytes{plex_regular()}));
    auto nine = check_export_fonts(faces);
    ASSERT_FALSE(nine.has_value());
    EXPECT_EQ(nine.error().message, "Font export exceeds 128 MiB");
}

TEST(ExportAssets, FontDeclarations) {
    EXPECT_FALSE(latex_font_declaration("No Such Cartridge Family").has_value());
    // One byte each is enough: file names come from the fingerprint of the bytes, so different
    // bytes give the two faces different names.
    const auto regular = face_of(Bytes{1}, "F");
    const auto bold = face_of(Bytes{2}, "F", true);
    const std::string r = font_export_name(*regular);
    const std::string b = font_export_name(*bold);
    // With a single regular face, each of the other styles points at the same file and is
    // imitated: bold by FakeBold, italic by FakeSlant, bold italic by both.
    EXPECT_EQ(latex_font_declaration_of({regular}).value(),
              "\\fontspec[Path=./,BoldFont={" + r + "},BoldFeatures={FakeBold=1.5},ItalicFont={" + r +
                  "},ItalicFeatures={FakeSlant=0.2},BoldItalicFont={" + r +
                  "},BoldItalicFeatures={FakeBold=1.5,FakeSlant=0.2}]{" + r + "}");
    // The base face is the lowest style rank, whatever the registry order.
    EXPECT_EQ(latex_font_declaration_of({bold, regular}).value(),
              "\\fontspec[Path=./,BoldFont={" + b + "},ItalicFont={" + r +
                  "},ItalicFeatures={FakeSlant=0.2},"
                  "BoldItalicFont={" +
                  r + "},BoldItalicFeatures={FakeBold=1.5,FakeSlant=0.2}]{" + r + "}");
    // The registered cartridge family is found ignoring ASCII case.
    const std::string family(test::test_cartridge_family());
    std::string upper = family;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(latex_font_declaration(upper), latex_font_declaration(family));
    // Needed beside the comparison above, which would also hold if neither spelling were found.
    ASSERT_TRUE(latex_font_declaration(family).has_value());
}

TEST(ExportAssets, CollectsFontsAndPicturesFromNestedDocuments) {
    const Document nested = DocBuilder().format(test::font_code("Zeta")).picture(100, 100, 3).build();
    DocBuilder b;
    // "Initial Only" is set only in the initial format, never in the text, so it is found only if
    // that format is searched too.
    b.initial(test::font_code("Initial Only"));
    b.format(test::font_code("Beta")).picture(100, 100, 1);
    b.note(SubdocumentKind::Footnote, 1, nested);
    b.format(test::font_code("Alpha(x)")).format(test::font_code("")).format(test::font_code("Beta"));
    fk::Font unnamed;
    b.format(unnamed).picture(100, 100, 1);
    const Document document = b.build();
    // A set, so "Beta" is listed once although it is used twice. "Zeta" is there only because the
    // footnote's document is searched as well.
    EXPECT_EQ(collect_export_fonts(document), (std::set<std::string>{"", "Alpha(x)", "Beta", "Initial Only", "Zeta"}));
    const std::vector<OriginalImage> images = collect_export_graphics(document);
    // Unlike fonts, pictures are not merged: they come in document order with the footnote's at
    // its place, so the third arguments run 1, 3, 1 and the first and last keys match.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].key(), images[2].key());
    EXPECT_NE(images[0].key(), images[1].key());
}

// The two pictures differ in size but share the last argument, 10. They lead to one image file,
// which the file counts below depend on.
Document cartridge_document() {
    return DocBuilder()
        .format(test::font_code(test::test_cartridge_family()))
        .text("x")
        .picture(1200, 1200, 10)
        .picture(600, 600, 10)
        .build();
}

TEST(ExportAssets, WritesAssetsThenTheTexAndAcceptsASecondRun) {
    test::TempDir dir;
    const Document document = cartridge_document();
    ASSERT_TRUE(export_assets(document, dir.file("out.tex")).has_value());
    const std::vector<std::string> names = folder_names(dir.path());
    // Two cartridge files with their notices, one picture, the .tex.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.back(), "vt-image-" + collect_export_graphics(document)[0].key_digits() + ".png");
    EXPECT_EQ(names[0], "out.tex");
    const std::string text = export_latex(document);
    // The .tex must hold exactly the bytes export_latex returns for the same document.
    EXPECT_EQ(test::read_file(dir.file("out.tex")), Bytes(text.begin(), text.end()));
    for (const SharedFontFace& face : font_family_faces(test::test_cartridge_family())) {
        const std::string& name = font_export_name(*face);
        EXPECT_EQ(test::read_file(dir.file(name)), *face->bytes);
        // Removes the three letters of the extension but keeps the dot, so a name ending in ".ttf"
        // gets a notice ending in ".license.txt".
        const std::string notice = name.substr(0, name.size() - 3) + "license.txt";
        EXPECT_EQ(test::read_file(dir.file(notice)), (Bytes{'O', 'F', 'L', '\n'}));
    }
    // Again into the same folder: every asset is found identical.
    test::write_file(dir.file("out.tex"), Bytes{'o', 'l', 'd'});
    // The .tex follows another rule than the assets: the old content put there above is replaced,
    // not reported as a collision.
    ASSERT_TRUE(export_assets(document, dir.file("out.tex")).has_value());
    EXPECT_EQ(folder_names(dir.path()), names);
    EXPECT_EQ(test::read_file(dir.file("out.tex")), Bytes(text.begin(), text.end()));
}

TEST(ExportAssets, ACollisionStopsTheExportBeforeTheTex) {
    test::TempDir dir;
    const Document document = cartridge_document();
    const std::string picture = "vt-image-" + collect_export_graphics(document)[0].key_digits() + ".png";
    // Takes the picture's name in advance with other content, so the export meets the collision
    // after the fonts.
    test::write_file(dir.file(picture), Bytes{'x'});
    auto written = export_assets(document, dir.file("out.tex"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(written.error().message, "Export asset name collision; choose a fresh export directory");
    // The .tex comes last, so a failed asset leaves no document that refers to files which were
    // not written.
    EXPECT_FALSE(fs::exists(dir.file("out.tex")));
    // The file already there keeps its content; a collision never overwrites it.
    EXPECT_EQ(test::read_file(dir.file(picture)), Bytes{'x'});
    // The fonts before it stay written.
    EXPECT_EQ(folder_names(dir.path()).size(), 5u);
}

TEST(ExportAssets, WriteExportAsset) {
    test::TempDir dir;
    const Bytes bytes{1, 2, 3};
    ASSERT_TRUE(write_export_asset(dir.file("a"), bytes).has_value());
    EXPECT_EQ(test::read_file(dir.file("a")), bytes);
    // Writing the same bytes again succeeds, which is what lets an export be repeated into one
    // folder. Other bytes under the same name, as in the next line, are refused.
    EXPECT_TRUE(write_export_asset(dir.file("a"), bytes).has_value());
    EXPECT_EQ(write_export_asset(dir.file("a"), Bytes{1, 2}).error().kind, IoErrorKind::AlreadyExists);
    // A missing folder is an error; it is not created.
    EXPECT_FALSE(write_export_asset(dir.file("missing/a"), bytes).has_value());

    // Anything but a regular file of the asset's size is a collision, found
    // without reading more than that size: a folder, a FIFO (never opened
    // for long), a link to an endless device, a larger file.
    fs::create_directory(dir.file("d"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("zero"));
    test::write_file(dir.file("longer"), Bytes{1, 2, 3, 4});
    // The relative target is resolved from the link's own folder, so it means the file "a" written
    // above, whatever the current folder is.
    fs::create_symlink("a", dir.file("link-to-same"));
    for (const char* name : {"d", "fifo", "zero", "longer"}) {
        auto refused = write_export_asset(dir.file(name), bytes);
        ASSERT_FALSE(refused.has_value()) << name;
        EXPECT_EQ(refused.error(), IoError::already_exists(std::string(kAssetCollisionMessage))) << name;
    }
    // Being refused must also leave the entry in place: the FIFO is not replaced by a regular
    // file.
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
    EXPECT_EQ(test::read_file(dir.file("longer")), (Bytes{1, 2, 3, 4}));
    // A link to a file of the same bytes is that file.
    EXPECT_TRUE(write_export_asset(dir.file("link-to-same"), bytes).has_value());
}

TEST(ExportAssets, ARefusedFontWritesNothing) {
    // The registry is global and outlives the test. The static makes the registration run once per
    // process, even when the test is repeated.
    static const bool registered = [] {
        // validate_font is expected to accept this face although its fsType forbids embedding, so
        // the refusal comes later, from the export.
        auto face = validate_font(std::make_shared<const Bytes>(with_os2(4, 0x0002)), std::string("Vt Restricted Test"),
                                  kLabelLocal);
        if (!face) return false;
        face->notice = FontNotice{Bytes{'n'}, "notice.txt"};
        // The face is moved into the registry here, so its notice has to be set before.
        return FontRegistry::global().add_local_face(std::move(*face)).has_value();
    }();
    ASSERT_TRUE(registered);
    test::TempDir dir;
    // The restricted family is used only in the initial format, next to a permitted font and a
    // picture. An empty folder afterwards shows that all the fonts are checked before the first
    // file is written. The lower-case spelling still finds the family, and the message shows the
    // registered one.
    const Document document = DocBuilder()
                                  .format(test::font_code(test::test_cartridge_family()))
                                  .initial(test::font_code("vt restricted test"))
                                  .picture(100, 100, 1)
                                  .build();
    auto written = export_assets(document, dir.file("out.tex"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message,
              "Font Vt Restricted Test does not permit this printer's subset outline embedding");
    EXPECT_TRUE(folder_names(dir.path()).empty());
}

TEST(ExportAssets, ATexPathWithoutAFolderWritesIntoTheCurrentFolder) {
    test::TempDir dir;
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which could leave the function early, and before dir is destroyed.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    auto written = export_assets(DocBuilder().picture(100, 100, 5).build(), "plain.tex");
    fs::current_path(before);
    ASSERT_TRUE(written.has_value());
    // One picture and plain.tex.
    EXPECT_EQ(folder_names(dir.path()).size(), 2u);
}

}  // namespace
}  // namespace vt
