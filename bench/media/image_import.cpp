// Picture import and WPG conversion speed: a 2048 x 2048 PNG and a JPEG of
// the same size (made here with libpng and libjpeg) are imported and turned
// into WPG 1 (median-cut palette: the picture has far more than 256 colours)
// and WPG 2. Reported as megapixels per second.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>

#include "media/graphic/image_import.hpp"
#include "media/graphic/wpg1/palette.hpp"

namespace {

// At 2048 a side the picture has 4,194,304 pixels, exactly 1 << 22, the larger argument of
// BM_MedianCut. A smaller side would make that benchmark ask for more bytes than the buffer holds.
constexpr std::uint32_t kSide = 2048;
constexpr double kPixels = double{kSide} * kSide;

// Packed RGB, row after row with no padding; both encoders below rely on this when they find row y
// at y * kSide * 3. Red and green step once every 8 pixels, so they just reach 255 at 2047 and
// would wrap on a larger side. The pixel at x = 9, y = 16 is (1, 2, 25).
vt::Bytes gradient_pixels() {
    vt::Bytes rgb;
    rgb.reserve(std::size_t{kSide} * kSide * 3);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x / 8), static_cast<std::uint8_t>(y / 8),
                                   static_cast<std::uint8_t>((x ^ y) & 0xFF)});
    return rgb;
}

// libpng hands over its output in pieces, so each call adds to the vector registered with
// png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<vt::Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

const vt::Bytes& png_file() {
    // Encoded once, on the first call. The benchmarks pass the result as an argument, so the
    // encoding is over before their timed loops start.
    static const vt::Bytes kFile = [] {
        const vt::Bytes rgb = gradient_pixels();
        vt::Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports an error by jumping back here, so this must be set before the calls that
        // follow.
        if (setjmp(png_jmpbuf(png))) std::abort();
        png_set_write_fn(png, &out, append, nullptr);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < kSide; ++y)
            png_write_row(png, const_cast<png_bytep>(rgb.data() + std::size_t{y} * kSide * 3));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return kFile;
}

const vt::Bytes& jpeg_file() {
    static const vt::Bytes kFile = [] {
        const vt::Bytes rgb = gradient_pixels();
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = kSide;
        info.image_height = kSide;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space and reset the quality, hence the colour space
        // before this call and the quality after it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t{info.next_scanline} * kSide * 3);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        // buffer and size are final only after jpeg_finish_compress. The memory was allocated by
        // the library with malloc and belongs to the caller, so it is copied and then freed.
        vt::Bytes out(buffer, buffer + size);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return out;
    }();
    return kFile;
}

// kIsRate divides the total by the elapsed time: at 100 ms an iteration, 4.19 megapixels each give
// about 41.9 MP/s.
void report(benchmark::State& state) {
    state.counters["MP/s"] =
        benchmark::Counter(kPixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void import_only(benchmark::State& state, const vt::Bytes& file) {
    for (auto _ : state) {
        auto image = vt::import_image(file);
        if (!image) state.SkipWithError(image.error().message.c_str());
        benchmark::DoNotOptimize(image);
    }
    report(state);
}

// Import, then the first request for a rendition: decode, flatten, encode.
template <bool Wpg1>
void import_and_convert(benchmark::State& state, const vt::Bytes& file) {
    for (auto _ : state) {
        // Importing inside the loop gives every pass a new image, so the reported rate covers
        // import and conversion together.
        auto image = vt::import_image(file);
        if (!image) {
            state.SkipWithError(image.error().message.c_str());
            break;
        }
        auto rendition = Wpg1 ? vt::original_wpg1_bytes(*image) : vt::original_wpg2_bytes(*image);
        if (!rendition) {
            state.SkipWithError(rendition.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(rendition);
    }
    report(state);
}

void BM_ImportPng(benchmark::State& state) { import_only(state, png_file()); }
void BM_ImportJpeg(benchmark::State& state) { import_only(state, jpeg_file()); }
void BM_PngToWpg1(benchmark::State& state) { import_and_convert<true>(state, png_file()); }
void BM_PngToWpg2(benchmark::State& state) { import_and_convert<false>(state, png_file()); }
void BM_JpegToWpg1(benchmark::State& state) { import_and_convert<true>(state, jpeg_file()); }
void BM_JpegToWpg2(benchmark::State& state) { import_and_convert<false>(state, jpeg_file()); }

// The median cut alone, at two sizes: its cost grows with the pixel count.
void BM_MedianCut(benchmark::State& state) {
    // This local kPixels holds bytes and hides the pixel count of the same name.
    static const vt::Bytes kPixels = gradient_pixels();
    const auto count = static_cast<std::size_t>(state.range(0));
    const vt::ByteView view = vt::ByteView(kPixels).first(count * 3);
    for (auto _ : state) benchmark::DoNotOptimize(vt::median_cut_palette(view));
    // Computed here because report() assumes the whole picture, while this run may use only part
    // of it.
    state.counters["MP/s"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ImportPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngToWpg1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngToWpg2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegToWpg1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegToWpg2)->Unit(benchmark::kMillisecond);
// The arguments are pixels: 1 << 20 is the top 512 rows, where green only reaches 63, and 1 << 22
// is the whole picture.
BENCHMARK(BM_MedianCut)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

}  // namespace
