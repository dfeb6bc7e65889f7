/*
 * Checks how the locale variables decide whether the terminal text is UTF-8. The first test passes
 * values directly; the second changes the real environment through a fixture that clears the
 * variables first and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "terminal/capabilities/locale_check.hpp"

namespace vt {
namespace {

using Values = std::array<std::optional<std::string>, 3>;

TEST(LocaleCheck, DecidingValue) {
    // Values stand in the order LC_ALL, LC_CTYPE, LANG, and the first one that is set and not
    // empty decides alone. The name is found anywhere in the value, with case and hyphens ignored,
    // so "xutf8y" and "U-T-F-8" both count.
    const std::pair<Values, bool> cases[] = {
        {{std::nullopt, std::nullopt, "en_US.UTF-8"}, true},
        {{std::nullopt, std::nullopt, "C.utf8"}, true},
        {{std::nullopt, std::nullopt, "de_DE.Utf-8"}, true},
        {{std::nullopt, std::nullopt, "xutf8y"}, true},
        {{std::nullopt, std::nullopt, "U-T-F-8"}, true},
        {{std::nullopt, std::nullopt, "en_US"}, false},
        {{std::nullopt, std::nullopt, "C"}, false},
        {{std::nullopt, std::nullopt, std::nullopt}, false},
        {{"", "C", "en_US.UTF-8"}, false},  // LC_CTYPE decides
        {{"C", std::nullopt, "en_US.UTF-8"}, false},
        {{"", "", "en_US.UTF-8"}, true},
        {{std::nullopt, "C.UTF-8", "C"}, true},
        {{"", "", ""}, false},
        {{std::nullopt, std::nullopt, "UTF\xc5\xbf-8"}, false},  // no ASCII folding beyond A to Z
    };
    for (const auto& [values, expected] : cases) {
        EXPECT_EQ(locale_values_are_utf8(values), expected)
            << values[0].value_or("-") << " " << values[1].value_or("-") << " " << values[2].value_or("-");
    }
}

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnvironment : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Unset and empty are kept apart so that TearDown can remove a variable that did not
            // exist before.
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < 3; ++i) {
            if (saved_[i]) {
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }
    // saved_ follows this order, and so do the indices of read_locale_vars used below.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, ReadsTheEnvironmentAtEveryCall) {
    EXPECT_FALSE(locale_is_utf8());
    ::setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_TRUE(locale_is_utf8());
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_CTYPE", "C", 1);
    // The empty LC_ALL is passed over, then "C" in LC_CTYPE wins over the UTF-8 name in LANG.
    EXPECT_FALSE(locale_is_utf8());
    // A value that is not UTF-8 does not count.
    ::setenv("LC_CTYPE", "\xff", 1);
    EXPECT_EQ(read_locale_vars()[1], std::nullopt);
    EXPECT_EQ(read_locale_vars()[0], "");
    // With LC_CTYPE left out and LC_ALL empty, LANG decides again.
    EXPECT_TRUE(locale_is_utf8());
}

}  // namespace
}  // namespace vt
