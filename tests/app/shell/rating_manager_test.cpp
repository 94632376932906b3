/*
 * Checks when RatingManager asks for a review, judged by the launch count, the last prompted
 * version kept in UserDefaults and whether the scene is in front. Requests are counted from those
 * the shared Application recorded.
 */
#include "app/shell/rating_manager.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/user_defaults.h"

namespace murvi {
namespace {

using platform::app::Application;
using platform::foundation::UserDefaults;

class RatingManagerTest : public ::testing::Test {
 protected:
  platform::foundation::ScopedDeviceDirectory device;
  void SetUp() override { Application::shared().reset(); }
  void TearDown() override { Application::shared().reset(); }
  static std::size_t reviewRequests() {
    std::size_t n = 0;
    for (const auto& r : Application::shared().requests()) n += r.service == "requestReview";
    return n;
  }
};

TEST_F(RatingManagerTest, AsksOnceTheCounterReachesThreeAndOncePerVersion) {
  struct Case {
    std::int64_t count;
    std::optional<std::string> lastVersion;
    bool asks;
  };
  const auto version = Application::bundleShortVersion();
  // Three is a lower bound, not an exact match: 40 asks as well, unless the current version was
  // already prompted. A different stored version doesn't hold the prompt back.
  const Case cases[] = {
      {2, std::nullopt, false}, {3, std::nullopt, true}, {40, std::nullopt, true},
      {40, version, false},     {3, "0.9-older", true},
  };
  for (const auto& c : cases) {
    Application::shared().reset();
    // The row before may have stored the current version, which would silence this one.
    UserDefaults::standard().removeObject(RatingManager::kLastVersionPromptedKey);
    if (c.lastVersion)
      UserDefaults::standard().set(RatingManager::kLastVersionPromptedKey, *c.lastVersion);
    RatingManager rating;
    rating.setLaunchCount(c.count);
    rating.checkForReview();
    EXPECT_EQ(reviewRequests(), c.asks ? 1u : 0u) << c.count;
    EXPECT_EQ(rating.shouldRequestReview.get(), c.asks) << c.count;
    // Asking stores the current version, so "0.9-older" is replaced; with a count of 2 nothing is
    // written.
    EXPECT_EQ(rating.lastVersionPromptedForReview(),
              c.asks ? std::optional<std::string>(version) : c.lastVersion);
  }
}

TEST_F(RatingManagerTest, InTheBackgroundTheVersionCountsAsPromptedWithoutAPrompt) {
  Application::shared().setSceneForegroundActive(false);
  RatingManager rating;
  rating.setLaunchCount(3);
  rating.checkForReview();
  EXPECT_EQ(reviewRequests(), 0u);
  EXPECT_EQ(rating.lastVersionPromptedForReview(), Application::bundleShortVersion());

  // Coming to the front doesn't bring the missed prompt back: the count of 4 is high enough, but
  // the version is already stored.
  Application::shared().setSceneForegroundActive(true);
  rating.setLaunchCount(4);
  rating.checkForReview();
  EXPECT_EQ(reviewRequests(), 0u);
}

}  // namespace
}  // namespace murvi
