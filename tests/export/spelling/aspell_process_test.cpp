// The Aspell process and its exchanges, against the scripted stand-in: the
// command line, the greeting, reply lines however they arrive, what is
// carried from one exchange to the next, and every way an exchange fails.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "export/spelling/aspell_process.hpp"
#include "export/spelling/aspell_stub.hpp"
#include "export/spelling/handle_spell_request.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;
using Suggestions = std::vector<std::string>;

// A fresh stub, with its own log, and a fresh cancel flag are made for each test. Processes are
// locals of the test bodies, so they are destroyed before the flag and the stub they were started
// with. All processes of one test share the flag.
class AspellProcessTest : public ::testing::Test {
  protected:
    // ASSERT cannot be used in a function that returns a value, so a failed start is recorded with
    // ADD_FAILURE and the test goes on with a default-constructed process.
    AspellProcess start(const std::string& behaviour) {
        auto process = start_aspell(stub.settings(behaviour), cancel);
        if (!process) ADD_FAILURE() << behaviour << ": " << process.error().message();
        return process ? std::move(*process) : AspellProcess();
    }
    // A process that did start is dropped on return, so calling this leaves no child running for
    // the test to clean up.
    std::string start_error(const SpellSettings& settings) {
        auto process = start_aspell(settings, cancel);
        return process ? "started" : process.error().message();
    }
    static SpellReply check(AspellProcess& process, std::vector<std::string> words) {
        return handle_spell_request(process, spell_request::Check{std::move(words)});
    }
    static std::string error_of(const SpellReply& reply) { return reply ? "no error" : reply.error().message(); }

    test::AspellStub stub;
    CancelFlag cancel;
};

// The three shapes of a word's result: no value for a correct word, a list for a misspelled one,
// and an empty list for a misspelled one with nothing to suggest. The last is not the same as the
// first.
const spell_outcome::Checked kHelloTehXyz{{std::nullopt, Suggestions{"the", "then", "ten"}, Suggestions{}}};

TEST_F(AspellProcessTest, StartsWithTheExactArguments) {
    {
        // The inner block drops both processes before the check for leftover children at the end
        // of the test.
        AspellProcess process = start("en_US");
        SpellSettings personal = stub.settings("en_GB-ize@variant");
        personal.personal = "/tmp/a dictionary.pws";
        AspellProcess with_personal = std::move(*start_aspell(personal, cancel));
    }
    // The text ends in a comma and a space, so the language argument can follow it directly in
    // both expected lines.
    const std::string common =
        R"("-a", "--encoding=utf-8", "--mode=none", "--sug-mode=fast", "--ignore=0", "--dont-save-repl", )";
    // The stub logs its arguments as a JSON list, so a line that begins with "[" marks one start.
    // The space in the dictionary's path must arrive inside a single argument.
    std::vector<std::string> starts;
    for (const std::string& line : stub.log()) {
        if (line.starts_with("[")) starts.push_back(line);
    }
    EXPECT_EQ(starts, (std::vector<std::string>{
                          "[" + common + R"("--lang=en_US"])",
                          "[" + common + R"("--lang=en_GB-ize@variant", "--personal", "/tmp/a dictionary.pws"])",
                      }));
    EXPECT_TRUE(test::no_children_left());
}

TEST_F(AspellProcessTest, StartFailures) {
    test::StubPrograms programs;
    struct Case {
        SpellSettings settings;
        std::string expected;
    };
    // One letter over the longest accepted name; the last line of this test starts the stub with
    // 80.
    const std::string long_lang(81, 'a');
    const Case cases[] = {
        {stub.settings(""), "Invalid Aspell language; use a dictionary name such as en_US"},
        {stub.settings(long_lang), "Invalid Aspell language; use a dictionary name such as en_US"},
        {stub.settings("en US"), "Invalid Aspell language; use a dictionary name such as en_US"},
        {stub.settings("en\xc3\xa9"), "Invalid Aspell language; use a dictionary name such as en_US"},
        {stub.settings("nogreet"), "Unexpected Aspell greeting"},
        {stub.settings("dead"), "Aspell exited before completing the check; verify its dictionary configuration"},
        {{.program = programs.file("no-such-aspell"), .lang = "en_US", .personal = std::nullopt},
         "Cannot start Aspell: No such file or directory (os error 2). Install aspell and a language dictionary."},
        {{.program = "", .lang = "en_US", .personal = std::nullopt},
         "Cannot start Aspell: No such file or directory (os error 2). Install aspell and a language dictionary."},
    };
    // Of the eight cases only "nogreet" and "dead" get as far as running the stub, and each logs
    // its argument line, which makes the two lines expected below. A new case that runs the stub
    // raises that number.
    for (const Case& c : cases) EXPECT_EQ(start_error(c.settings), c.expected) << c.settings.lang;
    // The language is refused before anything is started, and no failed
    // start leaves a child behind.
    EXPECT_EQ(stub.log().size(), 2u);
    EXPECT_TRUE(test::no_children_left());
    // This has to come after the log is counted, because a successful start adds a line of its
    // own.
    EXPECT_EQ(start_error(stub.settings(std::string(80, 'a'))), "started");
}

