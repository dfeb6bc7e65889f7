// Inputs and outputs that a script may hand the program: devices, FIFOs,
// folders and links where files were expected, standard error closed or
// full, a file size limit that stops a write, names at the length limit or
// holding control characters, and documents whose packets hold more than
// their boxes show. Nothing may hang, abort or damage: each row gives the
// exit status, the one line on standard error and what is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/wp5/file/blank_file.hpp"
#include "export/latex/export_assets.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

using test::ErrorStream;

// What a folder entry is, and its bytes or link target.
struct Entry {
    char type;  // 'f' file, 'd' folder, 'l' link, 'p' FIFO, 'c' device
    std::string content;
    friend bool operator==(const Entry&, const Entry&) = default;
};
using Listing = std::map<std::string, Entry>;

Listing list_folder(const std::string& folder) {
    Listing listing;
    for (const auto& item : fs::directory_iterator(folder)) {
        const fs::path& path = item.path();
        const fs::file_status status = fs::symlink_status(path);
        Entry entry{'?', ""};
        if (fs::is_symlink(status)) {
            entry = {'l', fs::read_symlink(path).string()};
        } else if (fs::is_regular_file(status)) {
            const Bytes bytes = test::read_file(path.string());
            entry = {'f', std::string(bytes.begin(), bytes.end())};
        } else if (fs::is_directory(status)) {
            entry = {'d', ""};
        } else if (fs::is_fifo(status)) {
            entry = {'p', ""};
        } else if (fs::is_character_file(status)) {
            entry = {'c', ""};
        }
        listing[path.filename().string()] = entry;
    }
    return listing;
}

std::string data_bytes(const std::string& name) {
    const Bytes bytes = test::read_file(test::data_path(name));
    return std::string(bytes.begin(), bytes.end());
}

// The name under which an export writes the picture of this document.
std::string picture_asset_name(const std::string& document) {
    auto opened = open_document(test::data_path(document));
    EXPECT_TRUE(opened) << opened.error().message();
    if (!opened) return "";
    return "vt-image-" + collect_export_graphics(opened->document).at(0).key_digits() + ".png";
}

