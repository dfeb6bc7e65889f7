// The real Aspell (Debian aspell and aspell-en). A missing Aspell fails
// these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/spelling/aspell_process.hpp"
#include "export/spelling/handle_spell_request.hpp"
#include "support/busy_machine.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

class RealAspell : public ::testing::Test {
  protected:
    // Aspell with time for a busy machine to answer.
    AspellProcess start(SpellSettings settings = {}) {
        settings.exchange_limit = test::kBusyMachineLimit;
        auto process = start_aspell(settings, cancel);
        if (!process) ADD_FAILURE() << "the real aspell: " << process.error().message();
        return process ? std::move(*process) : AspellProcess();
    }
    static std::vector<AspellWordResult> check(AspellProcess& process, std::vector<std::string> words) {
        SpellReply reply = handle_spell_request(process, spell_request::Check{std::move(words)});
        if (!reply) {
            ADD_FAILURE() << reply.error().message();
            return {};
        }
        return std::get<spell_outcome::Checked>(*reply).results;
    }

    CancelFlag cancel;
};

TEST_F(RealAspell, ChecksWords) {
    AspellProcess process = start();
    const std::vector<AspellWordResult> results = check(process, {"teh", "don't", "qqqqqqqqqqqq", "hello"});
    ASSERT_EQ(results.size(), 4u);
    ASSERT_TRUE(results[0].has_value());
    EXPECT_LE(results[0]->size(), kMaxAspellSuggestions);
    EXPECT_NE(std::find(results[0]->begin(), results[0]->end(), "the"), results[0]->end());
    EXPECT_FALSE(results[1].has_value()) << "don't";
    ASSERT_TRUE(results[2].has_value());
    EXPECT_TRUE(results[2]->empty());
    EXPECT_FALSE(results[3].has_value());
}

// English Aspell finds no word to check in Greek or Japanese: it answers
// such a word with its empty line alone, and the words after it are still
// checked.
TEST_F(RealAspell, AWordOfAnotherScriptPasses) {
    AspellProcess process = start();
    const std::vector<AspellWordResult> results =
        check(process, {"\u03a3\u03c9\u03ba\u03c1\u03ac\u03c4\u03b7\u03c2", "\u65e5\u672c", "teh", "hello"});
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[0].has_value());
    EXPECT_FALSE(results[1].has_value());
    ASSERT_TRUE(results[2].has_value());
    EXPECT_NE(std::find(results[2]->begin(), results[2]->end(), "the"), results[2]->end());
    EXPECT_FALSE(results[3].has_value());
}

TEST_F(RealAspell, AnAddedWordIsCorrectAndSaved) {
    test::TempDir dir;
    SpellSettings settings;
    settings.personal = dir.file("personal.pws");
    {
        AspellProcess process = start(settings);
        ASSERT_TRUE(check(process, {"vellocian"})[0].has_value());
        EXPECT_EQ(handle_spell_request(process, spell_request::AddWord{"vellocian"}),
                  SpellReply(spell_outcome::Added{}));
        EXPECT_FALSE(check(process, {"vellocian"})[0].has_value());
    }
    // The dictionary was saved: a new Aspell knows the word too.
    AspellProcess again = start(settings);
    EXPECT_FALSE(check(again, {"vellocian"})[0].has_value());
}

TEST_F(RealAspell, ALanguageWithoutDictionaryFailsWithAspellsOwnText) {
    SpellSettings settings;
    settings.lang = "xx_YY";
    settings.exchange_limit = test::kBusyMachineLimit;
    auto process = start_aspell(settings, cancel);
    ASSERT_FALSE(process.has_value());
    const std::string message = process.error().message();
    EXPECT_TRUE(message.starts_with("Aspell: ")) << message;
    EXPECT_NE(message.find("xx_YY"), std::string::npos) << message;
}

}  // namespace
}  // namespace vt
