// Searching a hand-written cached catalogue with the real script and
// python3, offline: every connection is refused by the sandbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/font_service/font_service_harness.hpp"
#include "export/font_service/run_font_service.hpp"

namespace vt {
namespace {

// The category is kept as JSON rather than as a string, so that an entry can hold a value of the
// wrong type.
struct Family {
    std::string family;
    std::optional<nlohmann::json> category;  // none: no "category" member
};

// Sorted by the case-folded name, as the script writes its catalogue.
std::vector<Family> catalog_families() {
    // The tests address entries by position: Abel is 0, Family 00 to 44 are 1 to 45, Noto Sans 46,
    // Open Sans 47, Open Sans Condensed 48, OpenSans Hebrew 49, Sans Open 50 and the last 51, 52
    // in all. A new entry shifts those behind it.
    std::vector<Family> families = {{"Abel", "sans-serif"}};
    // The 45 fillers push the catalogue past one page of 40. The leading zero keeps the order by
    // name equal to the order by number.
    for (int i = 0; i < 45; ++i) {
        families.push_back({(i < 10 ? "Family 0" : "Family ") + std::to_string(i), "serif"});
    }
    families.push_back({"Noto Sans", std::nullopt});
    families.push_back({"Open Sans", "sans-serif"});
    families.push_back({"Open Sans Condensed", "sans-serif"});
    families.push_back({"OpenSans Hebrew", 7});
    families.push_back({"Sans Open", "display"});
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // after \x9F would become part of it.
    families.push_back(
        {"Stra\xC3\x9F"
         "e Sans",
         "serif"});
    return families;
}

// The reply's form of entries [first, first + count).
nlohmann::json page(std::size_t first, std::size_t count) {
    const auto families = catalog_families();
    nlohmann::json fonts = nlohmann::json::array();
    // A page is cut off at the end of the list: page(40, 40) holds only the 12 entries from 40 to
    // 51.
    for (std::size_t i = first; i < first + count && i < families.size(); ++i) {
        const auto& category = families[i].category;
        // A missing category (Noto Sans) and one that is not a string (OpenSans Hebrew) both come
        // back as an empty string.
        fonts.push_back({{"family", families[i].family},
                         {"category", category && category->is_string() ? *category : nlohmann::json("")}});
    }
    return fonts;
}

// The total counts all matches, not just those on the page. The offset is signed and wide because
// both -5 and 4000000000 are echoed.
nlohmann::json search_result(std::size_t total, long long offset, nlohmann::json fonts) {
    return {{"total", total}, {"offset", offset}, {"fonts", std::move(fonts)}};
}

class FontSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running outside a working sandbox.
        ASSERT_EQ(test::sandbox_problem(), "");
        nlohmann::json catalog = nlohmann::json::array();
        for (const auto& entry : catalog_families()) {
            nlohmann::json item = {{"family", entry.family}};
            if (entry.category) item["category"] = *entry.category;
            catalog.push_back(item);
        }
        // Entries without a family name are never matched.
        catalog.push_back(5);
        catalog.push_back({{"category", "serif"}});
        test::write_text(cache.file("google-catalog.json"), catalog.dump());
    }

    test::Sandbox sandbox;
    test::TempDir cache;
    // It must be declared after the cache folder: members are initialised in this order and it
    // needs the path. It is also destroyed first, while the folder still exists.
    const test::ScopedEnv cache_dir{"RU51_FONT_DIR", cache.path()};
};

