/*
 * Carries image requests to a loader thread and brings back a picture or an error text. Two
 * channels of capacity one join the sides, and each result repeats its request's id so the
 * receiver can match them. Path sources are opened, checked and read before import; byte sources
 * go straight to import. The loader stops when its channels disconnect, so dropping the editor's
 * ends is what finishes the detached thread.
 */
#include "editor/workers/image_importer.hpp"

#include <sys/stat.h>

#include "base/read_fd.hpp"
#include "base/regular_file.hpp"
#include "media/graphic/image_import.hpp"

namespace vt {

namespace {

std::variant<OriginalImage, std::string> imported(ByteView bytes) {
    auto image = import_image(bytes);
    if (!image) return image.error().message;
    return std::move(*image);
}

}  // namespace

std::expected<Bytes, std::string> read_image_bytes(int fd, std::uint64_t size) {
    if (size > kImageFileLimit) return std::unexpected(std::string(kImageFileRefusal));
    // Reading one byte past the limit tells a file of exactly 16777216 bytes, which is accepted,
    // from one that has grown beyond it.
    auto bytes = read_up_to(fd, kImageFileLimit + 1, static_cast<std::size_t>(size));
    if (!bytes) return std::unexpected(std::move(bytes.error().message));
    if (bytes->size() > kImageFileLimit) return std::unexpected(std::string(kImageFileGrew));
    return std::move(*bytes);
}

std::variant<OriginalImage, std::string> load_image_file(const std::filesystem::path& path) {
    auto opened = open_for_reading(path);
    if (!opened) return std::move(opened.error().message);
    const UniqueFd fd = std::move(*opened);
    struct stat info {};
    // Asks the open descriptor rather than the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) return IoError::last_os_error().message;
    // The negative size is refused before the cast below, which would turn it into a huge unsigned
    // number.
    if (!S_ISREG(info.st_mode) || info.st_size < 0) return std::string(kImageFileRefusal);
    auto bytes = read_image_bytes(fd.get(), static_cast<std::uint64_t>(info.st_size));
    if (!bytes) return std::move(bytes.error());
    return imported(*bytes);
}

ImageLoadResult load_image(const ImageLoadRequest& request) {
    ImageLoadResult result;
    result.id = request.id;
    if (const auto* path = std::get_if<std::filesystem::path>(&request.source)) {
        result.outcome = load_image_file(*path);
    } else {
        result.outcome = imported(std::get<Bytes>(request.source));
    }
    return result;
}

namespace {

// A failure to get memory for a picture is that request's error, not the
// end of the loader.
ImageLoadResult guarded_load(const ImageLoadRequest& request) {
    try {
        return load_image(request);
    } catch (const std::exception& error) {
        // The exception's text takes the same slot as an ordinary import error, so the request
        // still gets its one reply.
        return ImageLoadResult{request.id, std::string(error.what())};
    }
}

}  // namespace

std::pair<ImageImporter, ImageLoaderEnds> make_image_importer() {
    auto [request_sender, request_receiver] = make_channel<ImageLoadRequest>(1);
    auto [result_sender, result_receiver] = make_channel<ImageLoadResult>(1);
    ImageImporter importer;
    importer.requests.emplace(std::move(request_sender));
    importer.results.emplace(std::move(result_receiver));
    return {std::move(importer), ImageLoaderEnds{std::move(request_receiver), std::move(result_sender)}};
}

ImageImporter start_image_loader(const ThreadStarter& starter) {
    auto [importer, ends] = make_image_importer();
    // The thread body moves the ends out of this shared holder, so it can run just once.
    auto shared = std::make_shared<ImageLoaderEnds>(std::move(ends));
    spawn_worker(
        "image-loader", [shared] { image_loader_main(std::move(*shared)); }, starter)
        .detach();
    return std::move(importer);
}

void image_loader_main(ImageLoaderEnds ends) {
    while (true) {
        Received<ImageLoadRequest> request = ends.requests.receive_for(std::chrono::seconds(1));
        if (request.status == ReceiveStatus::Disconnected) return;
        // A timeout just starts another wait.
        if (request.status != ReceiveStatus::Received) continue;
        if (ends.results.send(guarded_load(*request.value)) != SendResult::Sent) return;
    }
}

bool serve_queued_image_request(ImageLoaderEnds& ends) {
    Received<ImageLoadRequest> request = ends.requests.try_receive();
    if (request.status == ReceiveStatus::Disconnected) return false;
    // An empty queue is not a failure: true means the caller may go on serving.
    if (request.status != ReceiveStatus::Received) return true;
    return ends.results.send(guarded_load(*request.value)) == SendResult::Sent;
}

}  // namespace vt
