// Image bytes handed to the terminal by name: a file in the transport's
// private folder, or a POSIX shared-memory object. A payload owns what it
// names and removes it when dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "terminal/image_transport/kitty_medium.hpp"

namespace vt {

class KittyPayload {
  public:
    KittyPayload(std::string reference, std::optional<std::filesystem::path> file_path, KittyMedium medium)
        : reference_(std::move(reference)), file_path_(std::move(file_path)), medium_(medium) {}
    ~KittyPayload();
    KittyPayload(KittyPayload&& other) noexcept;
    KittyPayload& operator=(KittyPayload&& other) noexcept;
    KittyPayload(const KittyPayload&) = delete;
    KittyPayload& operator=(const KittyPayload&) = delete;

    // What the terminal is told to open: the file's full path, or the
    // shared-memory name.
    const std::string& reference() const { return reference_; }
    // Present for the two file media.
    const std::optional<std::filesystem::path>& file_path() const { return file_path_; }
    KittyMedium medium() const { return medium_; }

  private:
    std::string reference_;
    std::optional<std::filesystem::path> file_path_;
    KittyMedium medium_;
    bool owned_ = true;
};

// Removes the file, or unlinks the shared-memory object; failures are
// ignored (the terminal may have removed it already).
void remove_kitty_payload(const KittyPayload& payload);

// A fresh name part: the wall-clock time in nanoseconds (0 before the
// epoch) exclusive-or a process-wide counter that counts up by one per call,
// so two payloads made within one clock tick still differ.
std::uint64_t kitty_payload_token();

// The private folder "tty-graphics-protocol-vt-{pid}-{token}" in the system
// temporary folder, made with permissions 0700; fails when it exists.
IoResult<std::filesystem::path> create_kitty_folder(std::uint64_t token);

// "{token}.png" in the folder, created new with permissions 0600 and all
// bytes written; removed again when anything after its creation fails.
IoResult<KittyPayload> write_kitty_file(const std::filesystem::path& folder, std::uint64_t token, KittyMedium medium,
                                        ByteView bytes);

// The shared-memory object "/vt-{pid}-{token}", created exclusively with
// permissions 0600, sized and filled; unlinked again when anything after
// its creation fails.
IoResult<KittyPayload> write_kitty_shared_memory(std::uint64_t token, ByteView bytes);

}  // namespace vt
