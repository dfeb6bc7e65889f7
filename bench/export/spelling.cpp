// Speed of spell checking through the real Aspell (aspell and aspell-en):
//   start          starting Aspell and reading its greeting
//   check_batch    one exchange of 128 English words, every other one with
//                  two middle letters swapped, so that Aspell looks for
//                  suggestions for about half of them (a swap of two equal
//                  letters leaves a word correct; the counter "misspelled"
//                  says how many were not); the time per iteration is the
//                  time per batch, which a page needs one of
//   add_word       adding a word to a personal dictionary in a temporary
//                  folder, saving it and checking the word again
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/spelling/aspell_process.hpp"
#include "export/spelling/handle_spell_request.hpp"

namespace vt {
namespace {

constexpr const char* kWords[] = {
    "about",     "after",    "again",      "answer",    "because",   "before",    "between",   "country",
    "different", "during",   "enough",     "example",   "family",    "father",    "following", "government",
    "important", "language", "learn",      "letter",    "little",    "morning",   "mother",    "mountain",
    "necessary", "number",   "often",      "paragraph", "people",    "picture",   "question",  "receive",
    "remember",  "sentence", "separate",   "should",    "something", "sometimes", "spelling",  "station",
    "straight",  "student",  "surface",    "system",    "teacher",   "thought",   "through",   "together",
    "toward",    "travel",   "understand", "usually",   "village",   "weather",   "without",   "window",
    "wonder",    "working",  "writing",    "written",   "yesterday", "yellow",    "document",  "printer",
};

std::vector<std::string> batch() {
    std::vector<std::string> words;
    for (const char* word : kWords) {
        std::string correct = word;
        std::string wrong = correct;
        std::swap(wrong[wrong.size() / 2 - 1], wrong[wrong.size() / 2]);
        words.push_back(std::move(correct));
        words.push_back(std::move(wrong));
    }
    return words;
}

AspellProcess start(benchmark::State& state, const SpellSettings& settings = {}) {
    auto process = start_aspell(settings, CancelFlag());
    if (!process) {
        state.SkipWithError(process.error().message().c_str());
        return {};
    }
    return std::move(*process);
}

void BM_Start(benchmark::State& state) {
    for (auto _ : state) {
        AspellProcess process = start(state);
        benchmark::DoNotOptimize(process.child);
    }
}
BENCHMARK(BM_Start)->Name("start")->Unit(benchmark::kMillisecond);

void BM_CheckBatch(benchmark::State& state) {
    AspellProcess process = start(state);
    const SpellRequest request = spell_request::Check{batch()};
    std::size_t misspelled = 0;
    for (auto _ : state) {
        SpellReply reply = handle_spell_request(process, request);
        if (!reply) {
            state.SkipWithError(reply.error().message().c_str());
            break;
        }
        misspelled = 0;
        for (const AspellWordResult& result : std::get<spell_outcome::Checked>(*reply).results) {
            if (result) ++misspelled;
        }
    }
    state.counters["words"] = static_cast<double>(kMaxSpellBatchWords);
    state.counters["misspelled"] = static_cast<double>(misspelled);
}
BENCHMARK(BM_CheckBatch)->Name("check_batch")->Unit(benchmark::kMillisecond);

void BM_AddWord(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vt-bench-aspell";
    std::filesystem::create_directories(folder);
    SpellSettings settings;
    settings.personal = folder / "personal.pws";
    {
        AspellProcess process = start(state, settings);
        for (auto _ : state) {
            SpellReply reply = handle_spell_request(process, spell_request::AddWord{"vellocian"});
            if (!reply) {
                state.SkipWithError(reply.error().message().c_str());
                break;
            }
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AddWord)->Name("add_word")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
