// Opening (parse and decode) and saving (encode) a generated WP 5.1 document
// of about 10 MB of text with formatting codes every few hundred characters
// and some WPU8 text. The size argument (in MiB) shows whether the cost
// grows linearly; the counters give MB/s and the memory per element.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>

#include "document/formatting/format_builders.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace {

using namespace vt;

// Paragraphs of about 300 characters, each with a bold pair and a hard
// return; every fourth a margin code, every tenth a WPU8 text record and an
// extended character.
Bytes generated_file(std::size_t size) {
    const ByteView blank = blank_ru51_bytes();
    Bytes file(blank.begin(), blank.end());
    std::mt19937 rng(11);
    const Bytes margins = format_function_code(format_kind::LeftRightMargins{900, 1200})->raw;
    const Bytes wpu8 = write_wpu8(1, "\u4E2D\u6587\u6587\u672C \u20AC \u0416\u0438\u0437\u043D\u044C").value();
    for (std::size_t paragraph = 0; file.size() < size; ++paragraph) {
        for (int word = 0; word < 50; ++word) {
            const int len = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < len; ++i) file.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
            file.push_back(' ');
            if (word == 20) file.insert(file.end(), {0xC3, 0x0C, 0xC3});
            if (word == 23) file.insert(file.end(), {0xC4, 0x0C, 0xC4});
        }
        if (paragraph % 4 == 0) file.insert(file.end(), margins.begin(), margins.end());
        if (paragraph % 10 == 0) {
            file.insert(file.end(), wpu8.begin(), wpu8.end());
            file.insert(file.end(), {0xC0, 0x29, 0x01, 0xC0});
        }
        file.push_back(0x0A);
    }
    return file;
}

// Heap bytes in use, the large blocks that malloc maps on its own included.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_Open(benchmark::State& state) {
    const Bytes bytes = generated_file(static_cast<std::size_t>(state.range(0)) << 20);
    std::size_t elements = 0;
    double heap = 0;
    for (auto _ : state) {
        auto file = parse_wp_file(bytes);
        const std::size_t before = heap_in_use();
        auto document = decode_document(*file);
        heap = static_cast<double>(heap_in_use()) - static_cast<double>(before);
        elements = document->elements.size();
        benchmark::DoNotOptimize(document);
        state.PauseTiming();  // dropping the document is not part of opening it
        document = std::unexpected(WpFileError::encrypted());
        file = std::unexpected(Wp5HeaderError::too_short(0));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["bytes_per_element"] = heap / static_cast<double>(elements);
}
BENCHMARK(BM_Open)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    const Bytes bytes = generated_file(static_cast<std::size_t>(state.range(0)) << 20);
    const WpFile file = parse_wp_file(bytes).value();
    const Document document = decode_document(file).value();
    for (auto _ : state) {
        auto saved = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
        Bytes out = wp_file_bytes(*saved);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Save)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// Encoding alone, every element written afresh (an edited document).
void BM_EncodeFresh(benchmark::State& state) {
    const Bytes bytes = generated_file(static_cast<std::size_t>(state.range(0)) << 20);
    Document document = decode_document(parse_wp_file(bytes).value()).value();
    for (Element& e : document.elements) {
        e.source_bytes.reset();
        e.run_group.reset();
    }
    for (auto _ : state) {
        auto out = encode_elements(document.elements, SavePolicy::UnicodeAndOriginals);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EncodeFresh)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
