// Commands that read a document whose last save was killed while it wrote
// over the document's own bytes say so on standard error, naming the
// backup that holds the version before it; a save killed before its first
// byte leaves nothing to say.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/files/save_record.hpp"
#include "support/interrupted_save.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

TEST(InterruptedSaveWarning, CommandsReadingTheDocumentNameTheBackup) {
    const Bytes old_bytes = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    const Bytes new_bytes = test::read_file(test::data_path("corpus/fits_WordPerfect5_2.wp"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"verify-roundtrip", {"verify-roundtrip", "doc.wp"}},
        {"inspect", {"inspect", "doc.wp"}},
        {"save-copy", {"save-copy", "doc.wp", "copy.wp"}},
        {"export-latex", {"export-latex", "doc.wp", "doc.tex"}},
    };
    for (const bool changed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (changed ? ", changed" : ", as before"));
            test::TempDir dir;
            const std::string doc = dir.file("doc.wp");
            test::write_file(doc, old_bytes);
            ASSERT_TRUE(test::kill_save_in_place(doc, old_bytes, new_bytes));
            // Every new byte written: the file reads as a whole one.
            if (changed) test::write_file(doc, new_bytes);
            const InterruptedSaves left = find_interrupted_saves(doc);
            ASSERT_EQ(left.found.size(), 1u);
            const test::RunResult result = test::run_program(c.args, {}, dir.path());
            EXPECT_EQ(result.exit_status, 0) << result.err;
            const std::string warning =
                "\twarning: the last save of doc.wp was interrupted; the version before it is in " +
                left.found[0].backup.string() + "\n";
            EXPECT_EQ(result.err.find(warning) != std::string::npos, changed) << result.err;
            // Reading changes nothing: the record stays for the editor.
            EXPECT_TRUE(std::filesystem::exists(left.found[0].record));
        }
    }
}

}  // namespace
}  // namespace vt
