#pragma once
// A list that is never changed once made, shared by every copy: a screen's list of profiles or
// sessions passes through several views and many closures each frame, and a thousand shared
// pointers copied at each step cost more than drawing the rows in view. Reads as a const vector.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace platform::foundation {

template <class T>
class SharedList {
 public:
  SharedList() = default;
  SharedList(std::vector<T> items)  // NOLINT: a vector is a list
      : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

  const std::vector<T>& items() const { return items_ ? *items_ : none(); }
  operator const std::vector<T>&() const { return items(); }  // NOLINT

  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const T& operator[](std::size_t i) const { return items()[i]; }
  const T& front() const { return items().front(); }
  auto begin() const { return items().begin(); }
  auto end() const { return items().end(); }

  // Whether both are copies of one list: what was worked out from one holds for the other.
  bool sharesItemsWith(const SharedList& other) const { return items_ == other.items_; }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace platform::foundation
