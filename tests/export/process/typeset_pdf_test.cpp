// PDF typesetting with a stub lualatex in a private temporary folder: the
// command line, environment and work folder it gets, and for every way a
// run can fail the error text and what is left on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "document/files/file_tree.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/process/font_cache_step.hpp"
#include "export/process/log_tail.hpp"
#include "export/process/typeset_pdf.hpp"
#include "export/process/work_folder.hpp"
#include "media/graphic/originals/original_image.hpp"
#include "support/busy_machine.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

Document small_document() { return test::DocBuilder().text("Hello").hard_return().build(); }

class TypesetWithStub : public ::testing::Test {
  protected:
    // The stub's body, with $WORK the work folder (the fifth argument).
    void lualatex(const std::string& body) { stubs.add("lualatex", "WORK=\"$5\"\n" + body); }
    // The only work folder in the private temporary folder.
    std::string work_folder() const {
        const std::vector<std::string> names = test::folder_entries(temporary.path());
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? std::string() : temporary.file(names[0]);
    }
    bool temporary_is_empty() const { return test::folder_entries(temporary.path()).empty(); }

    test::TempDir records;
    test::StubPrograms stubs;
    test::ScopedEnv search_path = stubs.put_first_on_path();
    test::TempDir cache_home;
    test::ScopedEnv xdg_cache{"XDG_CACHE_HOME", cache_home.path()};
    // The user's font cache is filled: a run typesets at once.
    bool cache_filled = [this] {
        const std::string cache = cache_home.path() + "/ru51/texmf-var";
        ::mkdir((cache_home.path() + "/ru51").c_str(), 0700);
        ::mkdir(cache.c_str(), 0700);
        test::write_file(cache + "/filled", {});
        return true;
    }();
    test::TempDir temporary;
    test::ScopedEnv tmpdir{"TMPDIR", temporary.path()};
    std::string output = records.file("out.pdf");
};

TEST_F(TypesetWithStub, RunsLualatexInAPrivateFolderAndCopiesThePdfOut) {
    const std::string record = records.file("record");
    lualatex(
        "{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; pwd; echo \"$TEXMFVAR\"; echo \"$TEXMFCACHE\";\n"
        "  stat -c %a \"$WORK\" \"$WORK/tex-cache\"; ls \"$WORK\"; } > '" +
        record + "'\nprintf '%%PDF-1.4 stub' > \"$WORK/document.pdf\"");
    auto result = export_pdf(small_document(), output);
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(test::read_text(output), "%PDF-1.4 stub");
    EXPECT_TRUE(temporary_is_empty());

    // The arguments, working folder, both cache variables, the folder modes
    // and the folder's entries, one a line.
    std::vector<std::string> lines;
    std::istringstream in(test::read_text(record));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 9u) << test::read_text(record);
    const std::string prefix = temporary.path() + "/ru51-pdf-" + std::to_string(::getpid()) + "-";
    const std::size_t work_start = lines[0].find("[" + prefix);
    ASSERT_NE(work_start, std::string::npos) << lines[0];
    const std::string work = lines[0].substr(work_start + 1, lines[0].find(']', work_start) - work_start - 1);
    // "{nanoseconds}-0": the clock's digits and the first attempt.
    const std::string stamp = work.substr(prefix.size());
    EXPECT_TRUE(stamp.ends_with("-0") && stamp.size() > 2 && stamp.find_first_not_of("0123456789") == stamp.size() - 2)
        << work;
    EXPECT_EQ(lines[0], "[--no-shell-escape][--interaction=nonstopmode][--halt-on-error][--output-directory][" + work +
                            "][" + work + "/document.tex]");
    EXPECT_EQ(lines[1], work);
    // The font cache is the user's, kept between runs.
    EXPECT_EQ(lines[2], cache_home.path() + "/ru51/texmf-var");
    EXPECT_EQ(lines[3], cache_home.path() + "/ru51/texmf-var");
    EXPECT_EQ(lines[4], "700");
    // The mark of a run under way, which a run killed on the way leaves for
    // the next one to find.
    EXPECT_EQ(lines[6], "document.tex");
    EXPECT_EQ(lines[7], kRunUnderWayMarker);
    EXPECT_EQ(lines[8], "tex-cache");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    char cache_mode[8];
    std::snprintf(cache_mode, sizeof cache_mode, "%o", 0777 & ~mask);
    EXPECT_EQ(lines[5], cache_mode);
}

