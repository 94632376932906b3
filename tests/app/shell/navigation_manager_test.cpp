/*
 * Runs link texts through NavigationManager::handleLink and reads back the three values it
 * publishes: the profile to toggle, the profile to navigate to, and the link itself. The first
 * test walks a table of accepted and ignored links, one manager for each. The second sends two
 * links to the same manager to show which values survive the later one, then empties all three
 * with clear.
 */
#include "app/shell/navigation_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace murvi {
namespace {

constexpr const char* kId = "5F0C1A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B";

// Both identifiers left at nullopt mean that the link must be ignored, and then the published link
// is expected to stay empty too.
struct LinkCase {
  std::string url;
  std::optional<std::string> profileId;
  std::optional<std::string> navigateToProfileId;
};

TEST(NavigationManagerTest, PublishesOnlyProfileAndNavigatePathsWithAnIdentifier) {
  const std::string id = kId;
  const LinkCase cases[] = {
      {"https://murvi.example/profile/" + id, id, std::nullopt},
      {"https://murvi.example/navigate/" + id, std::nullopt, id},
      {"https://murvi.example/profile/" + id + "/extra", id, std::nullopt},
      {"https://murvi.example//profile//" + id + "/", id, std::nullopt},
      {"https://murvi.example/profile/" + id + "?from=tag#top", id, std::nullopt},
      {"murvi:///profile/" + id, id, std::nullopt},
      // The word in the host leaves one path piece only.
      {"murvi://profile/" + id, std::nullopt, std::nullopt},
      {"https://murvi.example/Profile/" + id, std::nullopt, std::nullopt},
      {"https://murvi.example/profile", std::nullopt, std::nullopt},
      {"https://murvi.example/settings/" + id, std::nullopt, std::nullopt},
      {"murvi://", std::nullopt, std::nullopt},
      {"not a url at all", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      // Not checked here: the session controller reports a text that is no UUID.
      {"https://murvi.example/profile/not-a-uuid", "not-a-uuid", std::nullopt},
  };
  for (const auto& c : cases) {
    // Values stay in a manager after a link is handled, so a shared one would carry the identifier
    // of an accepted row into the ignored rows after it.
    NavigationManager navigation;
    navigation.handleLink(c.url);
    EXPECT_EQ(navigation.profileId.get(), c.profileId) << c.url;
    EXPECT_EQ(navigation.navigateToProfileId.get(), c.navigateToProfileId) << c.url;
    bool accepted = c.profileId || c.navigateToProfileId;
    // The link is published whole while the identifier is cut out of it: the row ending in
    // "?from=tag#top" expects the bare identifier in profileId but the query and fragment still in
    // link.
    EXPECT_EQ(navigation.link.get(), accepted ? std::optional<std::string>(c.url) : std::nullopt)
        << c.url;
  }
}

TEST(NavigationManagerTest, ANavigateLinkLeavesAPendingProfileLinkAndClearEmptiesAll) {
  NavigationManager navigation;
  navigation.handleLink(std::string("https://murvi.example/profile/") + kId);
  // From here link and profileId come from different links, so a reader must not take link as the
  // source of a pending profileId. The word "other" also shows that navigate paths publish text
  // that is no UUID.
  navigation.handleLink("https://murvi.example/navigate/other");
  EXPECT_EQ(navigation.profileId.get(), std::optional<std::string>(kId));
  EXPECT_EQ(navigation.navigateToProfileId.get(), std::optional<std::string>("other"));
  EXPECT_EQ(navigation.link.get(),
            std::optional<std::string>("https://murvi.example/navigate/other"));

  navigation.clear();
  EXPECT_EQ(navigation.profileId.get(), std::nullopt);
  EXPECT_EQ(navigation.link.get(), std::nullopt);
  EXPECT_EQ(navigation.navigateToProfileId.get(), std::nullopt);
}

}  // namespace
}  // namespace murvi
