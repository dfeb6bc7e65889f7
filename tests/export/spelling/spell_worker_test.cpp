// The spelling thread and the editor's handle on it, with the scripted
// stand-in for Aspell; and the settings read from the environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "export/spelling/aspell_stub.hpp"
#include "export/spelling/spell_worker.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

// The names of this process's threads.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    // Linux keeps one directory here per thread, with the thread's name in "comm". A thread that
    // ends between the listing and the read gives an empty name, which matches nothing.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

std::size_t spelling_threads() {
    // This counts across the whole process, so a thread left behind by another worker would be
    // counted too.
    return static_cast<std::size_t>(std::ranges::count(thread_names(), std::string(kSpellThreadName)));
}

// Polls as the editor does until something other than "waiting" comes.
SpellPoll wait_for_reply(SpellWorker& worker) {
    // The deadline is tested after a poll, so at least one poll is made. When time runs out the
    // "waiting" value itself is returned, and callers see it as a wrong result instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + test::kEventWait;
    for (;;) {
        SpellPoll poll = poll_spell_reply(worker);
        if (!std::holds_alternative<SpellReplyWaiting>(poll) || std::chrono::steady_clock::now() > deadline) {
            return poll;
        }
        std::this_thread::sleep_for(2ms);
    }
}

// Reduces a poll to one text, so that a test can compare a success, an error message, a stopped
// worker and an overdue reply in the same way.
std::string error_text(const SpellPoll& poll) {
    if (const auto* reply = std::get_if<SpellReply>(&poll))
        return reply->has_value() ? "success" : reply->error().message();
    return std::holds_alternative<SpellWorkerStopped>(poll) ? "stopped" : "waiting";
}

std::string submit_text(SpellWorker& worker, const SpellSettings& settings, SpellRequest request) {
    auto submitted = submit_spell_request(worker, settings, std::move(request));
    return submitted ? "accepted" : submitted.error().message();
}