TEST_F(TypesetWithStub, WithoutAUserCacheFolderTheRunKeepsItsOwnFontCache) {
    test::ScopedEnv no_xdg{"XDG_CACHE_HOME", std::nullopt};
    test::ScopedEnv no_home{"HOME", std::nullopt};
    const std::string record = records.file("record");
    lualatex("echo \"$TEXMFVAR $TEXMFCACHE\" > '" + record + "'\nprintf '%%PDF-1.4 stub' > \"$WORK/document.pdf\"");
    ASSERT_TRUE(export_pdf(small_document(), output).has_value());
    const std::string line = test::read_text(record);
    const std::string prefix = temporary.path() + "/ru51-pdf-";
    EXPECT_TRUE(line.starts_with(prefix)) << line;
    EXPECT_TRUE(line.ends_with("/tex-cache\n")) << line;
    EXPECT_NE(line.find("/tex-cache " + prefix), std::string::npos) << line;
    EXPECT_TRUE(temporary_is_empty());
}

// A run removes the folders that runs killed on the way left (still marked,
// their process gone), PDF runs' and print previews' alike, and only those:
// a folder kept after a failure, one of a process still running and
// anything else stay.
TEST_F(TypesetWithStub, ARunRemovesOnlyTheFoldersOfRunsKilledOnTheWay) {
    lualatex("exit 1");
    ASSERT_FALSE(export_pdf(small_document(), output).has_value());
    const std::string kept = work_folder();
    EXPECT_FALSE(fs::exists(kept + "/" + std::string(kRunUnderWayMarker)));
    const auto folder = [&](const std::string& name, bool marked) {
        fs::create_directory(temporary.file(name));
        if (marked) test::write_file(temporary.file(name) + "/" + std::string(kRunUnderWayMarker), {});
        return name;
    };
    const std::string ended = std::to_string(test::ended_process());
    const std::string killed = folder("ru51-pdf-" + ended + "-1-0", true);
    const std::string unmarked = folder("ru51-pdf-" + ended + "-2-0", false);
    const std::string running = folder("ru51-pdf-1-3-0", true);
    const std::string other = folder("ru51-pdf-x-" + ended, true);
    const std::string killed_preview = folder("velloc-tessaron-preview-" + ended + "-4", true);
    const std::string open_preview = folder("velloc-tessaron-preview-1-5", true);

    lualatex("printf '%%PDF-1.4 stub' > \"$WORK/document.pdf\"");
    ASSERT_TRUE(export_pdf(small_document(), output).has_value());
    std::vector<std::string> left = test::folder_entries(temporary.path());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {fs::path(kept).filename().string(), unmarked, running, other, open_preview};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(fs::exists(temporary.file(killed)));
    EXPECT_FALSE(fs::exists(temporary.file(killed_preview)));
}

TEST_F(TypesetWithStub, AFailureStatusKeepsTheFolderAndShowsTheTranscript) {
    // 10,000 bytes of output: the transcript keeps the last 4,000.
    lualatex("head -c 6000 /dev/zero | tr '\\0' o; head -c 4000 /dev/zero | tr '\\0' e >&2; exit 1");
    auto result = export_pdf(small_document(), output);
    ASSERT_FALSE(result.has_value());
    const std::string work = work_folder();
    EXPECT_EQ(result.error(), EngineError::failed(1, "\u2026" + std::string(4000, 'e'), work));
    EXPECT_EQ(result.error().message(), "lualatex failed with status Some(1); temporary files are in " + work + "\n" +
                                            "\u2026" + std::string(4000, 'e'));
    EXPECT_EQ(test::folder_entries(work), (std::vector<std::string>{"document.tex", "tex-cache"}));
    EXPECT_FALSE(fs::exists(output));
    // Ended by a signal: no exit code.
    fs::remove_all(work);
    lualatex("kill -9 $$");
    auto killed = export_pdf(small_document(), output);
    ASSERT_FALSE(killed.has_value());
    EXPECT_EQ(killed.error().message(),
              "lualatex failed with status None; temporary files are in " + work_folder() + "\n");
}

TEST_F(TypesetWithStub, SuccessWithoutAPdfKeepsTheFolder) {
    lualatex("echo fine");
    auto result = export_pdf(small_document(), output);
    ASSERT_FALSE(result.has_value());
    const std::string work = work_folder();
    EXPECT_EQ(result.error().message(), "lualatex produced no PDF; temporary files are in " + work);
    EXPECT_EQ(result.error().debug(), "MissingOutput { work_directory: \"" + work + "\" }");
    EXPECT_TRUE(fs::exists(work + "/document.tex"));
}

