/*
 * Builds the demonstration by appending text, an equation and closing text in reading order.
 */
#include "cli/demo_document.hpp"

#include "document/model/edits.hpp"

namespace vt {

Document demo_document() {
    Document document;
    insert_text(document, document.elements.size(),
                "Velloc Tessaron \u2014 WP 5.1 muscle memory, with Unicode: caf\u00e9, \u03b1\u03b2\u03b3, "
                "\u65e5\u672c\u8a9e, \U0001F408\n\n");
    // The size is read again for every insert, since the previous one may have lengthened the
    // list.
    insert_text(document, document.elements.size(), "The quadratic formula is ");
    insert_equation_element(document, document.elements.size(), kDemoEquationSource);
    insert_text(document, document.elements.size(), ".\n");
    return document;
}

}  // namespace vt
