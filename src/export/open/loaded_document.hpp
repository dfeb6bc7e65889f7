// A document opened from disk: the raw WP file it was decoded from and the
// element model decoded from it. The file is needed again when the document
// is saved in its own format.
#pragma once

#include "document/model/document.hpp"
#include "document/wp5/file/file_bytes.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

struct LoadedDocument {
    // For a WP file the file as read; for a Markdown file the blank WP 5.1
    // file, so that everything downstream sees an ordinary WP 5.1 document.
    WpFile file;
    Document document;
    // The bytes read (a WP file's are `file`'s, a Markdown file's its text),
    // shared with the document: what the file on disk holds as far as the
    // open knows, for a caller that checks it before writing over it.
    // Empty for a document that was not read from a file.
    FileBytes source{};
};

}  // namespace vt
