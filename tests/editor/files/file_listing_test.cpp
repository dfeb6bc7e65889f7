// The List Files listing: the folder listed first, the parent, and the
// order of the entries.
#include "editor/files/file_listing.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Checks folder listings against real folders, along with the name order, the folder a listing
// starts in and the name shown for a document. A listing puts the parent first when there is one,
// then folders, then files, each group sorted without regard to letter case. The parent is worked
// out from the path as written, so relative paths, the empty path and roundabout spellings of the
// root each have their own checks. The tests also read the machine's root and current folder, so
// what those hold is compared between listings and not spelled out.
TEST(FileListing, FoldersFirstThenNamesWithoutLetterCase) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("b"));
    std::filesystem::create_directory(dir.file("A"));
    write_file(dir.file("c"), {});
    write_file(dir.file("B"), {});
    write_file(dir.file("ab"), {});
    // A link to a folder counts as a folder.
    std::filesystem::create_directory_symlink(dir.file("b"), dir.file("link"));
    auto listing = list_directory(dir.path());
    ASSERT_TRUE(listing);
    std::vector<std::string> names;
    for (const auto& entry : listing->entries) names.push_back(entry.filename().string());
    EXPECT_EQ(listing->entries.front(), std::filesystem::path(dir.path()).parent_path());
    EXPECT_EQ(names, (std::vector<std::string>{std::filesystem::path(dir.path()).parent_path().filename().string(), "A",
                                               "b", "link", "ab", "B", "c"}));
}

TEST(FileListing, ParentsAndStartFolders) {
    struct Case {
        const char* name;
        std::filesystem::path folder;
        std::optional<std::filesystem::path> parent;
    };
    // The empty path stands for the current folder, so its parent is "..", and going up from ".."
    // adds another ".." since there is no name to take off.
    const std::vector<Case> cases{
        {"the root has none", "/", std::nullopt},
        {"an absolute folder", "/tmp", std::filesystem::path("/")},
        {"the current folder", "", std::filesystem::path("..")},
        {"a folder named by its parent", "..", std::filesystem::path("../..")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto listing = list_directory(c.folder);
        ASSERT_TRUE(listing);
        if (c.parent) {
            ASSERT_FALSE(listing->entries.empty());
            EXPECT_EQ(listing->entries.front(), *c.parent);
        } else {
            // What the root holds differs between machines, so this checks just that no entry is
            // the empty path, the form a parent can take for a relative folder.
            for (const auto& entry : listing->entries) EXPECT_NE(entry, std::filesystem::path());
        }
    }
    // A relative folder of one component has the empty path as its parent.
    TempDir dir;
    std::filesystem::create_directory(dir.file("docs"));
    const auto home = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back before the ASSERT below,
    // which returns from the test on failure and would leave later tests running in the wrong
    // folder.
    std::filesystem::current_path(dir.path());
    auto relative = list_directory("docs");
    std::filesystem::current_path(home);
    ASSERT_TRUE(relative);
    // The new folder is empty, so the parent is the sole entry.
    EXPECT_EQ(relative->entries, std::vector<std::filesystem::path>{std::filesystem::path()});

    // The root has no parent however its path is written; the listing keeps
    // the path as given.
    auto names = [](const FolderListing& listing) {
        // Compares file names alone, as the full paths of the entries can differ with the way the
        // folder was written.
        std::vector<std::string> found;
        for (const auto& entry : listing.entries) found.push_back(entry.filename().string());
        return found;
    };
    auto root = list_directory("/");
    ASSERT_TRUE(root);
    // As many ".." as the current folder is deep.
    std::filesystem::path up;
    // From a current folder of /a/b this builds "../..", which leads to the root.
    for (const auto& part : std::filesystem::current_path().relative_path()) {
        if (!part.empty()) up /= "..";
    }
    for (const std::filesystem::path& written : {std::filesystem::path("/tmp/.."), std::filesystem::path("/.."), up}) {
        SCOPED_TRACE(written.string());
        auto listing = list_directory(written);
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->folder, written);
        EXPECT_EQ(names(*listing), names(*root));
    }
    // One step short of it, the parent is still there.
    auto below = list_directory(up.parent_path());
    // With "../.." as the way to the root, this lists "..", whose parent is "../.." again.
    ASSERT_TRUE(below);
    ASSERT_FALSE(below->entries.empty());
    EXPECT_EQ(below->entries.front(), up);

    EXPECT_EQ(start_directory(std::filesystem::path("/home/u/a.wp")), std::filesystem::path("/home/u"));
    // A bare file name has an empty parent path, so the current folder is used, just as for a
    // document without a path.
    EXPECT_EQ(start_directory(std::filesystem::path("a.wp")), std::filesystem::current_path());
    EXPECT_EQ(start_directory(std::nullopt), std::filesystem::current_path());
    // A folder that can't be read is an error, not an empty listing.
    EXPECT_FALSE(list_directory(dir.file("missing")));
}

TEST(FileListing, NameOrder) {
    EXPECT_TRUE(file_name_order("", "a"));
    EXPECT_FALSE(file_name_order("a", ""));
    EXPECT_TRUE(file_name_order("ab", "abc"));
    EXPECT_TRUE(file_name_order("B", "c"));
    // Names differing just in letter case come before each other in neither direction, so a sort
    // treats them as equal; answering true both ways would break the strict order std::sort
    // requires.
    EXPECT_FALSE(file_name_order("a", "A"));
    EXPECT_FALSE(file_name_order("A", "a"));
    EXPECT_EQ(document_display_name(std::nullopt), "UNTITLED.WP");
    // The byte 0xFF is never valid in UTF-8, so the shown name has U+FFFD in its place.
    EXPECT_EQ(document_display_name(std::filesystem::path("bad\xff.wp")), "bad\uFFFD.wp");
}

}  // namespace
}  // namespace vt::test
