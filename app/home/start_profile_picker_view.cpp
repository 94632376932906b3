/*
 * Lays out the sheet as a scrolling list of choices above a Go button, both driven by one piece of
 * state, the selected profile's id in text form. A tap on a row writes that id, the next pass of
 * body looks the profile up in the current list, and Go acts on what was found. Two change
 * handlers keep the choice in step when the list or the starting profile changes while the sheet
 * is open. Starting goes through onGoTapped, after which the sheet is dismissed.
 */
#include "app/home/start_profile_picker_view.h"

#include "app/ui/empty_view.h"
#include "app/ui/profile_summary_row.h"
#include "app/ui/shimmer_launcher_button.h"
#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

namespace {

Animation selectionSpring() { return Animation::spring(0.28, 0.74, 0); }

// A press wins over selection: a selected row drops from 1.015 to 0.97 while held and springs back
// on release. The two changes animate separately, the press a little faster (0.22 against 0.28).
View pickerRowStyle(View label, bool isPressed, bool isSelected) {
  return label.scaleEffect(isPressed ? 0.97 : (isSelected ? 1.015 : 1.0))
      .animation(Animation::spring(0.22, 0.72, 0), isPressed)
      .animation(Animation::spring(0.28, 0.78, 0), isSelected);
}

// isSelected is the user's choice in this sheet and isActive marks the profile of the running
// session; a row can be both, either or neither. The mark is captured by value because the summary
// row asks for its accessory through a function.
View pickerRow(const BlockedProfiles::Ptr& profile, bool isSelected, bool isActive,
               const Color& theme, std::function<void()> onTap) {
  View mark = SystemImage(isSelected ? "checkmark.circle.fill" : "circle")
                  .font(Font::system(22, Weight::semibold))
                  .foreground(isSelected ? theme : Color::secondary().opacity(0.5));
  View label =
      ProfileSummaryRow{.profile = profile,
                        .isActive = isActive,
                        .metadata = ProfileSummaryMetadata::appsAndDomains(),
                        .showsStatusLine = true,
                        .layout = ProfileSummaryLayout::dashboard,
                        .statusMode = ProfileSummaryStatusMode::scheduleOrIndicators,
                        .accessory = [mark] { return mark; }}
          .view()
          .padding(14)
          .background(RoundedRectangle(16, true).fill(Color::secondarySystemGroupedBackground()))
          .overlay(isSelected ? RoundedRectangle(16, true).strokeBorder(theme.opacity(0.45), 2)
                              : RoundedRectangle(16, true).strokeBorder(
                                    Color::primary().opacity(0.06), 1));
  return Button(label, std::move(onTap))
      .buttonStyle("PickerRowButtonStyle",
                   [isSelected](View l, bool pressed) {
                     return pickerRowStyle(std::move(l), pressed, isSelected);
                   })
      .animation(Animation::spring(0.28, 0.78, 0), isSelected)
      .identifier("pickerRow." + profile->id().uuidString());
}

// Gives the change handler in body a comparable value. Adding, removing or reordering profiles
// changes it; renaming one does not.
std::vector<std::string> idsOf(const std::vector<BlockedProfiles::Ptr>& profiles) {
  std::vector<std::string> ids;
  for (const auto& p : profiles) ids.push_back(p->id().uuidString());
  return ids;
}

// Why Go is off while another profile runs.
View lockNotice(const Color& theme) {
  return HStack({SystemImage("lock.fill").foreground(theme),
                 Text("A profile is already active. Stop it before starting another one.")
                     .font(Font::subheadline())
                     .foreground(Color::secondary())
                     .fixedSize(false, true),
                 Spacer(0)},
                VerticalAlignment::center, 10)
      .padding(14)
      .background(RoundedRectangle(14, true).fill(Color::secondarySystemGroupedBackground()))
      .identifier("pickerLockNotice");
}

// The profiles to choose from, under the lock notice; a tap selects one. Only the rows near
// what the sheet shows are built, so a long list opens as fast as a short one.
View profileChoices(const StartProfilePickerView& picker, Binding<std::string> selected,
                    const Color& theme) {
  auto profiles = picker.profiles;
  auto activeId = picker.activeSessionProfileId;
  // Everything is captured by value, since the lazy stack may ask for a row after profileChoices
  // has returned. The index must be below profiles.size(), which is the count handed to the stack.
  auto row = [profiles, activeId, selected, theme](std::size_t i) {
    const auto& profile = profiles[i];
    const std::string id = profile->id().uuidString();
    return pickerRow(profile, id == selected.get(), activeId && *activeId == profile->id(), theme,
                     [selected, id] {
                       Haptics::play(HapticFeedback::impactLight);
                       selected.set(id);
                     })
        .id(id);
  };
  std::vector<View> items;
  // The notice scrolls with the rows, and because it is added here, an empty profile list shows no
  // notice.
  if (picker.isBlocking) items.push_back(lockNotice(theme));
  items.push_back(LazyVStack(profiles.size(), row, HorizontalAlignment::center, 10));
  return ScrollView(VStack(items, HorizontalAlignment::center, 10)
                        .padding(Edge::horizontal, 16)
                        .padding(Edge::vertical, 12));
}

// "Go" starts the selected profile and closes the sheet.
View goButton(const StartProfilePickerView& picker, const BlockedProfiles::Ptr& selectedProfile,
              const DismissAction& dismiss) {
  auto onGo = picker.onGoTapped;
  const bool blocking = picker.isBlocking;
  return VStack({ShimmerLauncherButton{.title = "Go",
                                       .iconName = "play.fill",
                                       .imageName = std::string("RacingFlagStickerIcon"),
                                       .height = 64,
                                       .isEnabled = selectedProfile && !blocking,
                                       .accessibilityLabel = "Start selected profile",
                                       .action =
                                           [onGo, blocking, selectedProfile, dismiss] {
                                             // Repeats the isEnabled condition, so the callback is
                                             // not reached with a null profile or while blocking.
                                             // The sheet closes after the callback has run, and
                                             // also when no callback is set.
                                             if (!selectedProfile || blocking) return;
                                             Haptics::play(HapticFeedback::impactMedium);
                                             if (onGo) onGo(selectedProfile);
                                             dismiss();
                                           }}
                     .view()
                     .identifier("pickerGo")},
                HorizontalAlignment::center, 8)
      .padding(Edge::horizontal, 16)
      .padding(Edge::top, 10)
      .padding(Edge::bottom, 16);
}

}  // namespace

