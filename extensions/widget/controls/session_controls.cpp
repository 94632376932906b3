/*
 * Builds the two toggles from values their providers read. A provider looks up the running
 * session, and for the profile control the profile list too; `content` then turns that value into
 * texts, tint and a named action. The action names and parameter keys must match those the control
 * intents declare, or a flip could not be tied to its intent.
 */
#include "extensions/widget/controls/session_controls.h"

#include "extensions/widget/home_widget/profile_control_provider.h"

namespace murvi {

namespace widgets = platform::widgets;
namespace ui = platform::ui;

MurviControlState BreakSessionControlProvider::currentValue() const {
  return MurviControlState(SharedData::activeScheduleSession());
}

widgets::ControlToggle BreakSessionControl::content(const MurviControlState& state) {
  widgets::ControlToggle c;
  c.kind = kKind;
  c.title = "Murvi Break";
  c.isOn = state.isBreakActive();
  c.valueLabel.systemImage = "cup.and.saucer.fill";
  if (c.isOn) {
    c.valueLabel.text = "On Break";
    c.actionHint = "End break";
  } else {
    // Off covers two cases, told apart by the label: a session with no break running, and no
    // session at all.
    c.valueLabel.text = state.session ? "Start Break" : "No Session";
    c.actionHint = "Start break";
  }
  c.tint = ui::Color::orange();
  // Without a session the ID is sent as empty text.
  c.action = {"BreakControlIntent", {{"sessionID", state.session ? state.session->id : ""}}};
  return c;
}

ProfileSessionControlProvider::Value ProfileSessionControlProvider::previewValue(
    const ProfileSessionControlConfiguration& configuration) const {
  // The preview uses the configured profile as stored, without a lookup, and leaves the toggle
  // off.
  Value v;
  v.profileID = configuration.profile ? configuration.profile->id : "";
  v.name = configuration.profile ? configuration.profile->name : "Murvi Profile";
  v.icon = configuration.icon;
  return v;
}

ProfileSessionControlProvider::Value ProfileSessionControlProvider::currentValue(
    const ProfileSessionControlConfiguration& configuration) const {
  // Read before anything else, so a store error leaves the function before a value is built.
  auto entities = ProfileControlProvider::fetchProfileEntities();
  std::optional<WidgetProfileEntity> match;
  if (configuration.profile) {
    // Matching by ID takes the name from the current list, so a renamed profile shows its new
    // name. A profile no longer listed counts as not chosen.
    for (const auto& e : entities) {
      if (e.id == configuration.profile->id) {
        match = e;
        break;
      }
    }
  }
  Value v;
  v.profileID = match ? match->id : "";
  v.name = match ? match->name : "Choose Profile";
  MurviControlState state(SharedData::activeScheduleSession());
  // No match passes no ID, which reads as inactive even while some session runs.
  v.isActive = state.isActive(match ? std::optional(match->id) : std::nullopt);
  v.icon = configuration.icon;
  return v;
}

widgets::ControlToggle ProfileSessionControl::content(
    const ProfileSessionControlProvider::Value& value) {
  widgets::ControlToggle c;
  c.kind = kKind;
  c.title = value.name;
  c.isOn = value.isActive;
  c.valueLabel = {value.isActive ? "Active" : "Start", std::string(systemImage(value.icon))};
  c.actionHint = value.isActive ? "Stop profile" : "Start profile";
  c.tint = ui::Color::green();
  c.action = {"ProfileControlIntent", {{"profileID", value.profileID}}};
  return c;
}

}  // namespace murvi
