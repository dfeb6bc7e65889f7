// `check-theme FILE` through the program: each row puts one thing in a
// fresh folder and checks the exit status and both output streams.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace vt {
namespace {

// A full set of colour roles without a name, so a row puts its own name line in front. The final
// line feed matters to the row that appends padding: that must start on a line of its own.
const std::string kRoles =
    "canvas = #010203\ntext = #ffffff\nstatus_background = #000000\nstatus_text = #ffffff\n"
    "menu_background = #000000\nmenu_text = #ffffff\nreveal_background = #000000\n"
    "reveal_text = #ffffff\nselection_background = #ffffff\nselection_text = #000000\n"
    "equation_background = #000000\nequation_text = #ffffff\nwarning = #ffff00\n";

// Puts a CR before every LF; text that already has CR LF would end up with CR CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// An empty err marks a row that must succeed; the expected exit status is derived from it, so a
// failing row must fill it in.
struct Case {
    std::string name;
    std::string path;     // the argument, relative to the folder
    char kind;            // what is made there: 'f' a file, 'd' a folder, 'p' a FIFO, '-' nothing
    std::string content;  // of the file
    std::string out;      // on success
    std::string err;      // the message behind "velloc-tessaron: " on failure
};

TEST(CheckTheme, ThroughTheProgram) {
    const Case cases[] = {
        {"valid, declared name", "my.theme", 'f', "# mine\nname = \"Mine\"\n" + kRoles, "valid theme: Mine\n", ""},
        {"CR LF endings", "crlf.theme", 'f', crlf("name = crlf\n" + kRoles), "valid theme: crlf\n", ""},
        {"ESC in the name", "esc.theme", 'f', "name = x\x1b[2Jy\xc2\x9b\n" + kRoles,
         "valid theme: x\xe2\x90\x9b[2Jy\xef\xbf\xbd\n", ""},
        {"a preset's name is a file name too", "amber", 'f', "name = my amber\n" + kRoles, "valid theme: my amber\n",
         ""},
        {"a preset's name with no such file", "amber", '-', "", "", "amber: No such file or directory (os error 2)"},
        {"no name", "noname.theme", 'f', kRoles, "", "theme has no name"},
        {"empty file", "empty.theme", 'f', "", "", "theme has no name"},
        {"a missing role", "role.theme", 'f', "name = r\ncanvas = #000000\n", "",
         "theme is missing color role \"text\""},
        {"syntax, with its line", "syntax.theme", 'f', "# c\n\ncanvas\n", "", "invalid theme syntax on line 3"},
        {"a bad colour", "color.theme", 'f', "name = c\ncanvas = #00000g\n", "",
         "invalid RGB color \"#00000g\" on line 2"},
        {"not UTF-8", "latin1.theme", 'f', "name = caf\xe9\n" + kRoles, "",
         "latin1.theme: stream did not contain valid UTF-8"},
        {"over 1 MiB", "big.theme", 'f', "name = big\n" + kRoles + std::string(1 << 20, '#'), "",
         "big.theme: theme file exceeds the 1 MiB limit"},
        {"a folder", "folder.theme", 'd', "", "", "folder.theme: Is a directory (os error 21)"},
        {"a FIFO does not block", "fifo.theme", 'p', "", "", "fifo.theme: not a regular file"},
        {"control characters in the path", "a\x1b]0;b", '-', "", "",
         "a\xe2\x90\x9b]0;b: No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps the two "amber" rows apart: the second needs that file
        // to be absent.
        test::TempDir dir;
        const std::string path = dir.file(c.path);
        if (c.kind == 'f') test::write_file(path, Bytes(c.content.begin(), c.content.end()));
        if (c.kind == 'd') std::filesystem::create_directory(path);
        // Nothing opens this FIFO for writing, so a plain blocking open in the program would wait
        // forever and hang the test.
        if (c.kind == 'p') {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        // The program runs inside the folder and gets the relative path, so messages begin with
        // the bare name, as in "amber: ...", and not with the temporary folder's path.
        const auto r = test::run_program({"check-theme", c.path}, {}, dir.path());
        EXPECT_EQ(r.exit_status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(r.out, c.out);
        // Both streams are compared whole, so a failing row also proves that nothing reached
        // standard output, and a passing one that standard error stayed empty.
        EXPECT_EQ(r.err, c.err.empty() ? "" : "velloc-tessaron: " + c.err + "\n");
    }
}

}  // namespace
}  // namespace vt
