// Published members announce a change before it happens, on every assignment.
#include "platform/foundation/observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::foundation {
namespace {

struct Counter : Observable {
  Published<int> value{this, 1};
  Published<std::vector<std::string>> names{this, {}};
};

TEST(Published, SubscribersHearOfAChangeBeforeTheValueChanges) {
  Counter counter;
  std::vector<int> seen;
  std::vector<std::size_t> namesSeen;
  auto subscription = counter.subscribe([&] {
    seen.push_back(counter.value.get());
    namesSeen.push_back(counter.names->size());
  });

  counter.value = 2;
  counter.value.set(3);
  counter.value = 3;  // an equal value is announced too
  counter.names.modify([](auto& names) { names.push_back("Work"); });

  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(namesSeen, (std::vector<std::size_t>{0, 0, 0, 0}));
  EXPECT_EQ(counter.value.get(), 3);
  EXPECT_EQ(counter.names->size(), 1u);
}

}  // namespace
}  // namespace platform::foundation