// However the lines arrive, the results are the same.
TEST_F(AspellProcessTest, RepliesInEveryShape) {
    for (const char* behaviour : {"en_US", "crlf", "split"}) {
        AspellProcess process = start(behaviour);
        // The second round uses the same process. A reply line left unread or read twice in the
        // first round would shift the answers of the second.
        for (int round = 0; round < 2; ++round) {
            const SpellReply reply = check(process, {"hello", "teh", "xyz"});
            ASSERT_TRUE(reply.has_value()) << behaviour << ": " << reply.error().message();
            EXPECT_EQ(std::get<spell_outcome::Checked>(*reply), kHelloTehXyz) << behaviour;
        }
        // With no words there is no reply to wait for, so the exchange must finish at once with an
        // empty result list.
        EXPECT_EQ(check(process, {}), SpellReply(spell_outcome::Checked{})) << behaviour;
    }
}

TEST_F(AspellProcessTest, ABatchGoesOutAsOneLinePerWord) {
    AspellProcess process = start("en_US");
    ASSERT_TRUE(check(process, {"hello", "don't", "na\u00efve"}).has_value());
    const std::vector<std::string> log = stub.log();
    // The first log line holds the arguments and is skipped. The caret before each word tells
    // Aspell to check the rest of the line as text, even if it begins with a character that is
    // otherwise a command.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
              (std::vector<std::string>{"^hello", "^don't", "^na\u00efve"}));
}

// A word answered by its empty line alone passes, and the next word's
// answer is still its own.
TEST_F(AspellProcessTest, AWordAspellDoesNotCheckPasses) {
    AspellProcess process = start("en_US");
    EXPECT_EQ(check(process, {"\u03a3\u03c9\u03ba\u03c1\u03ac\u03c4\u03b7\u03c2", "teh", "\u65e5\u672c"}),
              SpellReply(spell_outcome::Checked{{std::nullopt, Suggestions{"the", "then", "ten"}, std::nullopt}}));
    // Nothing may be left over: each empty line was counted as the end of one word. Had the first
    // been skipped, the suggestions for "teh" would have gone to the wrong word.
    EXPECT_EQ(process.pending, "");
}

// The stub answers every word twice in one write: the second answer stays
// pending and is the first the next exchange reads.
TEST_F(AspellProcessTest, ASecondReplyInTheSameWriteWaitsForTheNextExchange) {
    AspellProcess process = start("twice");
    EXPECT_EQ(check(process, {"teh"}), SpellReply(spell_outcome::Checked{{Suggestions{"the", "then", "ten"}}}));
    EXPECT_EQ(process.pending, "& teh 3 1: the, then, ten\n\n");
    // "hello" receives the suggestions meant for "teh". Answers are matched to words by their
    // order alone, and the word named in the reply line is not compared.
    EXPECT_EQ(check(process, {"hello"}), SpellReply(spell_outcome::Checked{{Suggestions{"the", "then", "ten"}}}));
}

