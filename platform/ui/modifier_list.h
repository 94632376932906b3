#pragma once
// The modifiers of a view or a node, in the order applied (innermost first). Each modifier is
// kept once and shared by every view and node made from it: appending a modifier to a view,
// resolving a view into a node and keeping a node's hooks copy pointers, not arguments and
// handlers, which is most of what a frame of a long list used to spend.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace platform::ui {

struct Modifier;

class ModifierList {
  using Items = std::vector<std::shared_ptr<const Modifier>>;

 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Modifier;
    using difference_type = std::ptrdiff_t;
    using pointer = const Modifier*;
    using reference = const Modifier&;

    const_iterator() = default;
    explicit const_iterator(Items::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    reference operator[](difference_type n) const { return *it_[n]; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(it_++); }
    const_iterator& operator--() {
      --it_;
      return *this;
    }
    const_iterator operator--(int) { return const_iterator(it_--); }
    const_iterator& operator+=(difference_type n) {
      it_ += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      it_ -= n;
      return *this;
    }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return a.it_ - b.it_;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.it_ <=> b.it_;
    }

   private:
    Items::const_iterator it_;
  };
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using value_type = Modifier;
  using size_type = std::size_t;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Modifier& operator[](std::size_t i) const { return *items_[i]; }
  const Modifier& front() const { return *items_.front(); }
  const Modifier& back() const { return *items_.back(); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void push_back(Modifier m);
  void push_back(std::shared_ptr<const Modifier> m) { items_.push_back(std::move(m)); }
  void reserve(std::size_t n) { items_.reserve(n); }
  void clear() { items_.clear(); }

 private:
  Items items_;
};

}  // namespace platform::ui
