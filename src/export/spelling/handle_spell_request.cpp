/*
 * Turns a request into Aspell input lines, runs them as one exchange and turns the reply into an
 * outcome. Both kinds of request validate their words before anything is written, then share one
 * helper that reads and parses the reply. An error passes straight back to the caller.
 */
#include "export/spelling/handle_spell_request.hpp"

#include "export/spelling/aspell_word.hpp"

namespace vt {

namespace {

std::expected<std::vector<AspellWordResult>, SpellError> exchange(AspellProcess& process, const std::string& input,
                                                                  std::size_t words) {
    auto lines = aspell_transaction(process, input, words, false);
    if (!lines) return std::unexpected(lines.error());
    return parse_aspell_replies(*lines, words);
}

SpellReply check(AspellProcess& process, const spell_request::Check& request) {
    if (request.words.size() > kMaxSpellBatchWords) {
        return std::unexpected(SpellError::of(SpellErrorKind::BatchTooLarge));
    }
    std::string input;
    for (const std::string& word : request.words) {
        if (auto valid = validate_aspell_word(word); !valid) return std::unexpected(valid.error());
        input += '^';
        input += word;
        input += '\n';
    }
    // The words "cat" and "teh" are sent as "^cat\n^teh\n", and the exchange waits for two empty
    // lines.
    auto results = exchange(process, input, request.words.size());
    if (!results) return std::unexpected(results.error());
    return spell_outcome::Checked{std::move(*results)};
}

SpellReply add_word(AspellProcess& process, const spell_request::AddWord& request) {
    if (auto valid = validate_aspell_word(request.word); !valid) return std::unexpected(valid.error());
    const std::string input = "*" + request.word + "\n#\n^" + request.word + "\n";
    // Three lines go out, but only one empty line is awaited, the one that ends the reply to the
    // check.
    auto results = exchange(process, input, 1);
    if (!results) return std::unexpected(results.error());
    // Exactly one result was demanded, so front() exists; a value in it means the word is still
    // wrong.
    if (results->front().has_value()) return std::unexpected(SpellError::of(SpellErrorKind::AdditionRefused));
    return spell_outcome::Added{};
}

}  // namespace

SpellReply handle_spell_request(AspellProcess& process, const SpellRequest& request) {
    if (const auto* words = std::get_if<spell_request::Check>(&request)) return check(process, *words);
    return add_word(process, std::get<spell_request::AddWord>(request));
}

}  // namespace vt