TEST_F(FontSearch, PagesOfCaseFoldedLetterAndDigitMatches) {
    const std::size_t all = catalog_families().size();
    // Sans Open is not among them, since its letters run "sansopen" and do not contain "opensans".
    const nlohmann::json open_sans = page(47, 3);
    struct Case {
        std::string query;
        std::uint32_t offset;
        nlohmann::json expected;
    };
    // Matching looks for the query's folded letters and digits inside those of the name. "family
    // 4" becomes "family4", found in Family 40 to 44 at positions 41 to 45 but not in Family 04.
    // Folding turns the sharp s into "ss", so STRASSE finds the last entry. An offset past the end
    // gives an empty page with the total unchanged.
    const Case cases[] = {
        {"", 0, search_result(all, 0, page(0, 40))},
        {"", 40, search_result(all, 40, page(40, 40))},
        {"", static_cast<std::uint32_t>(all), search_result(all, static_cast<long long>(all), nlohmann::json::array())},
        {"", 4000000000u, search_result(all, 4000000000, nlohmann::json::array())},
        {"Open Sans", 0, search_result(3, 0, open_sans)},
        {"opensans", 0, search_result(3, 0, open_sans)},
        {"OPEN-SANS", 0, search_result(3, 0, open_sans)},
        {"open sans", 1, search_result(3, 1, page(48, 2))},
        {"family 4", 0, search_result(5, 0, page(41, 5))},
        {"STRASSE", 0, search_result(1, 0, page(51, 1))},
        {"no such family", 0, search_result(0, 0, nlohmann::json::array())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " from " + std::to_string(c.offset));
        const auto reply = run_font_service({FontServiceOperation::Search, c.query, c.offset});
        ASSERT_TRUE(reply.has_value()) << reply.error().message();
        EXPECT_EQ(*reply, c.expected);
    }
}

TEST_F(FontSearch, TheScriptsOwnArguments) {
    const std::size_t all = catalog_families().size();
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        FontServiceReply expected;
    };
    // An operation the script does not know is handled as a search, as the "anything else" row
    // shows.
    const Case cases[] = {
        // A negative offset is echoed, and the page starts at the first match.
        {{cache.path(), "search", "", "-5"}, 0, search_result(all, -5, page(0, 40))},
        // Query and offset may be left out.
        {{cache.path(), "search"}, 0, search_result(all, 0, page(0, 40))},
        {{cache.path(), "anything else", "sans open"}, 0, search_result(1, 0, page(50, 1))},
        // Installing needs the exact family name of an entry.
        {{cache.path(), "install", "open sans", "0"},
         1,
         std::unexpected(FontServiceError::script(std::string(test::kUnknownFamilyMessage)))},
        {{cache.path(), "install"},
         1,
         std::unexpected(FontServiceError::script(std::string(test::kUnknownFamilyMessage)))},
        {{cache.path()},
         1,
         std::unexpected(FontServiceError::script("Font service needs a cache folder and an operation"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "no operation");
        const auto run = test::run_script(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.reply, c.expected);
    }
}

TEST_F(FontSearch, ModulesInTheWorkingFolderAreNeverImported) {
    const test::TempDir folder;
    for (const char* module : {"json.py", "hashlib.py", "ssl.py", "tempfile.py", "urllib.py"}) {
        // Each planted module shares its name with a standard one and ends the script when
        // imported, so a single wrong import would spoil the exit code and reply.
        test::write_text(folder.file(module), "raise SystemExit('imported from the working folder')\n");
    }
    const auto run = test::run_script({cache.path(), "search", "abel", "0"}, folder.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.reply, search_result(1, 0, page(0, 1)));
}

TEST_F(FontSearch, WithoutACachedCatalogAndOfflineTheServiceIsUnavailable) {
    const test::TempDir empty;
    for (auto operation : {FontServiceOperation::Search, FontServiceOperation::Refresh}) {
        // The empty folder is passed explicitly, so the catalogue that the fixture wrote is out of
        // reach and a search has to download one too.
        const auto reply = run_font_service({operation, "", 0}, empty.path(), test::kScriptLimit);
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error().message(), test::kUnavailableMessage);
    }
    // Nothing was written, not even a temporary file.
    EXPECT_TRUE(test::file_names(empty.path()).empty());
    // A refresh never reads the cached catalogue.
    const auto refreshed = run_font_service({FontServiceOperation::Refresh, "", 0});
    // This call uses the fixture's folder, where a usable catalogue exists, and must fail all the
    // same.
    ASSERT_FALSE(refreshed.has_value());
    EXPECT_EQ(refreshed.error().message(), test::kUnavailableMessage);
}

}  // namespace
}  // namespace vt
