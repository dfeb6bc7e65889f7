// The two protocols' frame handlers behind handle_object_frame, and what
// they share. Each gives its step, or the error that ends every transfer;
// handle_object_frame turns the error into the ending step.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "terminal/objects/object_transfers.hpp"

namespace vt {

using FrameResult = std::expected<TransferStep, TransferErrorKind>;

// A clipboard frame (OSC 5522).
FrameResult handle_clipboard_frame(ObjectTransfers& transfers, const FrameContent& frame, bool normal_mode,
                                   TransferInstant now);

// A drag-and-drop frame (OSC 72).
FrameResult handle_drop_frame(ObjectTransfers& transfers, const FrameContent& frame, bool normal_mode,
                              TransferInstant now);

// The value of a key; empty when the key is absent.
std::string_view metadata_text(const FrameMetadata& metadata, std::string_view key);

// "vt-{pid}-{n}" with the counter incremented first.
std::string next_request_id(ObjectTransfers& transfers);

}  // namespace vt
