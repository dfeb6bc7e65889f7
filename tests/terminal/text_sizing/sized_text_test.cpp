/*
 * Checks the escape sequence that carries scaled text, both as a string and as written to a
 * stream. MemoryStream catches the written bytes, so a test can compare them exactly, including
 * the tmux wrapping chosen by an environment variable. The remaining tests cover the limits on
 * width and length, the replacement of control characters, and the errors from refused text and
 * from a failed write.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/test_support.hpp"
#include "terminal/text_sizing/sized_text.hpp"

namespace vt {
namespace {

// Standard output stands in as a memory stream.
class MemoryStream {
  public:
    MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
    ~MemoryStream() {
        // Closing comes first because the stream may still write to the buffer; the buffer then
        // belongs to the caller and needs free().
        std::fclose(stream_);
        std::free(data_);
    }
    std::FILE* get() { return stream_; }
    std::string text() {
        // open_memstream brings the pointer and the size up to date only on a flush or a close, so
        // both are read after the flush.
        std::fflush(stream_);
        return std::string(data_, size_);
    }

  private:
    // Both fields stand before stream_ so that their initialisers run first; open_memstream then
    // receives their addresses.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

const TextScale kSuperscript = text_scale_table()[13];

TEST(SizedText, WritesTheSequenceBareOrWrapped) {
    test::ScopedEnvironment environment;
    environment.unset("RU51_TMUX_PASSTHROUGH");
    MemoryStream bare;
    ASSERT_TRUE(write_sized_text(kSuperscript, bare.get(), "x", 1).has_value());
    EXPECT_EQ(bare.text(), "\x1b]66;s=1:n=3:d=5:v=0:h=0:w=1;x\x1b\\");

    environment.set("RU51_TMUX_PASSTHROUGH", "1");
    MemoryStream wrapped;
    ASSERT_TRUE(write_sized_text(kSuperscript, wrapped.get(), "x", 1).has_value());
    EXPECT_EQ(wrapped.text(), "\x1bPtmux;\x1b\x1b]66;s=1:n=3:d=5:v=0:h=0:w=1;x\x1b\x1b\\\x1b\\");
}

TEST(SizedText, AlwaysWritesAllSixKeys) {
    // Entry 30 is a plain doubled size with no fraction, yet n=0 and d=0 are still written.
    EXPECT_EQ(sized_text_sequence(text_scale_table()[30], "A", 2).value(), "\x1b]66;s=2:n=0:d=0:v=1:h=0:w=2;A\x1b\\");
    EXPECT_EQ(sized_text_sequence(text_scale_table()[24], "Big", 7).value(),
              "\x1b]66;s=2:n=3:d=4:v=1:h=0:w=7;Big\x1b\\");
    EXPECT_EQ(sized_text_sequence(text_scale_table()[0], "", 1).value(), "\x1b]66;s=1:n=3:d=5:v=1:h=0:w=1;\x1b\\");
    // Controls in the text cannot end the sequence early.
    EXPECT_EQ(sized_text_sequence(kSuperscript, "a\x1b\\b\a", 3).value(),
              "\x1b]66;s=1:n=3:d=5:v=0:h=0:w=3;a\u241b\\b\u2407\x1b\\");
}

TEST(SizedText, RefusesBadWidthsAndLengths) {
    const std::string longest(4096, 'a');
    std::string with_tab = longest;
    with_tab[100] = '\t';
    struct Case {
        std::string text;
        std::uint8_t width;
        std::optional<std::string_view> error;
    };
    const Case cases[] = {
        {"x", 0, kSizedTextInvalidText},           {"x", 8, kSizedTextInvalidText},
        {longest + "a", 1, kSizedTextInvalidText}, {longest, 7, std::nullopt},
        {with_tab, 7, kSizedTextTooLongText},
    };
    for (const auto& c : cases) {
        auto sequence = sized_text_sequence(kSuperscript, c.text, c.width);
        if (!c.error) {
            EXPECT_TRUE(sequence.has_value());
            continue;
        }
        ASSERT_FALSE(sequence.has_value()) << c.text.size() << " " << int(c.width);
        EXPECT_EQ(sequence.error().kind, IoErrorKind::InvalidInput);
        EXPECT_EQ(sequence.error().message, *c.error);
    }
}

TEST(SizedText, RefusedTextWritesNothing) {
    MemoryStream out;
    auto written = write_sized_text(kSuperscript, out.get(), "x", 8);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message, kSizedTextInvalidText);
    EXPECT_EQ(out.text(), "");
}

TEST(SizedText, GivesTheWriteError) {
    // Writing to a stream opened for reading fails with EBADF, which is error 9 on Linux.
    std::FILE* read_only = std::fopen("/dev/null", "r");
    ASSERT_NE(read_only, nullptr);
    auto written = write_sized_text(kSuperscript, read_only, "x", 1);
    std::fclose(read_only);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message, "Bad file descriptor (os error 9)");
}

TEST(SizedText, PushDisplaySafeAppends) {
    std::string out = "keep:";
    // Line feed and tab become their control pictures, 0x2400 plus the code, while DEL and U+0085
    // become U+FFFD. The no-break space and the CJK character pass unchanged, and the text already
    // in the string stays.
    push_display_safe("a\nb\x7f\u0085\u00a0\u4e2d\t", out);
    EXPECT_EQ(out, "keep:a\u240ab\ufffd\ufffd\u00a0\u4e2d\u2409");
}

}  // namespace
}  // namespace vt
