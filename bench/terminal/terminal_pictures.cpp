// Speed of the picture writers on the sizes the print preview and the
// equation viewport meet: an RGB page as sixel (2048 x 2048), a coverage
// raster as sixel (8192 x 1024), a braille picture of 1000 x 1000 cells and
// a direct kitty transmission of a 4 MB PNG. Each runs at half and full size
// so that the fitted complexity shows it linear in its pixels (or bytes);
// the rates are of input bytes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "terminal/braille/braille_raster.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/sixel/sixel_image.hpp"

namespace {

using namespace vt;

std::uint32_t noise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A page: white paper, lines of dark "text" strokes with anti-aliased grey
// edges, and a coloured picture in the middle third.
Bytes rgb_page(std::uint32_t side) {
    Bytes rgb(std::size_t{side} * side * 3, 255);
    std::uint32_t state = 12345;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            std::uint8_t* p = &rgb[(std::size_t{y} * side + x) * 3];
            if (y > side / 3 && y < side * 2 / 3 && x > side / 4 && x < side * 3 / 4) {
                p[0] = static_cast<std::uint8_t>(x * 255 / side);
                p[1] = static_cast<std::uint8_t>(y * 255 / side);
                p[2] = static_cast<std::uint8_t>(noise(state));
            } else if (y % 24 < 14 && x % 9 < 6) {
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(noise(state) % 3 == 0 ? 128 : 20);
            }
        }
    }
    return rgb;
}

// Coverage of an equation: strokes of full ink with soft edges.
Bytes coverage_raster(std::uint32_t width, std::uint32_t height) {
    Bytes coverage(std::size_t{width} * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t stroke = (x + y / 3) % 40;
            coverage[std::size_t{y} * width + x] = stroke < 8    ? 255
                                                   : stroke < 11 ? static_cast<std::uint8_t>(stroke * 20)
                                                                 : 0;
        }
    }
    return coverage;
}

void RgbSixelPage(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const Bytes rgb = rgb_page(side);
    for (auto _ : state) benchmark::DoNotOptimize(encode_rgb_sixel(rgb, side, side));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rgb.size()));
    state.SetComplexityN(static_cast<std::int64_t>(side) * side);
}
BENCHMARK(RgbSixelPage)->Arg(1024)->Arg(1448)->Arg(2048)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void CoverageSixel(benchmark::State& state) {
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const Bytes coverage = coverage_raster(width, 1024);
    const Rgb ink{20, 20, 20};
    const Rgb paper{250, 245, 235};
    for (auto _ : state) benchmark::DoNotOptimize(encode_coverage_sixel(coverage, width, 1024, ink, paper));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * coverage.size()));
    state.SetComplexityN(static_cast<std::int64_t>(coverage.size()));
}
BENCHMARK(CoverageSixel)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One pixel a dot: 2 x 4 pixels a cell.
void BraillePicture(benchmark::State& state) {
    const auto cells = static_cast<std::uint16_t>(state.range(0));
    const std::uint32_t width = 2u * cells;
    const std::uint32_t height = 4u * cells;
    const Bytes pixels = coverage_raster(width, height);
    for (auto _ : state) benchmark::DoNotOptimize(braille_raster(pixels, width, height, cells, cells));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
    state.SetComplexityN(static_cast<std::int64_t>(pixels.size()));
}
BENCHMARK(BraillePicture)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void KittyDirect(benchmark::State& state) {
    Bytes png(static_cast<std::size_t>(state.range(0)));
    std::uint32_t seed = 99;
    for (auto& byte : png) byte = static_cast<std::uint8_t>(noise(seed));
    const KittyPlacement placement{1464926208, 80, 40, std::nullopt};
    for (auto _ : state) benchmark::DoNotOptimize(kitty_transmit_direct(png, placement));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * png.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(KittyDirect)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
