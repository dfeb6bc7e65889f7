// The print-preview pipeline with stub lualatex, pdfinfo and pdftoppm: the
// exact command lines, hand-made PPM files, every failure text, and what is
// left in a private temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "document/files/file_tree.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/print_preview/generate_preview.hpp"
#include "export/print_preview/render_preview_page.hpp"
#include "export/print_preview/run_pdfinfo.hpp"
#include "export/process/work_folder.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

// A shell command that writes these bytes (given as printf escapes) to
// the pdftoppm output root's ".ppm" file.
std::string write_ppm(const std::string& printf_text) { return "printf '" + printf_text + "' > \"${11}.ppm\""; }

// One text answers both questions put to pdfinfo, the page count and the size of a page. The file
// size line is a decoy that also holds "size:".
constexpr const char* kLetterInfo =
    "printf 'Pages: 2\\nFile size: 999 bytes\\nPage    1 size: 612 x 792 pts (letter)\\n'";

// Stub programs come first on PATH and write down how they were called. The order of the members
// matters: search_path is made from stubs, and members are destroyed in reverse, so PATH is put
// back before the stub folder goes.
class Preview : public ::testing::Test {
  protected:
    // A snapshot of a hand-made folder holding document.pdf.
    SharedPreviewSnapshot snapshot(std::uint32_t pages = 2) {
        // The path is the same for each call within a test. A snapshot removes its folder when its
        // last holder lets go, so two snapshots made here must not be alive at once.
        const std::string folder = records.file("preview");
        fs::create_directory(folder);
        test::write_file(folder + "/document.pdf", {'%', 'P', 'D', 'F'});
        return std::make_shared<PreviewSnapshot>(folder, pages);
    }
    // pdfinfo and pdftoppm that record their arguments and LC_ALL, then run
    // the given commands.
    void pdfinfo(const std::string& body) {
        // The brackets show where each argument begins and ends, and ${LC_ALL-unset} tells a
        // missing variable from an empty one. Recording comes before the body, so a stub that then
        // fails still leaves its line. Lines are appended, so a second run would show as a second
        // line.
        stubs.add("pdfinfo", "{ printf '[%s]' \"$@\"; echo \" LC_ALL=${LC_ALL-unset}\"; } >> '" +
                                 records.file("pdfinfo") + "'\n" + body);
    }
    // The body can name the output root as ${11}, because ten arguments come before it: -f 1 -l 1
    // -singlefile, the two scale options with their values, and the PDF. A change to that command
    // line must be followed in write_ppm.
    void pdftoppm(const std::string& body) {
        stubs.add("pdftoppm", "{ printf '[%s]' \"$@\"; echo \" LC_ALL=${LC_ALL-unset}\"; } >> '" +
                                  records.file("pdftoppm") + "'\n" + body);
    }
    // A program that has not run has no record file and gives an empty string, which is how a test
    // shows that nothing was started.
    std::string recorded(const std::string& program) const {
        const std::string path = records.file(program);
        return fs::exists(path) ? test::read_text(path) : std::string();
    }

    test::TempDir records;
    test::StubPrograms stubs;
    test::ScopedEnv search_path = stubs.put_first_on_path();
    // Removed from the environment, so that "unset" in a record does not depend on the machine
    // running the tests.
    test::ScopedEnv locale{"LC_ALL", std::nullopt};
};