// Waits until the stub has logged this many lines (arguments included).
void wait_for_log(const test::AspellStub& stub, std::size_t lines) {
    const auto deadline = std::chrono::steady_clock::now() + test::kEventWait;
    while (stub.log().size() < lines && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // continues.
    ASSERT_GE(stub.log().size(), lines);
}

const spell_request::Check kHello{{"hello"}};

// The stub belongs to the fixture and the workers to the test bodies, so a worker and its Aspell
// are gone before the stub's log directory is removed.
class SpellWorkerTest : public ::testing::Test {
  protected:
    test::AspellStub stub;
};

TEST_F(SpellWorkerTest, ChecksAddsAndChecksAgainOnOneThread) {
    SpellWorker worker;
    EXPECT_FALSE(worker.busy());
    // A worker that was never given a request polls as "waiting", not as "stopped".
    EXPECT_TRUE(std::holds_alternative<SpellReplyWaiting>(poll_spell_reply(worker)));
    const SpellSettings settings = stub.settings("en_US");

    ASSERT_EQ(submit_text(worker, settings, spell_request::Check{{"teh", "world"}}), "accepted");
    // The worker counts as busy until its reply has been polled, not just until the thread has
    // finished. Otherwise this check would race with a quick answer.
    EXPECT_TRUE(worker.busy());
    EXPECT_EQ(std::get<SpellReply>(wait_for_reply(worker)),
              SpellReply(spell_outcome::Checked{{std::vector<std::string>{"the", "then", "ten"}, std::nullopt}}));
    EXPECT_FALSE(worker.busy());

    // "teh" was misspelled in the first request. That it passes in the third shows that the
    // addition reached the same Aspell that answers the later check.
    ASSERT_EQ(submit_text(worker, settings, spell_request::AddWord{"teh"}), "accepted");
    EXPECT_EQ(std::get<SpellReply>(wait_for_reply(worker)), SpellReply(spell_outcome::Added{}));
    ASSERT_EQ(submit_text(worker, settings, spell_request::Check{{"teh"}}), "accepted");
    EXPECT_EQ(std::get<SpellReply>(wait_for_reply(worker)), SpellReply(spell_outcome::Checked{{std::nullopt}}));
    // One Aspell served all three.
    EXPECT_EQ(std::ranges::count_if(stub.log(), [](const std::string& l) { return l.starts_with("["); }), 1);
}

TEST_F(SpellWorkerTest, ASecondRequestWhileBusyIsRefusedWithoutAThread) {
    SpellWorker worker;
    ASSERT_EQ(submit_text(worker, stub.settings("slow"), kHello), "accepted");
    // Two log lines are the arguments and the word "hello". From then on the request is with
    // Aspell and unanswered, so the second submission surely meets a busy worker.
    wait_for_log(stub, 2);
    EXPECT_EQ(spelling_threads(), 1u);
    EXPECT_EQ(submit_text(worker, stub.settings("slow"), kHello), "Previous spelling request is still running");
    EXPECT_EQ(spelling_threads(), 1u);
    // Still two lines: the refused request neither started another Aspell nor sent it a word.
    EXPECT_EQ(stub.log().size(), 2u);
}

TEST_F(SpellWorkerTest, AStartFailureIsTheFirstReplyThenTheWorkerIsUnavailable) {
    test::StubPrograms programs;
    const SpellSettings missing{.program = programs.file("no-such-aspell"), .lang = "en_US", .personal = std::nullopt};
    SpellWorker worker;
    // Aspell is started on the worker's thread, so the submission itself succeeds and the failure
    // arrives as the reply.
    ASSERT_EQ(submit_text(worker, missing, kHello), "accepted");
    EXPECT_EQ(error_text(wait_for_reply(worker)),
              "Cannot start Aspell: No such file or directory (os error 2). Install aspell and a language dictionary.");
    // The failure is final for this worker: it does not try to start Aspell again, and a new
    // worker is needed.
    EXPECT_EQ(submit_text(worker, missing, kHello), "Aspell worker is unavailable; close and reopen Spell Check");
    EXPECT_FALSE(worker.busy());

    // An empty language is kept from the environment and refused at start.
    // The thread ends at once, yet every first request is taken and
    // answered with the reason, however the thread and the caller meet.
    for (int round = 0; round < 200; ++round) {
        // Each round needs a new worker, because the one before has already failed for good.
        SpellWorker again;
        ASSERT_EQ(submit_text(again, stub.settings(""), kHello), "accepted") << round;
        ASSERT_EQ(error_text(wait_for_reply(again)), "Invalid Aspell language; use a dictionary name such as en_US");
    }
    // The log file appears when the stub runs, so its absence covers all the rounds above.
    EXPECT_FALSE(stub.started());
}

TEST_F(SpellWorkerTest, TheThreadStopsAfterAnErrorReply) {
    // One word more than a batch may hold; the end of this test sends exactly the limit.
    std::vector<std::string> too_many(kMaxSpellBatchWords + 1, "hello");
    struct Case {
        spell_request::Check request;
        std::string expected;
    };
    const Case cases[] = {
        {{too_many}, "Spelling batch too large"},
        {{{"hello", "x2"}}, "Invalid word for Aspell"},
    };
    for (const Case& c : cases) {
        // A stub of its own gives each case an empty log, so the count below is not affected by
        // the case before. It is declared before the worker and therefore outlives it.
        test::AspellStub own;
        SpellWorker worker;
        const SpellSettings settings = own.settings("en_US");
        ASSERT_EQ(submit_text(worker, settings, c.request), "accepted");
        EXPECT_EQ(error_text(wait_for_reply(worker)), c.expected);
        // Nothing was written to Aspell, and it has been ended.
        EXPECT_EQ(own.log().size(), 1u) << c.expected;
        // There is no waiting here, so the child must already have been ended by the time the
        // error reply can be polled.
        EXPECT_TRUE(test::no_children_left()) << c.expected;
        EXPECT_EQ(submit_text(worker, settings, kHello), "Aspell worker is unavailable; close and reopen Spell Check");
    }
    // A full batch is no error.
    SpellWorker worker;
    const std::vector<std::string> full(kMaxSpellBatchWords, "hello");
    ASSERT_EQ(submit_text(worker, stub.settings("en_US"), spell_request::Check{full}), "accepted");
    // A default-made result has no value, which stands for a correct word, so this expects every
    // "hello" in the batch to pass.
    EXPECT_EQ(std::get<SpellReply>(wait_for_reply(worker)),
              SpellReply(spell_outcome::Checked{std::vector<AspellWordResult>(kMaxSpellBatchWords)}));
}

TEST_F(SpellWorkerTest, TheThreadIsNamedAspell) {
    SpellWorker worker;
    // Making a worker starts no thread; the first submission does.
    EXPECT_EQ(spelling_threads(), 0u);
    ASSERT_EQ(submit_text(worker, stub.settings("en_US"), kHello), "accepted");
    // Nothing is waited for here, so the thread must already bear its name when the submission
    // returns.
    EXPECT_EQ(spelling_threads(), 1u);
    ASSERT_EQ(error_text(wait_for_reply(worker)), "success");
}

TEST_F(SpellWorkerTest, DroppingDuringASlowExchangeStopsAndJoinsPromptly) {
    // The optional lets the test destroy the worker at a chosen moment and time it.
    std::optional<SpellWorker> worker(std::in_place);
    ASSERT_EQ(submit_text(*worker, stub.settings("slow"), kHello), "accepted");
    // Waiting for the word to be logged makes sure that the worker is dropped in the middle of an
    // exchange and not before it.
    wait_for_log(stub, 2);
    const auto began = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, test::kPromptly);
    // The destructor has to join the thread, not merely ask it to stop, for the count to be zero
    // straight away.
    EXPECT_EQ(spelling_threads(), 0u);
    EXPECT_TRUE(test::no_children_left());
}

