/*
 * Exercises the font registry from name lookup to folder scans, mostly with small generated fonts
 * in temporary folders. A registry starts with ten built-in faces at positions 0 to 9, so local
 * faces begin at position 10 in the order they were added, and many checks rest on that. Fonts
 * reach it as validated faces, as single files with optional sidecar notices, or through a scan of
 * a folder. Most tests build their own registry; the last one fills the registry shared by the
 * whole process, whose faces outlive the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/cartridges.hpp"
#include "media/fonts/font_cache_dir.hpp"
#include "media/fonts/font_dir_listing.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/sfnt_edit.hpp"
#include "media/fonts/validate_font.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::TempDir;

void write_text(const std::string& path, std::string_view text) {
    test::write_file(path, Bytes(text.begin(), text.end()));
}

// A missing notice and an empty one both read as "", so a test that must tell them apart has to
// check face.notice itself.
std::string notice_text(const FontFace& face) {
    return face.notice ? std::string(face.notice->bytes.begin(), face.notice->bytes.end()) : "";
}

// Runs work that must not block; a hang ends the test program.
template <typename F>
void within_seconds(int seconds, F work) {
    // The async policy forces a thread of its own, so the wait below can time out while the work
    // is stuck.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        // Returning is no way out here: the destructor of a future from std::async waits for the
        // work, which would hang again. _Exit skips the flushing of streams, so the failure
        // message is written out first.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // Rethrows here whatever exception the work ended with.
    done.get();
}

// The lowest score within the family wins, with 2 for a wrong weight and 1 for a wrong slant. No
// family at all means the family of face 0, still scored by style. An unknown name, the empty one
// included, goes to face 0 if it hints at a monospaced font and to face 2 otherwise, and the
// result counts as substituted.
TEST(FontResolution, BuiltinFacesAndFallbacks) {
    const FontRegistry registry;
    struct Case {
        std::optional<std::string_view> family;
        bool bold, italic;
        std::size_t position;
        bool substituted;
    };
    const Case cases[] = {
        {std::nullopt, false, false, 0, false},
        {std::nullopt, true, false, 0, true},  // no bold mono: 0 scores 2, 1 scores 3
        {std::nullopt, false, true, 1, false},
        {std::nullopt, true, true, 1, true},  // 0 scores 3, 1 scores 2
        {"latin modern roman", false, true, 4, false},
        {"latin modern roman", true, true, 5, false},
        {"LATIN MODERN ROMAN", true, false, 3, false},
        {"IBM Plex Mono", true, true, 9, false},
        {"Courier New", true, true, 0, true},  // fallbacks keep no style
        {"Liberation Mono", false, false, 0, true},
        {"Times", true, false, 2, true},
        {"\xC3\x9C"
         "bermono",
         false, false, 0, true},
        {"MONO", false, false, 0, true},
        {"cOuRiEr", false, true, 0, true},
        {"", false, false, 2, true},
        {"Latin Modern Mon", false, false, 2, true},  // whole names only; "mon" is not "mono"
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.family.value_or("(none)"));
        const ResolvedFace resolved = registry.resolve_font_face(c.family, c.bold, c.italic);
        // Pointers are compared, so the registry must hand out the very face it holds, not an
        // equal copy.
        EXPECT_EQ(resolved.face.get(), registry.face_at(c.position).get()) << what;
        EXPECT_EQ(resolved.substituted, c.substituted) << what;
    }
}

// Only ASCII letters are folded. The two umlauts differ in their second UTF-8 byte, 9C against BC,
// and so stay different names.
TEST(FontResolution, NonAsciiLettersMustMatchExactly) {
    EXPECT_TRUE(font_family_equal("Latin Modern Mono", "lATIN mODERN mONO"));
    // The literals are split because "b" and "e" are hex digits and would otherwise be read as
    // part of the escape before them.
    EXPECT_FALSE(
        font_family_equal("\xC3\x9C"
                          "ber",
                          "\xC3\xBC"
                          "ber"));  // Ü and ü
    EXPECT_FALSE(font_family_equal("Mono", "Mono "));
    EXPECT_TRUE(font_family_equal("", ""));
}

TEST(FontResolution, EarliestFaceWinsAmongEqualScores) {
    FontRegistry registry;
    // Two local faces of one family, both bold; a regular request scores
    // both 2, so the first registered wins.
    auto a =
        validate_font(std::make_shared<const Bytes>(test::font_named("Twin", true, false)), std::nullopt, kLabelLocal);
    auto b =
        validate_font(std::make_shared<const Bytes>(test::font_named("Twin", true, true)), std::nullopt, kLabelLocal);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(registry.add_local_face(std::move(*a)));
    ASSERT_TRUE(registry.add_local_face(std::move(*b)));
    const auto resolved = registry.resolve_font_face("twin", false, false);
    EXPECT_EQ(resolved.face.get(), registry.face_at(10).get());
    EXPECT_TRUE(resolved.substituted);
    // For an italic request the second face misses only the weight and scores 2, while the upright
    // bold one misses both and scores 3.
    EXPECT_EQ(registry.resolve_font_face("TWIN", false, true).face.get(), registry.face_at(11).get());
}

TEST(FontFamilies, NamesSortedByBytesAndLocalFacesOnly) {
    FontRegistry registry;
    EXPECT_EQ(registry.font_family_names(),
              (std::vector<std::string>{"IBM Plex Mono", "Latin Modern Mono", "Latin Modern Roman"}));
    EXPECT_TRUE(registry.font_family_faces("Latin Modern Roman").empty());

    TempDir dir;
    test::write_file(dir.file("adobe.ttf"), test::font_named("adobe"));
    test::write_file(dir.file("roman.otf"), test::font_named("Latin Modern Roman", false, true));
    test::write_file(dir.file("roman-bold.otf"), test::font_named("latin modern roman", true, false));
    EXPECT_EQ(registry.register_local_font(dir.file("adobe.ttf")), "adobe");
    // Italic Latin Modern Roman is already built in: success, nothing added.
    EXPECT_EQ(registry.register_local_font(dir.file("roman.otf")), "Latin Modern Roman");
    // The same family in another letter case is another family.
    EXPECT_EQ(registry.register_local_font(dir.file("roman-bold.otf")), "latin modern roman");
    // Ten built-in faces plus "adobe" and the lower-case roman; the italic roman added nothing.
    EXPECT_EQ(registry.size(), 12u);
    // Byte order puts capitals before small letters, so "adobe" follows "Latin Modern Roman".
    EXPECT_EQ(registry.font_family_names(),
              (std::vector<std::string>{"IBM Plex Mono", "Latin Modern Mono", "Latin Modern Roman", "adobe",
                                        "latin modern roman"}));
    // Lookup ignores ASCII case although registration does not, so this finds the lower-case
    // family. The built-in faces that match as well are left out.
    const auto locals = registry.font_family_faces("LATIN MODERN ROMAN");
    ASSERT_EQ(locals.size(), 1u);
    EXPECT_EQ(locals[0]->family, "latin modern roman");
    EXPECT_TRUE(locals[0]->bold);
}

// A full registry refuses a new face but still reports success for one it already has, so the
// search for duplicates has to come before the limit check.
TEST(FontRegistration, LimitOf256FacesAndDuplicatesWhenFull) {
    FontRegistry registry;
    const auto bytes = std::make_shared<const Bytes>(test::font_named("Filler"));
    // All fillers share one byte buffer and differ only in the family name given to validate_font:
    // "Filler 010" to "Filler 255", 246 faces on top of the ten built in.
    for (std::size_t i = registry.size(); i < kMaxRegisteredFaces; ++i) {
        auto face = validate_font(bytes, fmt::format("Filler {:03}", i), kLabelLocal);
        ASSERT_TRUE(face.has_value());
        face->notice = FontNotice{{}, "notice.txt"};
        ASSERT_TRUE(registry.add_local_face(std::move(*face)).has_value());
    }
    ASSERT_EQ(registry.size(), 256u);

    TempDir dir;
    test::write_file(dir.file("new.ttf"), test::font_named("Brand New"));
    auto refused = registry.register_local_font(dir.file("new.ttf"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), IoError::other("Font cartridge limit reached (256 faces)"));

    // These bytes differ from the filler's, since the name is now inside the font; the match is
    // made on family and style, not on content.
    test::write_file(dir.file("dup.ttf"), test::font_named("Filler 100"));
    EXPECT_EQ(registry.register_local_font(dir.file("dup.ttf")), "Filler 100");
    test::write_file(dir.file("mono.otf"), test::font_named("Latin Modern Mono"));
    EXPECT_EQ(registry.register_local_font(dir.file("mono.otf")), "Latin Modern Mono");
    EXPECT_EQ(registry.size(), 256u);
}

// The private sidecar is preferred to the licence, and without either the default notice is used.
// The label follows from that choice, and the suffix tells which source supplied the text.
TEST(FontRegistration, LabelAndNoticeFromSidecars) {
    TempDir dir;
    // The largest notice allowed; one byte more is refused in FailuresLeaveTheRegistryUnchanged.
    const std::string exact(kMaxNoticeBytes, 'n');
    struct Case {
        const char* what;
        std::optional<std::string> licence, privacy;
        std::string_view label;
        std::string_view suffix;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"no sidecar: the default notice", std::nullopt, std::nullopt, "Local font", "notice.txt",
         std::string(kDefaultFontNotice)},
        {"licence sidecar", "GPL-ish", std::nullopt, "Local font", "license.txt", "GPL-ish"},
        {"private sidecar wins", "licence", "mine", "Private local font \xC2\xB7 redistribution unverified",
         "private.txt", "mine"},
        {"notice of exactly 128 KiB", exact, std::nullopt, "Local font", "license.txt", exact},
        {"notice bytes need no encoding", std::string("\xFF\x00\xFE", 3), std::nullopt, "Local font", "license.txt",
         std::string("\xFF\x00\xFE", 3)},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new registry for each case, because every font has the same family and a second one
        // would be taken for a duplicate. The numbered stem keeps one case from finding the
        // sidecars of another.
        FontRegistry registry;
        const std::string stem = dir.file(fmt::format("face{}", n++));
        test::write_file(stem + ".ttf", test::font_named("Sidecar Test"));
        if (c.licence) write_text(stem + ".license.txt", *c.licence);
        if (c.privacy) write_text(stem + ".private.txt", *c.privacy);
        ASSERT_EQ(registry.register_local_font(stem + ".ttf"), "Sidecar Test") << c.what;
        const auto face = registry.face_at(10);
        ASSERT_TRUE(face && face->notice) << c.what;
        EXPECT_EQ(face->label, c.label) << c.what;
        EXPECT_EQ(face->notice->suffix, c.suffix) << c.what;
        EXPECT_EQ(notice_text(*face), c.notice) << c.what;
    }
}

// Zeros after the font data bring the file to the limit itself, which is still accepted. The
// stored bytes keep the padding, so their size is that of the file.
TEST(FontRegistration, AFontFileOfExactly16MiBIsRead) {
    TempDir dir;
    Bytes padded = test::font_named("Sixteen");
    padded.resize(kMaxFontBytes, 0);
    test::write_file(dir.file("sixteen.ttf"), padded);
    FontRegistry registry;
    EXPECT_EQ(registry.register_local_font(dir.file("sixteen.ttf")), "Sixteen");
    ASSERT_EQ(registry.size(), 11u);
    EXPECT_EQ(registry.face_at(10)->bytes->size(), kMaxFontBytes);
}

TEST(FontRegistration, FailuresLeaveTheRegistryUnchanged) {
    TempDir dir;
    test::write_file(dir.file("long.ttf"), test::font_named("Long Notice"));
    // The font itself is valid; a notice one byte too long fails the whole registration instead of
    // giving way to the default notice.
    write_text(dir.file("long.license.txt"), std::string(kMaxNoticeBytes + 1, 'n'));
    test::write_file(dir.file("junk.ttf"), Bytes(100, 'x'));
    // A sparse file above the limit: refused from its metadata, never read.
    {
        const std::string big = dir.file("big.ttf");
        test::write_file(big, {});
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxFontBytes + 1)), 0);
    }
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends.
    // Both have to be refused by file type, and the link has to be judged by its target.
    ASSERT_EQ(::mkfifo(dir.file("fifo.ttf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.ttf"));
    std::filesystem::create_directory(dir.file("folder.ttf"));

    struct Case {
        const char* name;
        IoError error;
    };
    const Case cases[] = {
        {"long.ttf", IoError::other("Font notice exceeds 128 KiB")},
        {"big.ttf", IoError::other("Font exceeds 16 MiB")},
        {"fifo.ttf", IoError::other("Font is not a regular file")},
        {"zero.ttf", IoError::other("Font is not a regular file")},
        {"folder.ttf", IoError::other("Font is not a regular file")},
        {"missing.ttf", IoError::from_errno(ENOENT)},
    };
    FontRegistry registry;
    for (const auto& c : cases) {
        // The ASSERT inside leaves only this lambda, so the loop goes on to the next case after a
        // failure.
        within_seconds(20, [&] {
            auto result = registry.register_local_font(dir.file(c.name));
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), c.error) << c.name;
        });
    }
    auto junk = registry.register_local_font(dir.file("junk.ttf"));
    ASSERT_FALSE(junk.has_value());
    // Only the kind of error is fixed here, not its text.
    EXPECT_EQ(junk.error().kind, IoErrorKind::Other);
    EXPECT_EQ(registry.size(), 10u);
}

// Of the five fonts in the cache folder only two get in: "Licensed", and "Linked", whose licence
// is a symbolic link to a real file. No licence, a dangling link and a folder in its place all
// count as unlicensed.
TEST(FontCartridgeScan, SidecarsExtensionsAndOrder) {
    TempDir cache, secret;
    // Cache folder: only fonts with a licence sidecar.
    test::write_file(cache.file("Licensed.ttf"), test::font_named("Licensed"));
    write_text(cache.file("Licensed.license.txt"), "licence");
    test::write_file(cache.file("Unlicensed.ttf"), test::font_named("Unlicensed"));
    test::write_file(cache.file("Linked.otf"), test::font_named("Linked"));
    write_text(cache.file("real-licence"), "linked licence");
    std::filesystem::create_symlink(cache.file("real-licence"), cache.file("Linked.license.txt"));
    test::write_file(cache.file("Dangling.ttf"), test::font_named("Dangling"));
    std::filesystem::create_symlink(cache.file("nowhere"), cache.file("Dangling.license.txt"));
    test::write_file(cache.file("FolderLicence.ttf"), test::font_named("FolderLicence"));
    std::filesystem::create_directory(cache.file("FolderLicence.license.txt"));

    // Private folder: sidecars optional, extensions exactly "ttf" or "otf",
    // one face registered twice under two names: the first by byte order wins.
    test::write_file(secret.file("Sans.TTF"), test::font_named("Upper"));
    test::write_file(secret.file("Sans.ttf"), test::font_named("Sans"));
    test::write_file(secret.file("Sans.woff"), test::font_named("Woff"));
    // A name that is only an extension, or has no dot, is not a font name.
    test::write_file(secret.file(".otf"), test::font_named("Hidden"));
    test::write_file(secret.file("otf"), test::font_named("Bare"));
    test::write_file(secret.file("b.otf"), test::font_named("Same"));
    write_text(secret.file("b.license.txt"), "lower b");
    // Needs a file system that tells letter case apart; otherwise this would overwrite "b.otf".
    test::write_file(secret.file("B.otf"), test::font_named("Same"));
    write_text(secret.file("B.license.txt"), "upper B");
    test::write_file(secret.file("a.b.otf"), test::font_named("Dotted"));
    ASSERT_EQ(::mkfifo(secret.file("x.ttf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", secret.file("z.ttf"));
    // A FIFO with its licence in the cache folder.
    ASSERT_EQ(::mkfifo(cache.file("x.ttf").c_str(), 0600), 0);
    // With a licence beside it the FIFO passes the sidecar rule, so only its file type can keep it
    // out.
    write_text(cache.file("x.license.txt"), "fifo");

    FontRegistry registry;
    // The cache folder goes first, which fixes the positions checked below: 10 and 11 from it, 12
    // to 14 from the private folder.
    within_seconds(30, [&] {
        registry.scan_font_dir(cache.path(), true);
        registry.scan_font_dir(secret.path(), false);
    });
    std::vector<std::string> families;
    for (std::size_t i = 10; i < registry.size(); ++i) families.push_back(registry.face_at(i)->family);
    // Cache folder in file-name order, then the private folder.
    EXPECT_EQ(families, (std::vector<std::string>{"Licensed", "Linked", "Same", "Sans", "Dotted"}));
    EXPECT_EQ(notice_text(*registry.face_at(11)), "linked licence");
    EXPECT_EQ(notice_text(*registry.face_at(12)), "upper B");  // "B.otf" sorts before "a.b.otf" and "b.otf"
    EXPECT_EQ(registry.face_at(13)->notice->suffix, "notice.txt");
}

// The scan returns nothing, so an unchanged count is what shows that a missing folder, a plain
// file and an empty path were passed over. The listing itself reports the failure as nullopt.
TEST(FontCartridgeScan, UnlistableFoldersAreSilent) {
    TempDir dir;
    test::write_file(dir.file("plain"), {});
    FontRegistry registry;
    registry.scan_font_dir(dir.file("missing"), false);
    registry.scan_font_dir(dir.file("plain"), false);
    registry.scan_font_dir("", true);
    EXPECT_EQ(registry.size(), 10u);
    EXPECT_EQ(list_font_dir(dir.file("plain")), std::nullopt);
    EXPECT_EQ(list_font_dir(dir.file("missing")), std::nullopt);
}

TEST(FontCartridgeScan, ListingReadsAtMost2048EntriesSortedByBytes) {
    TempDir dir;
    // Files are created from the highest number down, so creation order is the reverse of the
    // expected one. Which 52 of the 2100 are left out is not checked, only the count and the
    // order.
    for (int i = 0; i < 2100; ++i) test::write_file(dir.file(fmt::format("f{:04}", 2099 - i)), {});
    const auto listed = list_font_dir(dir.path());
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), kMaxFontDirEntries);
    EXPECT_TRUE(std::is_sorted(listed->begin(), listed->end(), [](const auto& a, const auto& b) {
        return a.filename().native() < b.filename().native();
    }));
    EXPECT_EQ(listed->front().parent_path(), std::filesystem::path(dir.path()));

    TempDir small;
    for (const char* name : {"b", "B", "\xC3\xA9", "a", "_", "A.ttf"}) test::write_file(small.file(name), {});
    std::vector<std::string> names;
    const auto small_listing = list_font_dir(small.path());
    ASSERT_TRUE(small_listing.has_value());
    for (const auto& path : *small_listing) names.push_back(path.filename().native());
    // Bytes compare as unsigned: "A" is 41, "_" 5F, "a" 61, and the accented letter, starting with
    // C3, comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"A.ttf", "B", "_", "a", "b", "\xC3\xA9"}));
}

// A font name needs something before its last dot, if only another dot as in "..ttf", and the
// extension in small letters. A sidecar replaces only that last extension, so "a.b.otf" keeps
// "a.b".
TEST(FontCartridgeScan, ExtensionsAndSidecarNames) {
    struct Case {
        const char* name;
        bool font;
    };
    const Case cases[] = {{"Sans.ttf", true},   {"Sans.otf", true},  {"a.b.ttf", true},   {"..ttf", true},
                          {"Sans.TTF", false},  {"Sans.Otf", false}, {".ttf", false},     {"ttf", false},
                          {"Sans.ttf.", false}, {"Sans.ttc", false}, {"Sans.ttfx", false}};
    for (const auto& c : cases) EXPECT_EQ(is_font_cartridge_name(c.name), c.font) << c.name;
    EXPECT_EQ(font_sidecar_path("/f/Sans.ttf", "license.txt"), std::filesystem::path("/f/Sans.license.txt"));
    EXPECT_EQ(font_sidecar_path("/f/a.b.otf", "private.txt"), std::filesystem::path("/f/a.b.private.txt"));
}

// A variable that is set but empty still wins and is used as it is: an empty XDG_CACHE_HOME gives
// the relative "ru51/fonts" and does not fall through to HOME. Only an unset HOME brings in ".".
TEST(FontCacheDir, FirstSetVariableWins) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::string expected;
    };
    const Case cases[] = {
        {{{"RU51_FONT_DIR", "/fonts"}, {"XDG_CACHE_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/fonts"},
        {{{"RU51_FONT_DIR", ""}, {"XDG_CACHE_HOME", "/xdg"}}, ""},
        {{{"XDG_CACHE_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/ru51/fonts"},
        {{{"XDG_CACHE_HOME", ""}, {"HOME", "/home/u"}}, "ru51/fonts"},
        {{{"HOME", "/home/u"}}, "/home/u/.cache/ru51/fonts"},
        {{{"HOME", ""}}, ".cache/ru51/fonts"},
        {{}, "./.cache/ru51/fonts"},
    };
    for (const auto& c : cases) {
        // Stands in for the environment, so the real variables play no part; nullopt means unset,
        // which differs from an empty value.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(font_cache_dir(lookup).native(), c.expected);
    }
}

TEST(FontCartridges, StartUpScanFillsTheProcessRegistry) {
    TempDir cache, secret;
    test::write_file(cache.file("Cached.ttf"), test::font_named("Start Cached"));
    write_text(cache.file("Cached.license.txt"), "ok");
    test::write_file(cache.file("NoLicence.ttf"), test::font_named("Start Unlicensed"));
    test::write_file(secret.file("NoLicence.ttf"), test::font_named("Start Private"));
    ::setenv("RU51_FONT_DIR", cache.path().c_str(), 1);
    ::setenv("RU51_PRIVATE_FONT_DIR", secret.path().c_str(), 1);
    // Both variables must be set before this call, and they are removed right after it so that
    // later tests do not see them.
    load_font_cartridges();
    ::unsetenv("RU51_FONT_DIR");
    ::unsetenv("RU51_PRIVATE_FONT_DIR");
    const auto names = font_family_names();
    // Looks for single names instead of comparing the whole list, as the shared registry may hold
    // faces from elsewhere. The two "NoLicence.ttf" files differ in their folder, and only the
    // private one is let in.
    EXPECT_NE(std::find(names.begin(), names.end(), "Start Cached"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Start Private"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Start Unlicensed"), names.end());
    ASSERT_EQ(font_family_faces("start private").size(), 1u);
    EXPECT_EQ(font_family_faces("start private")[0]->notice->suffix, "notice.txt");
    // Scanned faces come after the built-in ones, so a request without a family still gets face 0.
    EXPECT_EQ(resolve_font_face(std::nullopt, false, false).face.get(), builtin_font_faces()[0].get());
}

}  // namespace
}  // namespace vt