TEST_F(AspellProcessTest, TwelveSuggestionsKeepTheFirstEightThatFit) {
    // Suggestions past the eighth are dropped without an error, and the word is still reported as
    // misspelled.
    AspellProcess process = start("twelve");
    EXPECT_EQ(check(process, {"teh"}),
              SpellReply(spell_outcome::Checked{{Suggestions{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"}}}));
}

TEST_F(AspellProcessTest, ExchangeFailures) {
    struct Case {
        const char* behaviour;
        std::vector<std::string> words;
        std::string expected;
    };
    // "nocolon" sends "teh" because a correct word's answer has no suggestion list that could be
    // malformed. "short" sends two words, so that the exchange is still incomplete when the child
    // ends and the result is an early exit.
    const Case cases[] = {
        // Standard error wins even though the answer came in the same pass.
        {"stderr", {"hello"}, "Aspell: Warning: odd\u241b[31m thing\u240a"},
        {"flood", {"hello"}, "Aspell response exceeded its size limit"},
        {"longline", {"hello"}, "Aspell response exceeded its size limit"},
        {"badutf8", {"teh"}, "Aspell returned invalid UTF-8"},
        {"exit", {"hello"}, "Aspell exited before completing the check; verify its dictionary configuration"},
        {"short", {"hello", "world"}, "Aspell exited before completing the check; verify its dictionary configuration"},
        {"nocolon", {"teh"}, "Malformed Aspell suggestions"},
    };
    for (const Case& c : cases) {
        // Each case has its own child, which is dropped at the end of the round, so the check
        // after the loop covers all the failures.
        AspellProcess process = start(c.behaviour);
        EXPECT_EQ(error_of(check(process, c.words)), c.expected) << c.behaviour;
    }
    EXPECT_TRUE(test::no_children_left());
}

// By default a write to a pipe without a reader kills the whole test program with SIGPIPE. With
// the signal ignored the write returns EPIPE, the error 32 in the message. The check is an EXPECT,
// so the default action is restored even when it fails.
TEST_F(AspellProcessTest, AClosedInputIsAWriteError) {
    ::signal(SIGPIPE, SIG_IGN);  // as the program does
    AspellProcess process = start("closedin");
    EXPECT_EQ(error_of(check(process, {"hello"})), "Aspell input: Broken pipe (os error 32)");
    ::signal(SIGPIPE, SIG_DFL);
}

TEST_F(AspellProcessTest, AddingAWord) {
    AspellProcess process = start("en_US");
    EXPECT_EQ(handle_spell_request(process, spell_request::AddWord{"velloc"}), SpellReply(spell_outcome::Added{}));
    const std::vector<std::string> log = stub.log();
    // The order matters: "*" adds the word, "#" saves the personal dictionary, and "^" checks the
    // word again. Aspell sends no answer to the first two, so the final check is what shows
    // whether the addition was taken.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
              (std::vector<std::string>{"*velloc", "#", "^velloc"}));
    EXPECT_EQ(check(process, {"velloc"}), SpellReply(spell_outcome::Checked{{std::nullopt}}));

    // Here the word is still reported as misspelled after it was added, and that is turned into an
    // error.
    AspellProcess refusing = start("noadd");
    EXPECT_EQ(error_of(handle_spell_request(refusing, spell_request::AddWord{"velloc"})),
              "Aspell did not accept the dictionary addition");
    // The digit makes the word invalid, which has its own message, different from a refusal by
    // Aspell.
    EXPECT_EQ(error_of(handle_spell_request(refusing, spell_request::AddWord{"velloc2"})), "Invalid word for Aspell");
}

// The program's own limit: an exchange waits five seconds and no more
// than the loaded machine makes of it.
TEST_F(AspellProcessTest, NoReplyWithinFiveSecondsTimesOut) {
    EXPECT_EQ(SpellSettings{}.exchange_limit, 5s);
    EXPECT_EQ(spell_settings_from_env().exchange_limit, 5s);
    // The start-up exchange gets the loaded machine's time; the limit under
    // test is the one of the exchange that never gets its reply.
    auto process = start_aspell(stub.settings("slow"), cancel);
    ASSERT_TRUE(process.has_value()) << process.error().message();
    // The limit is read from the process when an exchange begins, so it can be shortened after the
    // greeting has been received.
    process->exchange_limit = SpellSettings{}.exchange_limit;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(check(*process, {"hello"})), "Aspell response timed out");
    const auto took = std::chrono::steady_clock::now() - began;
    // The lower bound shows that the exchange did not give up early; the upper one allows for the
    // delay in noticing the timeout.
    EXPECT_GT(took, 5s);
    EXPECT_LT(took, 5s + test::kPromptly);
}

TEST_F(AspellProcessTest, CancelStopsAnExchangePromptly) {
    AspellProcess process = start("slow");
    // The test's own thread is blocked inside the exchange, so another one has to set the flag.
    // The pause gives the exchange time to begin waiting.
    std::thread canceller([this] {
        std::this_thread::sleep_for(100ms);
        cancel.cancel();
    });
    // The time measured includes the canceller's pause of 100 ms.
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(check(process, {"hello"})), "Spell check cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - began, test::kPromptly);
    // A thread destroyed while still joinable ends the program. The checks above are EXPECTs, so a
    // mismatch does not skip the join.
    canceller.join();
}

TEST_F(AspellProcessTest, DroppingTheProcessEndsTheChild) {
    {
        AspellProcess process = start("slow");
        // Moving hands over the child: the emptied object must neither end it nor wait for it. The
        // child is still there after the move and goes when the new owner is destroyed at the end
        // of the block.
        AspellProcess moved = std::move(process);
        EXPECT_FALSE(test::no_children_left());
    }
    EXPECT_TRUE(test::no_children_left());
}

}  // namespace
}  // namespace vt
