// The font cache lualatex keeps between runs: where it goes, that it is
// made private, and the folders it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "export/process/tex_font_cache.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The returned lookup holds its own copy of the map, so it stays valid after the argument is gone.
// A name missing from the map gives nullopt, while one set to "" gives an empty string; the cases
// below need that difference.
EnvLookup lookup_in(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SharedTexCache, TheUsersCacheFolderMadePrivate) {
    test::TempDir root;
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        // nullopt when no folder may be returned
        std::optional<std::string> folder;  // relative to root
    };
    const std::string r = root.path();
    for (const Case& c : {
             Case{
                 "XDG_CACHE_HOME first", {{"XDG_CACHE_HOME", r + "/xdg"}, {"HOME", r + "/home"}}, "xdg/ru51/texmf-var"},
             Case{"else HOME/.cache", {{"HOME", r + "/home"}}, "home/.cache/ru51/texmf-var"},
             Case{"an empty XDG_CACHE_HOME is passed over",
                  {{"XDG_CACHE_HOME", ""}, {"HOME", r + "/home"}},
                  "home/.cache/ru51/texmf-var"},
             Case{"neither", {}, std::nullopt},
             Case{"a file in the way", {{"XDG_CACHE_HOME", r + "/file"}}, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        // Blocks the last case: "file" is a regular file, so no ru51 folder can be made beneath
        // it.
        test::write_file(root.file("file"), test::ascii("x"));
        const auto folder = shared_tex_cache(lookup_in(c.env));
        if (!c.folder) {
            // The message is evaluated only when the check fails, and then folder holds a value to
            // dereference.
            EXPECT_FALSE(folder.has_value()) << folder->native();
            continue;
        }
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(folder->native(), root.file(*c.folder));
        // lstat does not follow a link, so the mode read is that of the entry itself. The mask
        // drops the file type bits: 040700 becomes 0700.
        struct stat info {};
        ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Asked again, the same folder.
        EXPECT_EQ(shared_tex_cache(lookup_in(c.env)), folder);
    }
}

TEST(SharedTexCache, AFolderOthersCouldChangeIsRefused) {
    test::TempDir root;
    const fs::path parent = fs::path(root.path()) / "ru51";
    fs::create_directories(parent);
    struct Case {
        const char* name;
        void (*make)(const fs::path& folder);
    };
    for (const Case& c : {
             Case{"writable by others",
                  [](const fs::path& folder) {
                      // The umask trims the mode of a new folder (022 turns 0777 into 0755), so
                      // chmod has to set the write bits afterwards.
                      fs::create_directory(folder);
                      ::chmod(folder.c_str(), 0777);
                  }},
             Case{"writable by the group",
                  [](const fs::path& folder) {
                      fs::create_directory(folder);
                      ::chmod(folder.c_str(), 0770);
                  }},
             Case{"a link to a folder",
                  [](const fs::path& folder) {
                      fs::create_directory(folder.parent_path() / "elsewhere");
                      fs::create_directory_symlink(folder.parent_path() / "elsewhere", folder);
                  }},
         }) {
        SCOPED_TRACE(c.name);
        const fs::path folder = parent / "texmf-var";
        // Each case starts from an empty parent; a texmf-var left by the case before would make
        // creating the link throw.
        fs::remove_all(parent);
        fs::create_directories(parent);
        c.make(folder);
        // With root as XDG_CACHE_HOME, the folder looked up is root/ru51/texmf-var, the one just
        // made.
        EXPECT_FALSE(shared_tex_cache(lookup_in({{"XDG_CACHE_HOME", root.path()}})).has_value());
    }
}

}  // namespace
}  // namespace vt
