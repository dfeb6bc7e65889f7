// Parsing speed of terminal input in 8 KiB reads: a mixed stream of keys,
// mouse reports, replies and pastes (100 MB a run), and one bracketed paste
// of up to 2 MiB, whose end search must stay linear.
#include <benchmark/benchmark.h>

#include <string>

#include "terminal/input/input_parser.hpp"

namespace {

using namespace vt;

// About 1 MiB of typical input.
std::string mixed_block() {
    const std::string pieces[] = {
        "hello world ",
        "\x1b[1;5A\x1b[15~\x1bOP\x1b[97;5:3u\r\t\x7f",
        "\xc3\xa1\xe2\x82\xac",
        "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;12;5m\x1b[<65;10;5M",
        "\x1b[6;16;8t\x1b[4;1000;2000t\x1b[?62;4;22c\x1b[?5522;2$y",
        "\x1b_Gi=7;OK\x1b\\\x1b]52;c;aGVsbG8gd29ybGQ=\x1b\\",
        "\x1b[200~" + std::string(300, 'p') + "\n" + std::string(200, 'q') + "\x1b[201~",
    };
    std::string block;
    while (block.size() < (1 << 20)) {
        for (const auto& piece : pieces) block += piece;
    }
    return block;
}

std::size_t parse_in_reads(InputParser& parser, std::string_view bytes) {
    std::size_t items = 0;
    const InputInstant now{};
    for (std::size_t pos = 0; pos < bytes.size(); pos += kTerminalReadSize) {
        items += parser.parse_terminal_bytes(bytes.substr(pos, kTerminalReadSize), now).size();
    }
    return items;
}

void BM_MixedInput(benchmark::State& state) {
    const std::string block = mixed_block();
    const auto repeats = static_cast<std::size_t>(state.range(0));
    std::size_t items = 0;
    for (auto _ : state) {
        InputParser parser;
        for (std::size_t i = 0; i < repeats; ++i) items += parse_in_reads(parser, block);
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * repeats * block.size()));
    state.counters["items"] = static_cast<double>(items) / static_cast<double>(state.iterations());
}
// 100 blocks of about 1 MiB, and smaller runs to show that time grows
// linearly.
BENCHMARK(BM_MixedInput)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LargePaste(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string paste = "\x1b[200~" + std::string(size - 12, 'p') + "\x1b[201~";
    for (auto _ : state) {
        InputParser parser;
        benchmark::DoNotOptimize(parse_in_reads(parser, paste));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetComplexityN(static_cast<std::int64_t>(size));
}
BENCHMARK(BM_LargePaste)
    ->RangeMultiplier(2)
    ->Range(256 << 10, kPendingLimit)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