// lualatex that cannot run to its end: the folder is removed first.
TEST_F(TypesetWithStub, UnavailableRunsRemoveTheFolder) {
    const std::string started = records.file("started");
    lualatex("touch '" + started + "'; sleep 300");
    EXPECT_EQ(ToolLimits{}.lualatex, 45s);
    EXPECT_EQ(ToolLimits{}.lualatex_total, 30min);
    const auto began = std::chrono::steady_clock::now();
    // Silent for longer than the silence limit: stopped.
    auto slow = typeset_pdf(small_document(), output, CancelFlag(), ToolLimits{.lualatex = 2s});
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, 2s);
    EXPECT_LT(took, 2s + test::kPromptly);
    ASSERT_FALSE(slow.has_value());
    EXPECT_EQ(slow.error(), EngineError::unavailable({IoErrorKind::TimedOut, std::string(kSilenceMessage)}));
    EXPECT_EQ(slow.error().message(), "cannot run lualatex: " + std::string(kSilenceMessage));
    EXPECT_TRUE(temporary_is_empty());

    fs::remove(started);
    CancelFlag cancel;
    std::thread canceller([&] {
        while (!fs::exists(started)) std::this_thread::sleep_for(10ms);
        cancel.cancel();
    });
    auto cancelled = typeset_pdf(small_document(), output, cancel);
    canceller.join();
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error().message(), "cannot run lualatex: preview cancelled");
    EXPECT_EQ(cancelled.error().kind, EngineErrorKind::EngineUnavailable);
    EXPECT_TRUE(temporary_is_empty());

    // Not installed: the PATH holds no lualatex.
    fs::create_directory(records.file("empty"));
    test::ScopedEnv nothing("PATH", records.file("empty"));
    auto missing = export_pdf(small_document(), output);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "cannot run lualatex: No such file or directory (os error 2)");
    EXPECT_TRUE(temporary_is_empty());
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(TypesetWithStub, CancelBeforeTheStartCreatesNothing) {
    const std::string started = records.file("started");
    lualatex("touch '" + started + "'");
    CancelFlag cancel;
    cancel.cancel();
    auto result = typeset_pdf(small_document(), output, cancel);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), EngineError::from_io({IoErrorKind::Interrupted, "preview cancelled"}));
    EXPECT_EQ(result.error().debug(), "Io(IoError { kind: interrupted, message: \"preview cancelled\" })");
    EXPECT_TRUE(temporary_is_empty());
    EXPECT_FALSE(fs::exists(started));
}

TEST_F(TypesetWithStub, FileFailures) {
    // An asset that cannot be written (a picture that does not decode): the
    // folder is removed and lualatex never runs.
    const std::string started = records.file("started");
    lualatex("touch '" + started + "'; printf pdf > \"$WORK/document.pdf\"");
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    const Document picture =
        test::DocBuilder()
            .element(graphic_kind(new_original_image(std::make_shared<const Bytes>(garbage), 1200, 1200)))
            .build();
    auto asset = export_pdf(picture, output);
    ASSERT_FALSE(asset.has_value());
    EXPECT_EQ(asset.error().kind, EngineErrorKind::Io);
    EXPECT_TRUE(temporary_is_empty());
    EXPECT_FALSE(fs::exists(started));

    // The output cannot be written: the folder stays, without its path in
    // the text.
    auto unwritable = export_pdf(small_document(), records.file("missing/out.pdf"));
    ASSERT_FALSE(unwritable.has_value());
    EXPECT_EQ(unwritable.error().kind, EngineErrorKind::Io);
    EXPECT_EQ(unwritable.error().message().find("ru51-pdf"), std::string::npos);
    const std::string work = work_folder();
    EXPECT_TRUE(fs::exists(work + "/document.pdf"));
    fs::remove_all(work);

    // document.pdf cannot be read.
    lualatex("mkdir \"$WORK/document.pdf\"");
    auto unreadable = export_pdf(small_document(), output);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error(), EngineError::from_io(IoError::from_errno(EISDIR)));
    EXPECT_TRUE(fs::is_directory(work_folder() + "/document.pdf"));
    EXPECT_FALSE(fs::exists(output));
}

// The PDF is written, but the folder cannot be removed: an error all the
// same. A file in a read-only subfolder stays (for root, which may remove
// it anyway, the file is also made immutable).
TEST_F(TypesetWithStub, AFolderThatCannotBeRemovedIsAnErrorAfterTheOutput) {
    lualatex(
        "printf '%%PDF-1.4 stub' > \"$WORK/document.pdf\"; mkdir \"$WORK/keep\"; touch \"$WORK/keep/f\";\n"
        "chattr +i \"$WORK/keep/f\" 2>/dev/null; chmod 500 \"$WORK/keep\"");
    auto result = export_pdf(small_document(), output);
    const std::string work = work_folder();
    std::system(("chattr -i '" + work + "/keep/f' 2>/dev/null; chmod 700 '" + work + "/keep'").c_str());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, EngineErrorKind::Io);
    EXPECT_EQ(result.error().io.kind, IoErrorKind::PermissionDenied) << result.error().message();
    EXPECT_EQ(test::read_text(output), "%PDF-1.4 stub");
    EXPECT_TRUE(fs::exists(work + "/keep/f"));
}

