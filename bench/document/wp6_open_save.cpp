// Opening and saving a WP 6.0 document made by the program's own writer: text
// with a function every few hundred characters (attributes, hard returns,
// margins, font changes, extended characters), at 1 MiB and 10 MiB, so that
// the MB/s of the two sizes show whether the work grows linearly.
//   open            parse the file and read it into elements
//   save_unchanged  save the unchanged document (its prefix and every item
//                   kept), the bytes of the new file included
//   save_one_edit   the same after one character typed in the middle
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp6/write_wp6_document.hpp"

namespace {

using namespace vt;

// The file: paragraphs of about 300 characters.
Bytes generated_wp6_file(std::size_t size) {
    std::mt19937 rng(17);
    auto text = std::make_shared<Bytes>();
    text->reserve(size);
    while (text->size() < size) text->push_back(rng() % 7 == 0 ? ' ' : static_cast<std::uint8_t>('a' + rng() % 26));
    const PlainSource source = text;

    Document d;
    const Element bold_on(element_kind::Attribute{true, 9, 12});
    const Element bold_off(element_kind::Attribute{false, 9, 12});
    const Element hard_return(break_kind(BreakKind::HardReturn));
    const Element margins(format_kind_of(format_function_code(format_kind::LeftRightMargins{900, 1200}).value()));
    const Element font(format_kind_of(font_change_code("Helvetica", 600).value()));
    const Element e_acute(char_kind(U'\u00E9'));
    std::size_t at = 0;
    for (std::size_t paragraph = 0; at + 300 <= text->size(); ++paragraph) {
        d.elements.append_plain(source, ByteView(*text).subspan(at, 100));
        d.elements.push_back(bold_on);
        d.elements.append_plain(source, ByteView(*text).subspan(at + 100, 100));
        d.elements.push_back(bold_off);
        d.elements.push_back(e_acute);
        d.elements.append_plain(source, ByteView(*text).subspan(at + 200, 100));
        if (paragraph % 4 == 0) d.elements.push_back(margins);
        if (paragraph % 50 == 0) d.elements.push_back(font);
        d.elements.push_back(hard_return);
        at += 300;
    }
    auto file = save_as_format(d, blank_ru51_file(), SaveTarget::Wp60, SavePolicy::UnicodeAndOriginals);
    return wp_file_bytes(file.value());
}

const Bytes& file_of(std::int64_t mib) {
    static const Bytes one = generated_wp6_file(1u << 20);
    static const Bytes ten = generated_wp6_file(10u << 20);
    return mib == 1 ? one : ten;
}

void set_rate(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Wp6Open(benchmark::State& state) {
    const Bytes& bytes = file_of(state.range(0));
    for (auto _ : state) {
        auto file = parse_wp_file(bytes);
        auto document = decode_document(file.value());
        benchmark::DoNotOptimize(document.value());
    }
    set_rate(state, bytes.size());
}
BENCHMARK(BM_Wp6Open)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Wp6SaveUnchanged(benchmark::State& state) {
    const Bytes& bytes = file_of(state.range(0));
    const WpFile file = parse_wp_file(bytes).value();
    const Document document = decode_document(file).value();
    for (auto _ : state) {
        auto saved = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
        const Bytes out = wp_file_bytes(saved.value());
        if (out.size() != bytes.size()) state.SkipWithError("the unchanged save changed the file");
        benchmark::DoNotOptimize(out.data());
    }
    set_rate(state, bytes.size());
}
BENCHMARK(BM_Wp6SaveUnchanged)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Wp6SaveOneEdit(benchmark::State& state) {
    const Bytes& bytes = file_of(state.range(0));
    const WpFile file = parse_wp_file(bytes).value();
    Document document = decode_document(file).value();
    insert_text(document, document.elements.size() / 2, "x");
    for (auto _ : state) {
        auto saved = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
        const Bytes out = wp_file_bytes(saved.value());
        benchmark::DoNotOptimize(out.data());
    }
    set_rate(state, bytes.size());
}
BENCHMARK(BM_Wp6SaveOneEdit)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
