// The fixed texts of the WP 6.0 layer. Its readers and writers report a
// problem as the `Unsupported` WpFileError carrying one of these texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

// The values double as row numbers of the text table, so they must run from 0 without gaps. A new
// fault needs its row at the same position.
enum class Wp6Fault : std::uint8_t {
    // Items of the document area.
    MissingCode,
    FfNotAFunction,
    TruncatedFixedFunction,
    FixedFunctionGate,
    // Also reported when a packet's child-PID list ends before the number of PIDs it announces.
    TruncatedWord,
    TruncatedFunction,
    FunctionGates,
    NonDeletableAreaExceedsFunction,
    FunctionTooLong,
    TooManyFunctionPids,
    // The prefix resource table.
    InvalidPrefixIndex,
    PrefixIndexExceedsBounds,
    TotalPacketBudget,
    PacketOverflow,
    PacketOverlapsHeader,
    // Covers both limits of a growing table, the number of entries and the bytes in all.
    ResourceBudget,
    CannotRelocateResources,
    // PID 0 does not lead here, because it names nothing; the first PID refused is the entry count
    // plus 1.
    PidOutOfBounds,
    PidUseCountExceeded,
    // Reported both when the file would outgrow 32-bit offsets and when the finished file does not
    // parse.
    InvalidGeneratedHeader,
    // Reading, writing and converting documents.
    NotWp6Document,
    UndoHistory,
    UnknownMetadataForWp5,
    FontDescriptorName,
    UnsupportedJustification,
    NoFormatConversion,
    ImageConversion,
    ImageDataTooLarge,
};

// The size is written by hand and must grow together with the enum: the order check below walks
// the rows, not the enumerators.
inline constexpr std::array<std::pair<Wp6Fault, std::string_view>, 28> kWp6FaultTexts{{
    {Wp6Fault::MissingCode, "missing WP 6.0 code"},
    {Wp6Fault::FfNotAFunction, "FF is not a valid WP 6.0 document function"},
    {Wp6Fault::TruncatedFixedFunction, "truncated WP 6.0 fixed function"},
    {Wp6Fault::FixedFunctionGate, "invalid WP 6.0 fixed-function gate"},
    {Wp6Fault::TruncatedWord, "truncated WP 6.0 word"},
    {Wp6Fault::TruncatedFunction, "truncated WP 6.0 function"},
    {Wp6Fault::FunctionGates, "invalid WP 6.0 function gates"},
    {Wp6Fault::NonDeletableAreaExceedsFunction, "WP 6.0 non-deletable area exceeds function"},
    {Wp6Fault::FunctionTooLong, "WP 6.0 function exceeds 65535 bytes"},
    {Wp6Fault::TooManyFunctionPids, "too many WP 6.0 function PIDs"},
    {Wp6Fault::InvalidPrefixIndex, "invalid WP 6.0 prefix index"},
    {Wp6Fault::PrefixIndexExceedsBounds, "WP 6.0 prefix index exceeds bounds"},
    {Wp6Fault::TotalPacketBudget, "WP 6.0 total packet resource budget exceeded"},
    {Wp6Fault::PacketOverflow, "WP 6.0 packet overflow"},
    {Wp6Fault::PacketOverlapsHeader, "WP 6.0 packet overlaps the header or exceeds bounds"},
    {Wp6Fault::ResourceBudget, "WP 6.0 prefix resource budget exceeded"},
    {Wp6Fault::CannotRelocateResources, "cannot safely relocate unknown WP 6.0 prefix resources"},
    {Wp6Fault::PidOutOfBounds, "WP 6.0 PID is out of bounds"},
    {Wp6Fault::PidUseCountExceeded, "WP 6.0 PID use count exceeds 65535"},
    {Wp6Fault::InvalidGeneratedHeader, "invalid generated WP 6.0 header"},
    {Wp6Fault::NotWp6Document, "not a WP 6.0 document"},
    {Wp6Fault::UndoHistory, "WP 6.0 documents with embedded undo history are not editable yet"},
    {Wp6Fault::UnknownMetadataForWp5, "unknown WP 6.0 prefix metadata cannot be safely converted to WP 5.1"},
    {Wp6Fault::FontDescriptorName, "WP 6.0 font descriptor requires an ASCII name of at most 28 characters"},
    {Wp6Fault::UnsupportedJustification, "unsupported WP 6.0 justification conversion"},
    {Wp6Fault::NoFormatConversion, "this formatting code does not yet have a WP 6.0 conversion"},
    {Wp6Fault::ImageConversion, "cannot convert image to 24-bit WPG2"},
    {Wp6Fault::ImageDataTooLarge, "WP 6.0 image data exceeds 16 MiB"},
}};

// Compares the fault in each row with the row's position. Two swapped rows fail, and so does a row
// left out, because the rows after it move up and the last one is filled with fault 0.
constexpr bool wp6_fault_texts_in_order() {
    for (std::size_t i = 0; i < kWp6FaultTexts.size(); ++i) {
        if (static_cast<std::size_t>(kWp6FaultTexts[i].first) != i) return false;
    }
    return true;
}
// Makes a misplaced row a compile error, which is what lets the lookup below index without
// searching.
static_assert(wp6_fault_texts_in_order());

// Indexes directly: PidOutOfBounds has the value 17 and takes the eighteenth row. The texts are
// string literals, so the view stays valid for the whole run.
constexpr std::string_view wp6_fault_text(Wp6Fault fault) {
    return kWp6FaultTexts[static_cast<std::size_t>(fault)].second;
}

// The `Unsupported` error carrying the fault's text.
inline WpFileError wp6_error(Wp6Fault fault) { return WpFileError::unsupported(wp6_fault_text(fault)); }

}  // namespace vt