TEST_F(Preview, RendersAPageWithTheExactCommandLines) {
    pdfinfo(kLetterInfo);
    // A comment after P6 and CR LF after 255: 2 × 1 pixels.
    pdftoppm(write_ppm("P6\\n# pdftoppm\\n2 1\\n255\\r\\n\\377\\000\\000\\000\\000\\377"));
    const SharedPreviewSnapshot shot = snapshot();
    auto page = render_preview_page(shot, 1, 1000, 1000, CancelFlag());
    ASSERT_TRUE(page.has_value()) << page.error();
    const std::string pdf = shot->folder.string() + "/document.pdf";
    EXPECT_EQ(recorded("pdfinfo"), "[-f][1][-l][1][" + pdf + "] LC_ALL=C\n");
    // A Letter page in 1000 × 1000 pixels is 772 × 999.
    EXPECT_EQ(recorded("pdftoppm"), "[-f][1][-l][1][-singlefile][-scale-to-x][772][-scale-to-y][999][" + pdf + "][" +
                                        shot->folder.string() + "/page] LC_ALL=unset\n");
    // The size comes from the PPM file, not from the request: 772 × 999 was asked for, and the
    // stub's 2 × 1 image is accepted.
    EXPECT_EQ(page->width, 2u);
    EXPECT_EQ(page->height, 1u);
    EXPECT_EQ(page->rgb, (Bytes{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(page->png, encode_rgb_png(page->rgb, 2, 1));
}

TEST_F(Preview, FailureTexts) {
    struct Case {
        const char* what;
        std::string pdfinfo;
        std::string pdftoppm;
        std::string expected;
    };
    const std::string ok_ppm = write_ppm("P6 1 1 255\\n\\001\\002\\003");
    // In the UTF-8 case "Page size: 612 x 792 " is 21 bytes long, so the bad byte sits at index
    // 21; a readable size before it does not save the output. The last two cases differ by one
    // byte: 12583937 is refused for its length, while 12583936 is read and then refused because
    // zeros are no P6 header.
    const Case cases[] = {
        {"pdfinfo fails", "exit 1", ok_ppm, "pdfinfo could not read the generated PDF"},
        {"no page size", "echo 'File size: 12 bytes'", ok_ppm, "pdfinfo returned no valid page dimensions"},
        {"pdfinfo output not UTF-8", "printf 'Page size: 612 x 792 \\377\\n'", ok_ppm,
         "invalid utf-8 sequence of 1 bytes from index 21"},
        {"pdftoppm fails", kLetterInfo, "exit 2", "pdftoppm could not render the generated PDF"},
        {"no page.ppm", kLetterInfo, "exit 0", "No such file or directory (os error 2)"},
        {"two trailing bytes", kLetterInfo, write_ppm("P6 1 1 255\\n\\001\\002\\003xy"),
         "Invalid or oversized preview PPM"},
        {"maxval +255", kLetterInfo, write_ppm("P6 1 1 +255\\n\\001\\002\\003"), "Invalid or oversized preview PPM"},
        {"oversize file", kLetterInfo, "head -c 12583937 /dev/zero > \"${11}.ppm\"",
         "Preview raster exceeds its memory limit"},
        {"largest file read", kLetterInfo, "head -c 12583936 /dev/zero > \"${11}.ppm\"",
         "Invalid or oversized preview PPM"},
    };
    for (const Case& c : cases) {
        pdfinfo(c.pdfinfo);
        pdftoppm(c.pdftoppm);
        // The snapshot of the round before is gone by now, and its folder with it, so a page.ppm
        // written for one case cannot reach the next.
        const SharedPreviewSnapshot shot = snapshot();
        auto page = render_preview_page(shot, 1, 800, 600, CancelFlag());
        ASSERT_FALSE(page.has_value()) << c.what;
        EXPECT_EQ(page.error(), c.expected) << c.what;
    }
}

TEST_F(Preview, PageAndViewportAreCheckedBeforeAnyProgram) {
    // Both stubs would succeed, so only the check of the arguments can make the calls below fail.
    pdfinfo(kLetterInfo);
    pdftoppm(write_ppm("P6 1 1 255\\n\\001\\002\\003"));
    const SharedPreviewSnapshot shot = snapshot(2);
    struct Case {
        std::uint32_t page, width, height;
    };
    // Pages count from 1, so 0 and 3 lie just outside a snapshot of 2 pages.
    for (const Case& c : {Case{0, 100, 100}, Case{3, 100, 100}, Case{1, 0, 100}, Case{1, 100, 0}}) {
        auto page = render_preview_page(shot, c.page, c.width, c.height, CancelFlag());
        ASSERT_FALSE(page.has_value());
        EXPECT_EQ(page.error(), "Invalid preview page or viewport") << c.page << " " << c.width << "x" << c.height;
    }
    // These must come before the good render below, which adds to both records.
    EXPECT_EQ(recorded("pdfinfo"), "");
    EXPECT_EQ(recorded("pdftoppm"), "");
    // The last page is fine.
    EXPECT_TRUE(render_preview_page(shot, 2, 100, 100, CancelFlag()).has_value());
}

TEST_F(Preview, MissingProgramsAndCancelledRuns) {
    const SharedPreviewSnapshot shot = snapshot();
    // pdfinfo is not there (the stub folder has neither program).
    {
        // PATH is replaced, not extended, so a Poppler installed on the machine cannot be found.
        // The pdfinfo stub added below still works there, as printf and echo are built into the
        // shell.
        test::ScopedEnv only("PATH", stubs.path());
        auto page = render_preview_page(shot, 1, 100, 100, CancelFlag());
        ASSERT_FALSE(page.has_value());
        EXPECT_EQ(page.error(), "Print preview needs Poppler pdfinfo: No such file or directory (os error 2)");
        // With pdfinfo in place the same call gets one step further and fails at pdftoppm.
        pdfinfo(kLetterInfo);
        auto second = render_preview_page(shot, 1, 100, 100, CancelFlag());
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error(), "Print preview needs Poppler pdftoppm: No such file or directory (os error 2)");
    }
    // The snapshot stays usable.
    pdftoppm(write_ppm("P6 1 1 255\\n\\001\\002\\003"));
    EXPECT_TRUE(render_preview_page(shot, 1, 100, 100, CancelFlag()).has_value());
    // A flag set while pdftoppm runs.
    CancelFlag cancel;
    pdftoppm("touch '" + records.file("started") + "'; sleep 30");
    // The flag is set only once the stub has made its file, so the cancel meets a running program
    // and not one still to be started.
    std::thread canceller([&] {
        while (!fs::exists(records.file("started"))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel.cancel();
    });
    auto cancelled = render_preview_page(shot, 1, 100, 100, cancel);
    // Joined before the assertions: a failed ASSERT leaves the test, and destroying a thread that
    // is still joinable ends the whole process.
    canceller.join();
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error(), "Print preview needs Poppler pdftoppm: preview cancelled");
    // pdfinfo is cancelled the same way.
    auto info = run_pdfinfo(*shot, std::nullopt, cancel);
    // The flag stays set after the pdftoppm run, so here it was set before the call began, and the
    // text still names the program that was asked for.
    ASSERT_FALSE(info.has_value());
    EXPECT_EQ(info.error(), "Print preview needs Poppler pdfinfo: preview cancelled");
}

// pdfinfo and pdftoppm each stop at their own limit (10 and 20 seconds
// unless the caller gives others), and no sooner.
TEST_F(Preview, EachProgramStopsAtItsLimit) {
    EXPECT_EQ(ToolLimits{}.pdfinfo, std::chrono::seconds(10));
    EXPECT_EQ(ToolLimits{}.pdftoppm, std::chrono::seconds(20));
    const SharedPreviewSnapshot shot = snapshot();
    constexpr std::chrono::seconds kLimit{2};
    struct Case {
        const char* program;
        ToolLimits limits;
        std::string expected;
    };
    // Each row shortens one limit and leaves the others at their defaults, so the program named in
    // the error is the one whose limit ran out.
    const Case cases[] = {
        {"pdfinfo", {.pdfinfo = kLimit}, "Print preview needs Poppler pdfinfo: typesetting exceeded its time limit"},
        {"pdftoppm", {.pdftoppm = kLimit}, "Print preview needs Poppler pdftoppm: typesetting exceeded its time limit"},
    };
    for (const Case& c : cases) {
        pdfinfo(kLetterInfo);
        pdftoppm(write_ppm("P6 1 1 255\\n\\001\\002\\003"));
        // Replaces one of the two working stubs just added, so it must come after them. The other
        // program still answers at once.
        stubs.add(c.program, "sleep 300");
        const auto began = std::chrono::steady_clock::now();
        auto page = render_preview_page(shot, 1, 100, 100, CancelFlag(), c.limits);
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_FALSE(page.has_value()) << c.program;
        EXPECT_EQ(page.error(), c.expected);
        // The lower bound shows that the program got its full time, the upper one that the call
        // did not wait for the 300-second sleep.
        EXPECT_GE(took, kLimit) << c.program;
        EXPECT_LT(took, kLimit + test::kPromptly) << c.program;
    }
}

// One page of a snapshot renders at a time; a render left by an exception
// leaves the lock poisoned for later renders.
TEST_F(Preview, TheRenderLock) {
    pdfinfo(kLetterInfo);
    // The pause between the two marks gives a second render time to get in: without the lock the
    // file would show two starts in a row.
    pdftoppm("echo start >> '" + records.file("order") + "'; sleep 0.2; " + write_ppm("P6 1 1 255\\n\\001\\002\\003") +
             "; echo end >> '" + records.file("order") + "'");
    const SharedPreviewSnapshot shot = snapshot();
    // The two calls ask for different pages, so the lock belongs to the snapshot and not to a
    // page. Either may go first, and the expected text holds for both orders.
    auto first = std::async(std::launch::async, [&] { return render_preview_page(shot, 1, 50, 50, CancelFlag()); });
    auto second = std::async(std::launch::async, [&] { return render_preview_page(shot, 2, 50, 50, CancelFlag()); });
    EXPECT_TRUE(first.get().has_value());
    EXPECT_TRUE(second.get().has_value());
    EXPECT_EQ(test::read_text(records.file("order")), "start\nend\nstart\nend\n");

    try {
        // The guard is destroyed while the exception unwinds the block, and that poisons the lock.
        // The two renders above let go in the ordinary way and left it usable. The later render
        // gets the poisoning back as an error value, not as an exception.
        auto guard = shot->render_lock.lock();
        ASSERT_TRUE(guard.has_value());
        throw std::runtime_error("render failed half-way");
    } catch (const std::runtime_error&) {}
    auto poisoned = render_preview_page(shot, 1, 50, 50, CancelFlag());
    ASSERT_FALSE(poisoned.has_value());
    EXPECT_EQ(poisoned.error(), "poisoned lock: another task failed inside");
}

// Adds a stub lualatex and an empty TMPDIR of its own to the fixture, so a listing of that folder
// shows exactly what a call to generate_preview left behind.
class GeneratePreview : public Preview {
  protected:
    void SetUp() override {
        // The fifth argument is the folder the PDF must be written to. printf turns %% into one
        // percent sign, so the file starts with %PDF.
        stubs.add("lualatex", "printf '%%PDF-1.4' > \"$5/document.pdf\"");
        pdfinfo(kLetterInfo);
    }
    test::TempDir temporary;
    test::ScopedEnv tmpdir{"TMPDIR", temporary.path()};
};

TEST_F(GeneratePreview, TypesetsOnceIntoAPrivateFolderRemovedWithTheSnapshot) {
    auto shot = generate_preview(test::DocBuilder().text("x").build(), CancelFlag());
    ASSERT_TRUE(shot.has_value()) << shot.error();
    EXPECT_EQ((*shot)->page_count, 2u);
    const std::string prefix = "velloc-tessaron-preview-" + std::to_string(::getpid()) + "-";
    // The preview folder is the only entry, so typesetting has already cleared away its own work
    // folder.
    EXPECT_EQ(test::folder_entries(temporary.path()), std::vector<std::string>{(*shot)->folder.filename().string()});
    const std::string stamp = (*shot)->folder.filename().string().substr(prefix.size());
    EXPECT_TRUE((*shot)->folder.filename().string().starts_with(prefix));
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
    struct stat info {};
    ASSERT_EQ(::stat((*shot)->folder.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: 0700 lets the owner in and
    // nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Marked while it is open: a later run removes it once this process
    // has gone without removing it itself (killed).
    EXPECT_EQ(test::folder_entries((*shot)->folder.string()),
              (std::vector<std::string>{"document.pdf", std::string(kRunUnderWayMarker)}));
    // No -f or -l here, unlike the call made for a page: the count is asked of the whole document.
    // The single line also shows that pdfinfo ran once.
    EXPECT_EQ(recorded("pdfinfo"), "[" + (*shot)->folder.string() + "/document.pdf] LC_ALL=C\n");
    // A second holder keeps the folder; the last drop removes it.
    SharedPreviewSnapshot holder = *shot;
    // Empties the pointer inside the result, which leaves holder as the only owner.
    shot->reset();
    EXPECT_TRUE(fs::exists(holder->folder));
    holder.reset();
    EXPECT_EQ(test::folder_entries(temporary.path()), std::vector<std::string>{});
}

TEST_F(GeneratePreview, FailuresLeaveNoPreviewFolder) {
    struct Case {
        const char* what;
        std::string pdfinfo;
        std::string expected;
    };
    // A count must lie between 1 and 100,000. A missing count and one out of range give the same
    // text, so a caller cannot tell them apart.
    for (const Case& c : {Case{"no count", "echo 'Title: x'", "pdfinfo returned no valid page count"},
                          Case{"0 pages", "echo 'Pages: 0'", "pdfinfo returned no valid page count"},
                          Case{"100,001 pages", "echo 'Pages: 100001'", "pdfinfo returned no valid page count"},
                          Case{"pdfinfo fails", "exit 1", "pdfinfo could not read the generated PDF"}}) {
        pdfinfo(c.pdfinfo);
        auto shot = generate_preview(Document{}, CancelFlag());
        ASSERT_FALSE(shot.has_value()) << c.what;
        EXPECT_EQ(shot.error(), c.expected) << c.what;
        // Typesetting had succeeded by the time pdfinfo was asked, so a preview folder did exist
        // and was removed on the way out.
        EXPECT_EQ(test::folder_entries(temporary.path()), std::vector<std::string>{}) << c.what;
    }
    pdfinfo("echo 'Pages: 100000'");
    auto most = generate_preview(Document{}, CancelFlag());
    ASSERT_TRUE(most.has_value());
    EXPECT_EQ((*most)->page_count, 100000u);
    // Dropped by hand because the variable lives until the end of the test: its folder would
    // otherwise be counted in the listing after the lualatex failure, which expects one entry.
    most->reset();

    // The folder is made once, without retries: its error's text.
    {
        // Names a folder that was not created. The parent is not made on demand, so the system's
        // error comes back as it is. TMPDIR returns to its earlier value at the end of the block.
        test::ScopedEnv nowhere("TMPDIR", temporary.file("none"));
        auto unmade = generate_preview(Document{}, CancelFlag());
        ASSERT_FALSE(unmade.has_value());
        EXPECT_EQ(unmade.error(), "No such file or directory (os error 2)");
    }

    // A cancelled job starts nothing.
    CancelFlag cancel;
    cancel.cancel();
    auto cancelled = generate_preview(Document{}, cancel);
    ASSERT_FALSE(cancelled.has_value());
    // The plain text, without the "Print preview needs Poppler" opening that a cancelled pdfinfo
    // or pdftoppm gives.
    EXPECT_EQ(cancelled.error(), "preview cancelled");

    // lualatex fails: the typesetting text; its own work folder stays as
    // the typesetting rules say, the preview folder goes.
    stubs.add("lualatex", "echo broken; exit 1");
    auto failed = generate_preview(Document{}, CancelFlag());
    ASSERT_FALSE(failed.has_value());
    const std::vector<std::string> left = test::folder_entries(temporary.path());
    // Must stop the test on failure, since left[0] is read next.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("ru51-pdf-")) << left[0];
    // The message holds the exit status, the path of the folder that was kept and then what the
    // program printed, so the path has to be built from the listing.
    EXPECT_EQ(failed.error(),
              "lualatex failed with status Some(1); temporary files are in " + temporary.file(left[0]) + "\nbroken\n");
}

}  // namespace
}  // namespace vt
