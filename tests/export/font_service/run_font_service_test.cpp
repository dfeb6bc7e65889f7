// Running a request with a stand-in python3 first on PATH: the command line,
// every form of reply, a missing python3 and the time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "export/font_service/font_service_script.hpp"
#include "export/font_service/run_font_service.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the real process-starting code against a shell script named python3, found first on PATH. A
// test installs a body with stub_python, calls run, then compares the reply or reads back the
// arguments the script saved in dir. Each stub has to be installed before the run that uses it.
class FontServiceStub : public ::testing::Test {
  protected:
    // A python3 that records its arguments, then runs body.
    void stub_python(const std::string& body) {
        // Arguments are written with a zero byte after each, the one byte an argument can't
        // contain, so spaces, quotes and line breaks survive. The > empties the file on each run,
        // leaving only the latest call. The body starts on a new line after the loop, so the
        // arguments are on disk before it prints, sleeps or kills itself.
        stubs.add("python3",
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + dir.file("arguments") + "'\n" + body);
    }
    std::vector<std::string> recorded_arguments() {
        const Bytes bytes = test::read_file(dir.file("arguments"));
        const std::string all(bytes.begin(), bytes.end());
        std::vector<std::string> arguments;
        // Splits at the zero bytes and keeps empty arguments: "a", zero, zero gives "a" and "".
        // Each argument must end in a zero byte, as the stub writes it, for find to succeed.
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = all.find('\0', start);
            arguments.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }
    // The stubs here finish at once, far below 20 s; only the time-limit test passes a shorter
    // limit.
    FontServiceReply run(const FontServiceRequest& request, std::chrono::milliseconds limit = 20s) {
        return run_font_service(request, dir.file("cache"), limit);
    }

    test::TempDir dir;
    test::StubPrograms stubs;
    // Declared after stubs because its initialiser uses them; members are built in this order and
    // destroyed in reverse.
    test::ScopedEnv search_path = stubs.put_first_on_path();
};

TEST_F(FontServiceStub, PassesExactlySixArguments) {
    // An empty object is a valid reply, so a failure here points to the arguments.
    stub_python("printf '{}'");
    struct Case {
        FontServiceRequest request;
        std::vector<std::string> tail;  // after the script and the cache folder
    };
    // The empty text must still take up an argument of its own. Quotes and UTF-8 must arrive byte
    // for byte, and 4294967295, the largest 32-bit unsigned value, must not come out negative.
    const Case cases[] = {
        {{FontServiceOperation::Search, "", 0}, {"search", "", "0"}},
        {{FontServiceOperation::Refresh, "Open Sans", 40}, {"refresh", "Open Sans", "40"}},
        {{FontServiceOperation::Install, "Noto Sans \xC3\x84 'x' \"y\"", 4294967295u},
         {"install", "Noto Sans \xC3\x84 'x' \"y\"", "4294967295"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.request).has_value());
        // Three fixed arguments and three from the tail make the six. The program name is not
        // among them, as "$@" leaves it out.
        std::vector<std::string> expected = {"-c", std::string(font_service_script()), dir.file("cache")};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(recorded_arguments(), expected);
    }
}

TEST_F(FontServiceStub, ReadsOnlyStandardOutput) {
    struct Case {
        std::string body;
        FontServiceReply expected;
    };
    // These are raw strings, so the \n inside is turned into a line break by the shell's printf,
    // not by C++. In the kill case the shell ends itself by signal after printing, and the reply
    // still counts.
    const Case cases[] = {
        {R"(printf '{"total":2,"offset":0,"fonts":[]}\n')",
         nlohmann::json{{"total", 2}, {"offset", 0}, {"fonts", nlohmann::json::array()}}},
        {R"(printf '{"family":"A","path":"/c/a.ttf"}\nmore text\n')",
         std::unexpected(FontServiceError::invalid_response())},
        {R"(printf '{"error":"boom"}\n'; exit 1)", std::unexpected(FontServiceError::script("boom"))},
        {R"(printf '["a",1]')", nlohmann::json{"a", 1}},
        // The exit status and standard error are not looked at.
        {R"(printf '{"family":"A","path":"/c/a.ttf"}'; echo 'warning' >&2; exit 3)",
         nlohmann::json{{"family", "A"}, {"path", "/c/a.ttf"}}},
        {R"(printf '{"family":"A"}'; kill -9 $$)", nlohmann::json{{"family", "A"}}},
        {R"(echo 'Traceback (most recent call last):' >&2; exit 1)",
         std::unexpected(FontServiceError::invalid_response())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        stub_python(c.body);
        EXPECT_EQ(run({FontServiceOperation::Search, "", 0}), c.expected);
    }
}

TEST_F(FontServiceStub, WithoutPython3OnThePathTheServiceIsUnavailable) {
    const test::TempDir empty;
    // Replaces PATH as a whole for this scope, hiding both the stub and any python3 installed on
    // the machine.
    const test::ScopedEnv only_empty("PATH", empty.path());
    const auto reply = run({FontServiceOperation::Search, "", 0});
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().message(), "Font browser needs Python 3 and a working network (or its cached catalog)");
}

TEST_F(FontServiceStub, ARunOverItsLimitIsKilledAndUnavailable) {
    EXPECT_EQ(kFontServiceLimit, 55s);
    // The stub prints a valid reply before it hangs, so returning early output instead of the
    // error would fail the test. With exec, sleep takes over the shell's own process, so there is
    // no grandchild that could outlive the kill.
    stub_python("printf '{\"total\":0}'; exec sleep 30");
    const auto start = Clock::now();
    const auto reply = run({FontServiceOperation::Refresh, "", 0}, 300ms);
    // Ten seconds lies between the 300 ms limit and the 30 s sleep: it leaves room for a slow
    // machine yet proves the run was cut short.
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(reply, std::unexpected(FontServiceError::unavailable()));
    // Killing is not enough: the child must also be waited for, or it stays behind as a zombie.
    EXPECT_TRUE(test::no_children_left());
}

TEST_F(FontServiceStub, TheEditorsRequestUsesTheFontCacheFolderAndSendsOneReply) {
    // The overload used below takes no folder, so finding this value in arguments[2] shows that it
    // came from the variable.
    const test::ScopedEnv cache("RU51_FONT_DIR", dir.file("elsewhere"));
    stub_python(R"(printf '{"family":"A","path":"x"}')");
    std::vector<FontServiceReply> sent;
    // The callback captures sent by reference and the size is checked right after the call, so the
    // reply must be delivered before run_font_service returns.
    run_font_service({FontServiceOperation::Install, "A", 7},
                     [&](FontServiceReply reply) { sent.push_back(std::move(reply)); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (nlohmann::json{{"family", "A"}, {"path", "x"}}));
    const auto arguments = recorded_arguments();
    ASSERT_EQ(arguments.size(), 6u);
    EXPECT_EQ(arguments[2], dir.file("elsewhere"));
    EXPECT_EQ(arguments[3], "install");
    EXPECT_EQ(arguments[5], "7");
}

TEST(FontServiceScript, FitsInOneCommandLineArgument) {
    const std::string_view script = font_service_script();
    EXPECT_GT(script.size(), 0u);
    // The script travels whole as the argument after -c. Arguments are zero-terminated, so a zero
    // byte inside would cut it short.
    EXPECT_LT(script.size(), kMaxArgumentBytes);
    EXPECT_EQ(script.find('\0'), std::string_view::npos);
}

}  // namespace
}  // namespace vt
