// The equation tree: one EquationNode per construct of the equation language.
// Every node owns its children; copying a node copies its whole subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "media/equation/equation_style.hpp"

namespace vt {

class EquationNode;

// An owned child node. Copying copies the subtree; a default box holds an
// Empty node. Only a moved-from box is null.
class EquationBox {
  public:
    EquationBox();
    EquationBox(EquationNode node);  // NOLINT: implicit by design
    EquationBox(const EquationBox& other);
    EquationBox(EquationBox&& other) noexcept = default;
    EquationBox& operator=(const EquationBox& other);
    EquationBox& operator=(EquationBox&& other) noexcept = default;
    ~EquationBox();

    const EquationNode& operator*() const { return *node_; }
    EquationNode& operator*() { return *node_; }
    const EquationNode* operator->() const { return node_.get(); }
    EquationNode* operator->() { return node_.get(); }
    const EquationNode& get() const { return *node_; }
    EquationNode& get() { return *node_; }

    friend bool operator==(const EquationBox& a, const EquationBox& b);

  private:
    std::unique_ptr<EquationNode> node_;
};

// The fifteen node kinds, in the order of EquationNode::Value's alternatives.
enum class EquationNodeKind : std::uint8_t {
    Empty,
    Row,
    Text,
    Binomial,
    LongDivision,
    Space,
    Fraction,
    Root,
    Scripts,
    Styled,
    Aligned,
    Accent,
    Delimited,
    Stack,
    Matrix,
};

// "Empty", "Row", ... as the kinds are named above.
std::string_view equation_node_kind_name(EquationNodeKind kind);

class EquationNode {
  public:
    // Nothing to show: an empty group or a missing argument.
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    // Two or more items in source order (the parser never builds a Row of
    // fewer; other producers may).
    struct Row {
        std::vector<EquationNode> items;
        bool operator==(const Row&) const = default;
    };
    // A word or a single character exactly as typed; for a preview that was
    // not parsed, the whole source or the retained LaTeX.
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    // BINOM / BINOMSM (small).
    struct Binomial {
        EquationBox top;
        EquationBox bottom;
        bool small = false;
        bool operator==(const Binomial&) const = default;
    };
    // LONGDIV / LONGDIVS.
    struct LongDivision {
        EquationBox body;
        bool operator==(const LongDivision&) const = default;
    };
    // "~" (thin false) or the backquote (thin true).
    struct Space {
        bool thin = false;
        bool operator==(const Space&) const = default;
    };
    // OVER / OVERSM (small).
    struct Fraction {
        EquationBox numerator;
        EquationBox denominator;
        bool small = false;
        bool operator==(const Fraction&) const = default;
    };
    // SQRT (no degree) or NROOT (with degree).
    struct Root {
        EquationBox body;
        std::optional<EquationBox> degree;
        bool operator==(const Root&) const = default;
    };
    // A base with its scripts; limits is set once FROM or TO was used.
    struct Scripts {
        EquationBox base;
        std::optional<EquationBox> subscript;
        std::optional<EquationBox> superscript;
        bool limits = false;
        bool operator==(const Scripts&) const = default;
    };
    struct Styled {
        EquationBox body;
        EquationStyle style = EquationStyle::Bold;
        bool operator==(const Styled&) const = default;
    };
    struct Aligned {
        EquationBox body;
        EquationAlignment alignment = EquationAlignment::Center;
        bool operator==(const Aligned&) const = default;
    };
    struct Accent {
        EquationBox body;
        EquationAccent accent = EquationAccent::Hat;
        bool operator==(const Accent&) const = default;
    };
    // LEFT ... RIGHT: each delimiter is a name or a character as written,
    // "." for none.
    struct Delimited {
        std::string left;
        std::string right;
        EquationBox body;
        bool operator==(const Delimited&) const = default;
    };
    // STACK / STACKALIGN: one node per row.
    struct Stack {
        std::vector<EquationNode> rows;
        bool operator==(const Stack&) const = default;
    };
    // MATRIX: rows of cells; rows may hold different numbers of cells.
    struct Matrix {
        std::vector<std::vector<EquationNode>> rows;
        bool operator==(const Matrix&) const = default;
    };

    using Value = std::variant<Empty, Row, Text, Binomial, LongDivision, Space, Fraction, Root, Scripts, Styled,
                               Aligned, Accent, Delimited, Stack, Matrix>;

    template <class T>
    static constexpr bool is_payload =
        std::is_same_v<T, Empty> || std::is_same_v<T, Row> || std::is_same_v<T, Text> || std::is_same_v<T, Binomial> ||
        std::is_same_v<T, LongDivision> || std::is_same_v<T, Space> || std::is_same_v<T, Fraction> ||
        std::is_same_v<T, Root> || std::is_same_v<T, Scripts> || std::is_same_v<T, Styled> ||
        std::is_same_v<T, Aligned> || std::is_same_v<T, Accent> || std::is_same_v<T, Delimited> ||
        std::is_same_v<T, Stack> || std::is_same_v<T, Matrix>;

    EquationNode() = default;
    // Any payload converts to a node of its kind.
    template <class T>
    requires(is_payload<std::remove_cvref_t<T>>) EquationNode(T&& payload)  // NOLINT: implicit by design
        : value(std::forward<T>(payload)) {}

    EquationNodeKind kind() const { return static_cast<EquationNodeKind>(value.index()); }

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&value);
    }
    // The payload of a node known to be of kind T.
    template <class T>
    const T& as() const {
        return std::get<T>(value);
    }
    template <class T>
    T& as() {
        return std::get<T>(value);
    }

    bool operator==(const EquationNode&) const = default;

    Value value;
};

// Shorthand for a Text node.
inline EquationNode equation_text(std::string text) { return EquationNode::Text{std::move(text)}; }

}  // namespace vt
