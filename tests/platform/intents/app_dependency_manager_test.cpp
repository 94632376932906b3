// The registry through which intents reach what the app shares with them.

#include "platform/intents/app_dependency_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::intents {
namespace {

TEST(AppDependencyManagerTest, ResolvesTheRegisteredProviderWhenUsedAndRefusesWhatIsMissing) {
  AppDependencyManager manager;
  AppDependency<std::string> store("Store", manager);
  // Caught by hand, since the message is checked as well as the type.
  try {
    store.resolve();
    ADD_FAILURE() << "resolved before registration";
  } catch (const AppDependencyError& e) {
    EXPECT_STREQ(e.what(), "No dependency is registered for the key \"Store\".");
  }

  std::string first = "first";
  std::string second = "second";
  int created = 0;
  // The written return type matters: without it the lambda would return a copy, and the address
  // check below could not hold.
  manager.add<std::string>("Store", [&]() -> std::string& {
    ++created;
    return first;
  });
  EXPECT_EQ(created, 0) << "the provider runs only when the dependency is used";
  EXPECT_EQ(&store.resolve(), &first);
  EXPECT_EQ(store->size(), 5u);
  // One call came from resolve() and one from "->", so the provider runs anew at each use and
  // nothing is cached.
  EXPECT_EQ(created, 2);

  // Adding under the same key replaces the provider, and the existing handle follows.
  manager.add<std::string>("Store", [&]() -> std::string& { return second; });
  EXPECT_EQ(*store, "second");
  EXPECT_THROW(manager.resolve<int>("Store"), AppDependencyError) << "registered as another type";
  manager.remove("Store");
  EXPECT_THROW(store.resolve(), AppDependencyError);
}

}  // namespace
}  // namespace platform::intents