TEST(PdfWorkFolder, TakesTheNextFreeAttempt) {
    test::TempDir root;
    fs::create_directory(root.file("ru51-pdf-7-99-0"));
    auto next = create_pdf_work_folder(root.path(), 7, 99);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->string(), root.file("ru51-pdf-7-99-1"));
    struct stat info {};
    ASSERT_EQ(::stat(next->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Any name taken, even by a file, counts; after 100 the search ends.
    test::write_file(root.file("ru51-pdf-7-99-2"), {});
    for (int attempt = 3; attempt < 100; ++attempt)
        fs::create_directory(root.file("ru51-pdf-7-99-" + std::to_string(attempt)));
    auto exhausted = create_pdf_work_folder(root.path(), 7, 99);
    ASSERT_FALSE(exhausted.has_value());
    EXPECT_EQ(exhausted.error(),
              (IoError{IoErrorKind::AlreadyExists, "could not allocate a unique PDF work directory"}));
    EXPECT_FALSE(fs::exists(root.file("ru51-pdf-7-99-100")));
    // Other failures end the search at once.
    auto missing = create_pdf_work_folder(root.file("none"), 7, 99);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
}

TEST(EngineErrorText, TextsAndTranscripts) {
    EXPECT_EQ(fmt_engine_error(EngineError::from_io(IoError::other("disk full"))), "disk full");
    EXPECT_EQ(EngineError::unavailable(IoError::from_errno(ENOENT)).debug(),
              "EngineUnavailable { source: IoError { kind: not found, message: \"No such file or directory (os error "
              "2)\" } }");
    EXPECT_EQ(EngineError::failed(2, "log", "/tmp/w").message(),
              "lualatex failed with status Some(2); temporary files are in /tmp/w\nlog");
    EXPECT_EQ(EngineError::failed(std::nullopt, "a\"b", "/tmp/w").debug(),
              "EngineFailed { status: None, transcript: \"a\\\"b\", work_directory: \"/tmp/w\" }");
    // A folder name with a control character is shown safely.
    EXPECT_EQ(EngineError::missing_output("/tmp/a\nb").message(),
              "lualatex produced no PDF; temporary files are in /tmp/a\u240Ab");

    // log_tail: 4,000 bytes stay whole; a cut inside a character moves
    // forward to the next character.
    const std::string exact(4000, 'x');
    EXPECT_EQ(log_tail(exact), exact);
    const std::string long_text = std::string(6000, 'a') + std::string(4000, 'b');
    EXPECT_EQ(log_tail(long_text), "\u2026" + std::string(4000, 'b'));
    const std::string split = std::string(5999, 'a') + "\xC3\xA9" + std::string(3999, 'b');  // é across byte 6,000
    EXPECT_EQ(log_tail(split), "\u2026" + std::string(3999, 'b'));
    // Standard output first, then standard error, invalid bytes replaced.
    EXPECT_EQ(transcript_of("out\xFF", "err"), "out\uFFFDerr");
}

// An empty font cache is filled by a run of its own before the document is
// typeset, under the font-cache limit, and marked filled when it succeeds;
// a filled one is used at once.
TEST_F(TypesetWithStub, AnEmptyFontCacheIsFilledFirst) {
    const std::string cache = cache_home.path() + "/ru51/texmf-var";
    std::filesystem::remove(cache + "/filled");
    EXPECT_TRUE(font_cache_needs_filling());
    const std::string record = records.file("record");
    lualatex("for last; do :; done; basename \"$last\" >> '" + record +
             "'\nprintf '%%PDF-1.4 stub' > \"$WORK/document.pdf\"");
    ASSERT_TRUE(export_pdf(small_document(), output).has_value());
    EXPECT_EQ(test::read_text(record), "font-cache.tex\ndocument.tex\n");
    EXPECT_FALSE(font_cache_needs_filling());
    ASSERT_TRUE(export_pdf(small_document(), output).has_value());
    EXPECT_EQ(test::read_text(record), "font-cache.tex\ndocument.tex\ndocument.tex\n");

    // A filling run that hangs is stopped at its own limit; the folder goes.
    std::filesystem::remove(cache + "/filled");
    lualatex("sleep 300");
    auto hung = typeset_pdf(small_document(), output, CancelFlag(), ToolLimits{.font_cache = 2s});
    ASSERT_FALSE(hung.has_value());
    EXPECT_EQ(hung.error().kind, EngineErrorKind::EngineUnavailable);
    EXPECT_TRUE(temporary_is_empty());
    EXPECT_TRUE(font_cache_needs_filling());
}

}  // namespace
}  // namespace vt
