// A value on the heap shared by its copies until one of them is changed
// (copy on write): copying a SharedBox costs a count, comparing compares the
// values, and `edit` gives a value of this box's own to change. It keeps an
// element payload that many elements hold alike (the same equation written
// again and again) to one pointer inside each element and one value for all.
//
// Copies may live on different threads (a document copied for a worker
// while the editor edits its own): the count is atomic, and a value is
// changed in place only by the one box that holds it, once every other
// holder has let go of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace vt {

template <typename T>
class SharedBox {
  public:
    SharedBox() : node_(new Node{}) {}
    SharedBox(T value) : node_(new Node{1, std::move(value)}) {}  // NOLINT: implicit like the value
    SharedBox(const SharedBox& other) noexcept : node_(other.node_) { hold(); }
    SharedBox(SharedBox&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    SharedBox& operator=(const SharedBox& other) noexcept {
        if (node_ != other.node_) {
            other.hold();
            drop();
            node_ = other.node_;
        }
        return *this;
    }
    SharedBox& operator=(SharedBox&& other) noexcept {
        if (this != &other) {
            drop();
            node_ = std::exchange(other.node_, nullptr);
        }
        return *this;
    }
    ~SharedBox() { drop(); }

    // A moved-from SharedBox holds nothing: it may be copied, compared,
    // assigned or dropped, but not read or edited.
    const T& operator*() const { return node_->value; }
    const T* operator->() const { return &node_->value; }

    // The value to change: this box's own, copied first while another box
    // shares it, so that no other holder sees the change.
    T& edit() {
        // The acquire load pairs with the release of the last other holder
        // that let go: whatever it read of the value was read before the
        // value is written here.
        if (node_->refs.load(std::memory_order_acquire) != 1) {
            Node* own = new Node{1, node_->value};
            drop();
            node_ = own;
        }
        return node_->value;
    }

    // Whether two boxes hold the very same value, not merely equal ones.
    bool shares_with(const SharedBox& other) const noexcept { return node_ == other.node_; }
    // How many boxes hold this value; for tests and measurements (another
    // thread may change it at any time).
    std::size_t holders() const noexcept { return node_ ? node_->refs.load(std::memory_order_relaxed) : 0; }

    friend bool operator==(const SharedBox& a, const SharedBox& b) {
        if (a.node_ == b.node_) return true;
        if (!a.node_ || !b.node_) return false;
        return a.node_->value == b.node_->value;
    }

  private:
    struct Node {
        std::atomic<std::size_t> refs{1};
        T value;
    };

    void hold() const noexcept {
        // A new holder is made from an existing one, which keeps the value
        // alive meanwhile: nothing to order.
        if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void drop() noexcept {
        if (!node_) return;
        // Release: this holder's reads of the value come before the value
        // is changed or freed by the last holder, which acquires.
        if (node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
        node_ = nullptr;
    }

    Node* node_;
};

}  // namespace vt
