#pragma once
// Answers the system's requests for the home-screen profile widget: opens the store read-only
// for each request, picks the profile to show (the configured one, else the running session's,
// else the most recently changed), sums its focus of the current week and month and builds one
// entry, or a timeline of per-minute copies while its session's timer runs. When the store
// cannot be read it logs and answers an entry that asks the user to open the app. It never
// writes the store or the app group.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/widget/home_widget/profile_selection_intent.h"
#include "extensions/widget/home_widget/profile_widget_entry.h"
#include "platform/data/model_container.h"
#include "platform/foundation/log.h"
#include "platform/widgets/timeline.h"

namespace murvi {

class BlockedProfiles;
class BlockedProfileSession;

class ProfileControlProvider {
 public:
  static constexpr double kActiveRefreshInterval = 300;
  static constexpr double kIdleRefreshInterval = 900;
  static constexpr double kTimelineStep = 60;
  static constexpr const char* kFallbackName = "Murvi";

  platform::foundation::Logger logger{"com.murvi", "Widget"};

  // Opens the store the way every request does; tests replace it to make the store fail.
  using StoreOpener = std::function<std::unique_ptr<platform::data::ModelContainer>()>;
  static StoreOpener& storeOpener();

  ProfileWidgetEntry placeholder(const platform::widgets::TimelineProviderContext& context) const;
  ProfileWidgetEntry snapshot(const ProfileSelectionIntent& configuration,
                              const platform::widgets::TimelineProviderContext& context) const;
  platform::widgets::Timeline<ProfileWidgetEntry> timeline(
      const ProfileSelectionIntent& configuration,
      const platform::widgets::TimelineProviderContext& context) const;

  // Never fails: a store error is logged and gives the fallback entry.
  ProfileWidgetEntry loadEntry(const ProfileSelectionIntent& configuration) const;
  // Throws the store's error.
  static ProfileWidgetEntry makeEntry(const ProfileSelectionIntent& configuration,
                                      platform::foundation::Date date);
  static platform::widgets::Timeline<ProfileWidgetEntry> makeTimeline(
      const ProfileWidgetEntry& entry);
  static ProfileWidgetEntry fallbackEntry(const ProfileSelectionIntent& configuration,
                                          platform::foundation::Date date);
  static std::optional<std::string> makeDeepLinkURL(const BlockedProfiles* profile,
                                                    const std::string& word);
  static WidgetSessionInfo sessionInfo(const BlockedProfileSession& session);
  static WidgetProfileInfo profileInfo(const BlockedProfiles& profile);

  // Every profile by name (localized standard order). Throws the store's error.
  static std::vector<WidgetProfileEntity> fetchProfileEntities();
};

}  // namespace murvi
