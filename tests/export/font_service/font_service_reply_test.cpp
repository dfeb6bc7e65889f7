// Reading the script's standard output: one JSON value and white space, an
// error object, anything else as it is; and the error texts.
#include <gtest/gtest.h>

#include <string>

#include "export/font_service/font_service_reply.hpp"

namespace vt {
namespace {

using namespace std::string_literals;

// Hands the text's bytes straight to font_service_reply, so the reply rules are tested without
// starting a process. The length comes from text.size(), not from a terminating zero, so embedded
// zero bytes and broken UTF-8 reach the reader unchanged. The table test sorts outputs into parsed
// values and the invalid-response error; the tests after it cover a script's own error and the
// fixed message texts.
FontServiceReply reply_of(const std::string& text) {
    return font_service_reply(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(FontServiceReply, OneJsonValueFollowedOnlyByWhiteSpace) {
    struct Case {
        std::string output;
        std::optional<nlohmann::json> value;  // none: the invalid-response error
    };
    // nested(2) gives "[[]]", two levels deep. The table uses kMaxReplyNesting and one more, which
    // pins the limit as inclusive.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The s suffix on some literals keeps their zero bytes: without it the string would end at the
    // first one, and the case would turn into a valid reply. Single values are written json(42)
    // with parentheses, since braces would make the array [42].
    const Case cases[] = {
        {R"({"total":1,"offset":0,"fonts":[{"family":"A","category":""}]})",
         nlohmann::json{{"total", 1}, {"offset", 0}, {"fonts", {{{"family", "A"}, {"category", ""}}}}}},
        {"{\"family\":\"A\",\"path\":\"/c/x.ttf\"}\n \t\r\n", nlohmann::json{{"family", "A"}, {"path", "/c/x.ttf"}}},
        {" \n[1,2]", nlohmann::json{1, 2}},
        {"42", nlohmann::json(42)},
        {R"("text")", nlohmann::json("text")},
        {R"({"error":5})", nlohmann::json{{"error", 5}}},
        {R"({"error":null,"family":"A"})", nlohmann::json{{"error", nullptr}, {"family", "A"}}},
        {"\"\\u00e9\"", nlohmann::json("\xC3\xA9")},
        {nested(kMaxReplyNesting), nlohmann::json::parse(nested(kMaxReplyNesting))},
        {"[\"[[[[\", {\"a\": \"\\\"[\"}]", nlohmann::json{"[[[[", {{"a", "\"["}}}},
        {"", std::nullopt},
        {"   \n", std::nullopt},
        {"{\"a\":1}\nTraceback (most recent call last):\n", std::nullopt},
        {"{\"a\":1}{\"b\":2}", std::nullopt},
        {"{\"a\":1}\f", std::nullopt},
        {"{\"a\":1}\v", std::nullopt},
        {"{\"a\":1}\0"s, std::nullopt},
        {"{\"a\":1}\0{\"b\":2}"s, std::nullopt},
        {"{\"a\":\"x\0y\"}"s, std::nullopt},
        {"{\"a\":1", std::nullopt},
        {"{'a':1}", std::nullopt},
        {"{\"a\":\"\xFF\"}", std::nullopt},
        {"{\"a\":1} // note", std::nullopt},
        {"NaN", std::nullopt},
        {nested(kMaxReplyNesting + 1), std::nullopt},
        {nested(100000), std::nullopt},
    };
    for (const auto& c : cases) {
        // Cut to 60 bytes because the deepest case is 200000 characters long.
        SCOPED_TRACE(c.output.substr(0, 60));
        const auto reply = reply_of(c.output);
        if (c.value) {
            // ASSERT rather than EXPECT: going on would dereference a reply that holds no value.
            ASSERT_TRUE(reply.has_value()) << reply.error().message();
            EXPECT_EQ(*reply, *c.value);
        } else {
            ASSERT_FALSE(reply.has_value());
            EXPECT_EQ(reply.error(), FontServiceError::invalid_response());
        }
    }
}

TEST(FontServiceReply, AnErrorMemberThatIsATextIsTheScriptsError) {
    // The extra "total" member shows that a text under "error" decides the result, whatever else
    // the object holds.
    const auto reply = reply_of(R"({"error":"Untrusted font service URL","total":3})");
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), FontServiceError::script("Untrusted font service URL"));
    EXPECT_EQ(reply.error().message(), "Untrusted font service URL");
    // The text is shown as it is, braces and all.
    EXPECT_EQ(reply_of(R"({"error":"{path} {}"})").error().message(), "{path} {}");
}

TEST(FontServiceReply, ErrorTexts) {
    EXPECT_EQ(FontServiceError::unavailable().message(),
              "Font browser needs Python 3 and a working network (or its cached catalog)");
    EXPECT_EQ(FontServiceError::invalid_response().message(), "Font service returned an invalid response");
    EXPECT_EQ(FontServiceError::script("boom").message(), "boom");
}

}  // namespace
}  // namespace vt