// The same folder for every row: a document, files with pictures, and
// things that are not files under the names a script might pass.
void lay_out(const std::string& dir, const std::string& asset_name) {
    const ByteView blank = blank_ru51_bytes();
    test::write_file(dir + "/doc.wp", Bytes(blank.begin(), blank.end()));
    test::write_file(dir + "/taken.wp", Bytes{'m', 'i', 'n', 'e'});
    for (const char* name : {"pictures_png_shown.wp", "pictures_png_not_shown.wp", "pictures_unreadable_originals.wp",
                             "pictures_stale_original.wp"}) {
        test::write_file(dir + "/" + name, test::read_file(test::data_path(std::string("cli/") + name)));
    }
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // A device node of its own, and links to the machine's: a mistake here
    // replaces a name in this folder, never the device itself.
    ASSERT_EQ(::mknod((dir + "/null-node").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink("/dev/null", dir + "/null-link");
    fs::create_symlink("/dev/zero", dir + "/zero-link");
    fs::create_directory(dir + "/folder");
    // The picture asset of pictures_png_shown.wp, taken by an endless device.
    fs::create_symlink("/dev/zero", dir + "/assets/" + asset_name);
}

struct Row {
    std::string title;
    std::vector<std::string> args;
    int status;
    std::string err;  // all of standard error, when it is captured
    std::string out;  // all of standard output
    // New entries after the run, by name: a copy of a laid-out file, or
    // any file when empty. Everything laid out stays as it was.
    std::map<std::string, std::string> created = {};
    ErrorStream error_stream = ErrorStream::Captured;
    unsigned long file_size_limit = 0;
    bool killed_by_limit = false;
};

std::string failure(const std::string& text) { return "velloc-tessaron: " + text + "\n"; }

const std::string kExists = "file changed on disk or destination already exists; save under a new name";
const std::string kCaveat =
    "export warning: Modern font metrics and pagination are not a WP printer-driver facsimile.\n";

TEST(HostilePaths, NothingHangsAbortsOrDamages) {
    const std::string asset = picture_asset_name("cli/pictures_png_shown.wp");
    const std::string long_name = std::string(240, 'n') + ".wp";
    const std::string longest_name = std::string(255, 'x');
    const std::string odd_name = "e\x1b[31m\a\xc2\x9b.tex";
    const std::string odd_shown = "e\u241b[31m\u2407\ufffd.tex";

    const std::vector<Row> rows = {
        // Inputs that are not files: refused by name, nothing read.
        {"inspect an endless device", {"inspect", "/dev/zero"}, 1, failure("/dev/zero: not a regular file"), ""},
        {"verify an endless device",
         {"verify-roundtrip", "/dev/zero"},
         1,
         failure("/dev/zero: not a regular file"),
         ""},
        {"export an endless device",
         {"export-latex", "/dev/zero", "x.tex"},
         1,
         failure("/dev/zero: not a regular file"),
         ""},
        {"inspect a FIFO", {"inspect", "fifo"}, 1, failure("fifo: not a regular file"), ""},
        {"verify a FIFO", {"verify-roundtrip", "fifo"}, 1, failure("fifo: not a regular file"), ""},
        {"save-copy of a FIFO", {"save-copy", "fifo", "out.wp"}, 1, failure("fifo: not a regular file"), ""},
        {"export a FIFO", {"export-latex", "fifo", "out.tex"}, 1, failure("fifo: not a regular file"), ""},
        {"theme from a FIFO", {"edit", "--theme", "fifo"}, 1, failure("fifo: not a regular file"), ""},

        // Outputs that are not files: refused by name before the document is
        // read, never replaced.
        {"export onto a FIFO",
         {"export-latex", "doc.wp", "fifo"},
         1,
         failure("fifo: not a regular file"),
         ""},
        {"export onto a device node",
         {"export-latex", "doc.wp", "null-node"},
         1,
         failure("null-node: not a regular file"),
         ""},
        {"export onto a link to a device",
         {"export-latex", "doc.wp", "null-link"},
         1,
         failure("null-link: not a regular file"),
         ""},
        {"export onto a folder",
         {"export-latex", "doc.wp", "folder"},
         1,
         failure("folder: not a regular file"),
         ""},
        {"save-copy onto a link to an endless device",
         {"save-copy", "doc.wp", "zero-link"},
         1,
         failure("zero-link: not a regular file"),
         ""},
        {"save-copy onto a FIFO", {"save-copy", "doc.wp", "fifo"}, 1, failure("fifo: not a regular file"), ""},
        {"save-copy onto a file", {"save-copy", "doc.wp", "taken.wp"}, 1, failure("taken.wp: " + kExists), ""},
        {"new onto a FIFO", {"new", "fifo"}, 1, failure("fifo: File exists (os error 17)"), ""},
        {"create-demo onto a link's name",
         {"create-demo", "zero-link"},
         1,
         failure("zero-link: File exists (os error 17)"),
         ""},
        // An asset name taken by a link to an endless device is a collision,
        // found without reading it; the .tex is not written.
        {"export with an asset name taken by a device",
         {"export-latex", "pictures_png_shown.wp", "assets/out.tex"},
         1,
         kCaveat + failure("Export asset name collision; choose a fresh export directory"),
         ""},

        // Standard error closed or full: the exit status tells the outcome.
        {"failure with standard error closed", {"inspect", "missing.wp"}, 1, "", "", {}, ErrorStream::Closed},
        {"failure with standard error full", {"inspect", "missing.wp"}, 1, "", "", {}, ErrorStream::Full},
        {"export with standard error closed",
         {"export-latex", "doc.wp", "out.tex"},
         0,
         "",
         "wrote out.tex\n",
         {{"out.tex", ""}},
         ErrorStream::Closed},
        {"Markdown note into a full standard error",
         {"save-copy", "doc.wp", "out.md"},
         0,
         "",
         "saved out.md\n",
         {{"out.md", ""}},
         ErrorStream::Full},

        // A write stopped by the file size limit, or the process killed by
        // it: no file under the name, so the next try is free.
        {"new stopped by the size limit",
         {"new", "fresh.wp"},
         1,
         failure("fresh.wp: File too large (os error 27)"),
         "",
         {},
         ErrorStream::Captured,
         10},
        {"create-demo stopped by the size limit",
         {"create-demo", "fresh.wp"},
         1,
         failure("fresh.wp: File too large (os error 27)"),
         "",
         {},
         ErrorStream::Captured,
         10},
        {"new killed by the size limit", {"new", "fresh.wp"}, -1, "", "", {}, ErrorStream::Captured, 10, true},

        // Names at the length limit save and export.
        {"save-copy to a 243-byte name",
         {"save-copy", "doc.wp", long_name},
         0,
         "",
         "saved " + long_name + "\n",
         {{long_name, "doc.wp"}}},
        {"export to a 255-byte name",
         {"export-latex", "doc.wp", longest_name},
         0,
         kCaveat,
         "wrote " + longest_name + "\n",
         {{longest_name, ""}}},
        {"new with a 255-byte name",
         {"new", longest_name},
         0,
         "",
         "created " + longest_name + "\n",
         {{longest_name, "doc.wp"}}},

        // Control characters of names and arguments never reach the terminal.
        {"export to a name with ESC, BEL and CSI",
         {"export-latex", "doc.wp", odd_name},
         0,
         kCaveat,
         "wrote " + odd_shown + "\n",
         {{odd_name, ""}}},
        {"verify a missing name with control characters",
         {"verify-roundtrip", odd_name},
         1,
         failure(odd_shown + ": No such file or directory (os error 2)"),
         ""},
        {"latex-wp of ESC and BEL", {"latex-wp", "\x1b[31mx\a"}, 0, "", "  [ 3 1 m x  \n"},

        // Packets beyond the boxes: an unchanged file saves byte for byte.
        {"save-copy of a picture no box shows",
         {"save-copy", "pictures_png_not_shown.wp", "copy.wp"},
         0,
         "",
         "saved copy.wp\n",
         {{"copy.wp", "pictures_png_not_shown.wp"}}},
        {"save-copy of an unreadable original-image packet",
         {"save-copy", "pictures_unreadable_originals.wp", "copy.wp"},
         0,
         "",
         "saved copy.wp\n",
         {{"copy.wp", "pictures_unreadable_originals.wp"}}},
        {"save-copy of a stale original",
         {"save-copy", "pictures_stale_original.wp", "copy.wp"},
         0,
         "",
         "saved copy.wp\n",
         {{"copy.wp", "pictures_stale_original.wp"}}},
        {"verify a picture no box shows",
         {"verify-roundtrip", "pictures_png_not_shown.wp"},
         0,
         "",
         "byte-identical full no-op round trip: " + std::to_string(data_bytes("cli/pictures_png_not_shown.wp").size()) +
             " bytes\n"},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        test::TempDir dir;
        fs::create_directory(dir.file("assets"));
        lay_out(dir.path(), asset);
        const Listing before = list_folder(dir.path());

        test::RunOptions options;
        options.working_directory = dir.path();
        options.error_stream = row.error_stream;
        options.file_size_limit = row.file_size_limit;
        options.ignore_file_size_signal = !row.killed_by_limit;
        options.timeout_seconds = 30;
        const test::RunResult result = test::run_program(row.args, options);

        EXPECT_EQ(result.exit_status, row.status);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.out, row.out);

        Listing after = list_folder(dir.path());
        EXPECT_EQ(list_folder(dir.file("assets")).size(), 1u);
        for (const auto& [name, copy_of] : row.created) {
            auto found = after.find(name);
            ASSERT_NE(found, after.end()) << name;
            EXPECT_EQ(found->second.type, 'f') << name;
            // No message went into a file in place of standard error.
            EXPECT_EQ(found->second.content.find("export warning"), std::string::npos) << name;
            if (!copy_of.empty()) {
                EXPECT_TRUE(found->second.content == before.at(copy_of).content) << name << " differs from " << copy_of;
            }
            after.erase(found);
        }
        if (row.killed_by_limit) {
            // Only the hidden temporary of the killed write may be left.
            std::erase_if(after, [](const auto& item) { return item.first.starts_with(".fresh.wp.ru51-tmp-"); });
        }
        EXPECT_TRUE(after == before) << "the folder changed";
    }
}

}  // namespace
}  // namespace vt
