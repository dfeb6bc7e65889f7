// What a write over a document's own bytes (write_in_place.hpp) leaves when
// it is cut short: the new bytes from the start up to some point, the old
// ones after it, and past the old end either the new bytes or zeros (the
// room it took first). Told apart from the old bytes, the new ones and
// anything else written there since.
#pragma once

#include "document/files/file_identity.hpp"

namespace vt {

enum class AfterWrite {
    Old,       // the old bytes: the write had not begun
    New,       // the new bytes: it ended whole
    Leftover,  // what a write cut short can leave
    Other,     // none of these: written since
};

// Judges the open document against the open backup of its old bytes and
// the digest of the new ones. Without the pieces' digests (a record of an
// older form) anything but the old or new bytes counts as a leftover. A
// failed read counts as a leftover too: the user is asked.
AfterWrite judge_after_write(int document, int backup, const WrittenDigest& written);

}  // namespace vt
