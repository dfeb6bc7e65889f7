// Why a clipboard read or a drop ended without its data, as the status line
// shows it. Each kind has one fixed text, kept in the table below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error_text.hpp"

namespace vt {

enum class TransferErrorKind : std::uint8_t {
    AlreadyPending,
    UnexpectedClipboardResponse,
    InvalidClipboardMimeType,
    InvalidMimeListing,
    UnexpectedClipboardDataType,
    InvalidClipboardBase64,
    ClipboardFrameTooLarge,
    ClipboardImageTooLarge,
    ClipboardTextTooLarge,
    NoSupportedClipboardType,
    InvalidPasteToken,
    ClipboardReadDenied,
    ClipboardBusy,
    ClipboardDataUnavailable,
    DroppedDataTooLarge,
    InvalidDropMimeList,
    DroppedDirectoryOrLink,
    InvalidDroppedBase64,
    DroppedImageTooLarge,
    InvalidDroppedUriList,
    DropOneFile,
    DropNotDelivered,
    ReceiveCancelled,
    ReceiveTimedOut,
};

// The last two are the editor's own: the user's cancel (or a frame that
// could not be read) and the passed deadline. The texts of a clipboard frame
// over its 4096 decoded bytes and of clipboard text over 1,000,000 bytes are
// this program's choice; the others are the protocol messages users know.
inline constexpr std::array<ErrorText<TransferErrorKind>, 24> kTransferErrorTexts{{
    {TransferErrorKind::AlreadyPending, "An object transfer is already pending"},
    {TransferErrorKind::UnexpectedClipboardResponse, "Unexpected clipboard response"},
    {TransferErrorKind::InvalidClipboardMimeType, "Invalid clipboard MIME type"},
    {TransferErrorKind::InvalidMimeListing, "Invalid MIME listing"},
    {TransferErrorKind::UnexpectedClipboardDataType, "Unexpected clipboard data type"},
    {TransferErrorKind::InvalidClipboardBase64, "Invalid clipboard base64"},
    {TransferErrorKind::ClipboardFrameTooLarge, "Clipboard data frame exceeds 4096 bytes"},
    {TransferErrorKind::ClipboardImageTooLarge, "Clipboard image exceeds 16 MiB"},
    {TransferErrorKind::ClipboardTextTooLarge, "Clipboard text exceeds 1,000,000 bytes"},
    {TransferErrorKind::NoSupportedClipboardType, "Clipboard contains no supported image or plain text"},
    {TransferErrorKind::InvalidPasteToken, "Invalid paste permission token"},
    {TransferErrorKind::ClipboardReadDenied, "Clipboard read denied by the terminal or user"},
    {TransferErrorKind::ClipboardBusy, "Terminal clipboard is busy; try again"},
    {TransferErrorKind::ClipboardDataUnavailable, "Requested clipboard data is unavailable"},
    {TransferErrorKind::DroppedDataTooLarge, "Dropped data exceeds 16 MiB"},
    {TransferErrorKind::InvalidDropMimeList, "Invalid drop MIME list"},
    {TransferErrorKind::DroppedDirectoryOrLink, "Drop an image file, not a directory or symbolic link"},
    {TransferErrorKind::InvalidDroppedBase64, "Invalid dropped image base64"},
    {TransferErrorKind::DroppedImageTooLarge, "Dropped image exceeds 16 MiB"},
    {TransferErrorKind::InvalidDroppedUriList, "Invalid dropped URI list"},
    {TransferErrorKind::DropOneFile, "Drop one PNG, JPEG, or WPG image file at a time"},
    {TransferErrorKind::DropNotDelivered, "Terminal could not deliver the dropped image"},
    {TransferErrorKind::ReceiveCancelled, "Image/clipboard receive cancelled"},
    {TransferErrorKind::ReceiveTimedOut, "Image/clipboard receive timed out; paste or drop again"},
}};
static_assert(error_texts_in_order(kTransferErrorTexts));

struct TransferError {
    TransferErrorKind kind = TransferErrorKind::UnexpectedClipboardResponse;

    std::string message() const { return std::string(error_text(kTransferErrorTexts, kind)); }

    friend bool operator==(const TransferError&, const TransferError&) = default;
};

}  // namespace vt