// A linear search that answers null both for no id and for an id that is not in the list, so
// callers handle the two alike. The entries themselves must not be null.
BlockedProfiles::Ptr StartProfilePickerView::profileWithId(
    const std::vector<BlockedProfiles::Ptr>& profiles, const std::optional<UUID>& id) {
  if (!id) return nullptr;
  for (const auto& p : profiles)
    if (p->id() == *id) return p;
  return nullptr;
}

std::optional<StartProfilePickerView::UUID> StartProfilePickerView::initialSelection(
    const std::vector<BlockedProfiles::Ptr>& profiles,
    const std::optional<UUID>& startingProfileId) {
  if (auto linked = profileWithId(profiles, startingProfileId)) return linked->id();
  if (!profiles.empty()) return profiles.front()->id();
  return std::nullopt;
}

View StartProfilePickerView::body(Context& ctx) const {
  const Color theme = ctx.environment<ThemeManager>().themeColor();
  auto dismiss = ctx.dismiss();
  // Text form, so the state compares and stores like any value; empty for no selection.
  auto selected = ctx.state<std::string>("selectedProfileId", [&] {
    // This runs on each pass, but the state keeps what it already holds, so the result matters the
    // first time only. Later changes of the starting profile arrive through the second handler
    // below.
    auto initial = initialSelection(profiles, startingProfileId);
    return initial ? initial->uuidString() : std::string();
  }());
  // Looked up afresh on each pass, so an id whose profile has left the list gives null and turns
  // Go off.
  auto selectedId = UUID::fromString(selected.get());
  auto selectedProfile = profileWithId(profiles, selectedId);

  View upper = profiles.empty()
                   ? murvi::EmptyView{"person.crop.circle.badge.plus",
                                      "Create a profile before starting a focus session"}
                         .view()
                         .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                   : profileChoices(*this, selected, theme);
  View lower = goButton(*this, selectedProfile, dismiss);

  // A member cannot be captured by name, so the handlers below take this local copy.
  auto profiles = this->profiles;
  return NavigationStack(
             VStack({upper, lower}, HorizontalAlignment::center, 0)
                 .padding(Edge::top, 30)
                 .onChange<std::vector<std::string>>(
                     idsOf(profiles),
                     [selected, profiles](const auto&, const auto&) {
                       // A choice still in the list survives the change. With A, B and C listed
                       // and B chosen, removing C keeps B, removing B moves the choice to A, and
                       // an empty list clears it.
                       if (profileWithId(profiles, UUID::fromString(selected.get()))) return;
                       selected.set(profiles.empty() ? "" : profiles.front()->id().uuidString());
                     })
                 .onChange<std::string>(startingProfileId ? startingProfileId->uuidString() : "",
                                        [selected, profiles](const auto&, const std::string& now) {
                                          // A new starting profile replaces the user's choice, but
                                          // one that is not listed leaves it alone.
                                          if (auto linked =
                                                  profileWithId(profiles, UUID::fromString(now)))
                                            selected.set(linked->id().uuidString());
                                        })
                 .animation(selectionSpring(), selected.get()))
      .identifier("startProfilePicker");
}

}  // namespace murvi
