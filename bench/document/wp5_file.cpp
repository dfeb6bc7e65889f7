// Speed of the WP 5.1 raw file layer on a large document: parsing (header and
// prefix walk) and cutting the document area into code tokens.
#include <benchmark/benchmark.h>

#include <random>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace {

// About 4 MB of text with a fixed-length and a variable-length function
// every few words, as a long real document holds.
vt::Bytes large_document() {
    vt::ByteView blank = vt::blank_ru51_bytes();
    vt::Bytes file(blank.begin(), blank.end());
    std::mt19937 rng(7);
    while (file.size() < (4u << 20)) {
        for (int i = 0; i < 40; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
        file.push_back(0x20);
        file.insert(file.end(), {0xC3, 0x0C, 0xC3});
        file.insert(file.end(), {0xD0, 0x04, 0x08, 0x00, 1, 2, 3, 4, 0x08, 0x00, 0x04, 0xD0});
    }
    return file;
}

void BM_ParseWpFile(benchmark::State& state) {
    const vt::Bytes bytes = large_document();
    for (auto _ : state) {
        auto file = vt::parse_wp_file(bytes);
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseWpFile);

void BM_TokenizeCodes(benchmark::State& state) {
    const vt::Bytes bytes = large_document();
    const vt::ByteView area = vt::ByteView(bytes).subspan(76);
    for (auto _ : state) {
        auto tokens = vt::tokenize_codes(area);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(area.size()));
}
BENCHMARK(BM_TokenizeCodes);

}  // namespace