TEST_F(SpellWorkerTest, DroppingAnIdleWorkerStopsItsThread) {
    std::optional<SpellWorker> worker(std::in_place);
    ASSERT_EQ(submit_text(*worker, stub.settings("en_US"), kHello), "accepted");
    // After the reply the thread has no exchange to cancel and is waiting for its next request, so
    // dropping the worker must wake it from a different wait than in the test above.
    ASSERT_EQ(error_text(wait_for_reply(*worker)), "success");
    const auto began = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, test::kPromptly);
    EXPECT_TRUE(test::no_children_left());
}

TEST_F(SpellWorkerTest, AThreadThatCannotStartIsRefused) {
    SpellWorker worker;
    {
        // Thread starts fail with this error while the object lives; the block ends that before
        // the second submission.
        ScopedSpellThreadStartFailure failure(EAGAIN);
        // Unlike an Aspell that cannot be started, this error comes back from the submission
        // itself, since there is no thread to deliver a reply.
        EXPECT_EQ(submit_text(worker, stub.settings("en_US"), kHello),
                  "Cannot start Aspell worker: Resource temporarily unavailable (os error 11)");
    }
    EXPECT_FALSE(worker.busy());
    // Nothing is left half made: the next submission starts a thread.
    ASSERT_EQ(submit_text(worker, stub.settings("en_US"), kHello), "accepted");
    EXPECT_EQ(error_text(wait_for_reply(worker)), "success");
}

TEST(SpellSettingsFromEnv, Table) {
    struct Case {
        // No value means that the variable is not set, which differs from set but empty.
        std::optional<std::string> program, lang, personal;
        SpellSettings expected;
    };
    // Defaults replace unset variables, while empty values are kept as they are: an empty personal
    // dictionary stays an empty string and does not become "none". A language that is not valid
    // UTF-8 falls back to "en_US".
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, {.program = "aspell", .lang = "en_US", .personal = std::nullopt}},
        {"", "", "", {.program = "", .lang = "", .personal = ""}},
        {"/opt/aspell",
         "de_DE",
         "/home/u/.pws",
         {.program = "/opt/aspell", .lang = "de_DE", .personal = "/home/u/.pws"}},
        {std::nullopt, "en\xff", std::nullopt, {.program = "aspell", .lang = "en_US", .personal = std::nullopt}},
    };
    for (const Case& c : cases) {
        // All three variables are set or cleared in each round, so the result does not depend on
        // the environment the tests are run in. The objects must live until the settings have been
        // read.
        test::ScopedEnv program("RU51_ASPELL", c.program);
        test::ScopedEnv lang("RU51_SPELL_LANG", c.lang);
        test::ScopedEnv personal("RU51_ASPELL_PERSONAL", c.personal);
        EXPECT_EQ(spell_settings_from_env(), c.expected) << c.lang.value_or("unset");
    }
}

}  // namespace
}  // namespace vt
