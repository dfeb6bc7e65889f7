// A list read like a vector (size, index, back, equality) but held in
// pieces of a few thousand entries with the index where each starts, so
// that replacing a stretch in the middle of a long list moves one or two
// pieces instead of everything after it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vt {

template <class T>
class PagedList {
  public:
    static constexpr std::size_t kPiece = 4096;

    PagedList() = default;
    PagedList(std::initializer_list<T> values) { assign(std::vector<T>(values)); }

    std::size_t size() const { return starts_.empty() ? 0 : starts_.back(); }
    bool empty() const { return size() == 0; }

    const T& operator[](std::size_t index) const {
        const std::size_t piece = piece_of(index);
        return pieces_[piece][index - starts_[piece]];
    }
    T& operator[](std::size_t index) {
        const std::size_t piece = piece_of(index);
        return pieces_[piece][index - starts_[piece]];
    }
    const T& back() const { return pieces_.back().back(); }

    void push_back(T value) {
        if (pieces_.empty() || pieces_.back().size() >= kPiece) {
            if (starts_.empty()) starts_.push_back(0);
            starts_.push_back(starts_.back());
            pieces_.emplace_back();
        }
        pieces_.back().push_back(std::move(value));
        ++starts_.back();
    }

    // The list becomes the values.
    void assign(std::vector<T> values) {
        pieces_.clear();
        starts_.clear();
        splice_pieces(0, 0, std::move(values));
    }

    // Puts the values in place of the entries [from, to).
    void splice(std::size_t from, std::size_t to, std::vector<T> values) {
        if (pieces_.empty()) {
            assign(std::move(values));
            return;
        }
        const std::size_t first = piece_of(std::min(from, size() - 1));
        const std::size_t last = to == 0 ? 0 : piece_of(std::min(to, size()) - 1);
        const std::size_t end_piece = std::max(first, last) + 1;
        std::vector<T> middle;
        const std::vector<T>& head = pieces_[first];
        const std::vector<T>& tail = pieces_[end_piece - 1];
        const std::size_t tail_from = to - starts_[end_piece - 1];
        middle.reserve(from - starts_[first] + values.size() + tail.size() - std::min(tail_from, tail.size()));
        middle.insert(middle.end(), head.begin(), head.begin() + static_cast<std::ptrdiff_t>(from - starts_[first]));
        middle.insert(middle.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        if (tail_from < tail.size()) {
            middle.insert(middle.end(), tail.begin() + static_cast<std::ptrdiff_t>(tail_from), tail.end());
        }
        splice_pieces(first, end_piece, std::move(middle));
    }

    std::vector<T> to_vector() const {
        std::vector<T> out;
        out.reserve(size());
        for (const std::vector<T>& piece : pieces_) out.insert(out.end(), piece.begin(), piece.end());
        return out;
    }

    friend bool operator==(const PagedList& a, const PagedList& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }
    friend bool operator==(const PagedList& a, const std::vector<T>& b) { return a.to_vector() == b; }

  private:
    // The piece holding the index (below size()).
    std::size_t piece_of(std::size_t index) const {
        const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, index);
        return static_cast<std::size_t>(it - starts_.begin()) - 1;
    }

    // Puts the values, cut into pieces, in place of pieces [first, end).
    void splice_pieces(std::size_t first, std::size_t end, std::vector<T> values) {
        std::vector<std::vector<T>> fresh;
        const std::size_t count = values.size();
        const std::size_t piece_count = (count + kPiece - 1) / kPiece;
        for (std::size_t p = 0; p < piece_count; ++p) {
            const auto from = static_cast<std::ptrdiff_t>(p * count / piece_count);
            const auto to = static_cast<std::ptrdiff_t>((p + 1) * count / piece_count);
            fresh.emplace_back(std::make_move_iterator(values.begin() + from),
                               std::make_move_iterator(values.begin() + to));
        }
        const auto at = [](auto& v, std::size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
        pieces_.erase(at(pieces_, first), at(pieces_, end));
        pieces_.insert(at(pieces_, first), std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
        starts_.resize(pieces_.size() + 1);
        if (pieces_.empty()) {
            starts_.clear();
            return;
        }
        starts_[0] = 0;
        for (std::size_t p = first; p < pieces_.size(); ++p) starts_[p + 1] = starts_[p] + pieces_[p].size();
    }

    std::vector<std::vector<T>> pieces_;
    // Where each piece starts, and the total after them (empty when there
    // are no pieces).
    std::vector<std::size_t> starts_;
};

}  // namespace vt
