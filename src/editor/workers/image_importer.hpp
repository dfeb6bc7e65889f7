// The image loader: a thread that reads picture files the user names and
// imports them, or imports picture bytes received from the terminal, so that
// decoding never stalls the editor. One request and one result may wait at a
// time each way; the loader's reply waits until the loop has taken the last.
//
// The client side also holds what a received or loaded object is waiting
// for: the clipboard and drop transfers, and the pending insertion that
// says where the object goes and what the document looked like then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/channel.hpp"
#include "document/formatting/format_code.hpp"
#include "editor/workers/worker_thread.hpp"
#include "media/graphic/originals/original_image.hpp"
#include "terminal/objects/object_transfers.hpp"

namespace vt {

inline constexpr std::size_t kImageFileLimit = 16 * 1024 * 1024;
inline constexpr std::string_view kImageFileRefusal = "Choose a PNG, JPEG, or WPG regular file no larger than 16 MiB";
inline constexpr std::string_view kImageFileGrew = "Image exceeds 16 MiB";

// Where a received or loaded object will go, and the document it was meant
// for. The element list is known by its revision, which every edit changes.
struct PendingInsertion {
    enum class Kind : std::uint8_t { Insert = 0, ReplaceBlock = 1 };
    std::uint64_t generation = 0;
    Kind kind = Kind::Insert;
    std::size_t anchor = 0;  // the block's other end, with ReplaceBlock
    std::size_t position = 0;
    std::uint64_t revision = 0;
    std::vector<FormatCode> codes;
    bool modified = false;
    std::size_t mode = 0;  // the editor mode's number
};

// A picture file named by the user, or picture bytes received.
using ImageSource = std::variant<std::filesystem::path, Bytes>;

struct ImageLoadRequest {
    std::uint64_t id = 0;
    ImageSource source;
};

struct ImageLoadResult {
    std::uint64_t id = 0;
    std::variant<OriginalImage, std::string> outcome;  // the picture or the error text
};

// The loader thread's ends of the two queues.
struct ImageLoaderEnds {
    Receiver<ImageLoadRequest> requests;
    Sender<ImageLoadResult> results;
};

struct ImageImporter {
    std::optional<Sender<ImageLoadRequest>> requests;
    std::optional<Receiver<ImageLoadResult>> results;
    std::optional<PendingInsertion> pending;
    ObjectTransfers transfers;
    // Advanced when an insertion begins or is cancelled; only a result
    // carrying the current value is used.
    std::uint64_t request_counter = 0;
    // Transfer steps made where the terminal cannot be written (a key's
    // cancel), and a clipboard read the paste command asked for: the loop
    // carries them out after the item that made them.
    std::vector<TransferStep> queued_steps;
    bool clipboard_read_wanted = false;
};

// An importer with its queues made and the loader's ends handed back, for a
// caller that serves the requests itself.
std::pair<ImageImporter, ImageLoaderEnds> make_image_importer();
// An importer whose detached loader thread serves the requests.
ImageImporter start_image_loader(const ThreadStarter& starter = start_thread);

// The thread body: serves requests until the request queue closes or
// nobody takes results any more.
void image_loader_main(ImageLoaderEnds ends);
// Serves the one request queued now, if any, without waiting for one; false
// once the editor's ends are gone.
bool serve_queued_image_request(ImageLoaderEnds& ends);

// One request's result.
ImageLoadResult load_image(const ImageLoadRequest& request);
// A picture file: opened without waiting (a FIFO or a device never blocks
// the loader), regular and at most 16 MiB by its metadata, read to at most
// one byte more, imported. Gives the picture or the error text.
std::variant<OriginalImage, std::string> load_image_file(const std::filesystem::path& path);
// The bytes of an open picture file whose metadata gave `size`: refused
// above 16 MiB, and when more than 16 MiB arrive (the file grew).
std::expected<Bytes, std::string> read_image_bytes(int fd, std::uint64_t size);

}  // namespace vt
