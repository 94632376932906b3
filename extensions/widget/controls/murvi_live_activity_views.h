#pragma once
// The Live Activity of a running session in every place the system shows it: the lock screen
// and its banner, StandBy (full screen, white on black), and the Dynamic Island's compact,
// minimal and expanded presentations. Each is a pure function of the activity's attributes and
// pushed state; timers and rings run from dates, so nothing is redrawn between pushes.

#include <string>
#include <vector>

#include "core/model/murvi_widget_attributes.h"
#include "platform/ui/ui.h"
#include "platform/widgets/activity_family.h"

namespace murvi {

struct MurviStandByActivityView {
  std::string profileName;
  std::string message;
  MurviWidgetAttributes::ContentState state;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  platform::ui::View centreElement() const;
  platform::ui::View subtitle() const;
};

struct MurviLiveActivityContentView {
  MurviWidgetAttributes attributes;
  MurviWidgetAttributes::ContentState state;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }

 private:
  platform::ui::View lockScreenRow() const;
  platform::ui::View statusBlock(const std::string& sticker, const std::string& label) const;
};

// The Live Activity widget: its layout constants and the island's presentations.
struct MurviWidgetLiveActivity {
  double compactLogoSize = 24;
  double compactTimerWidth = 48;
  double compactTimerFontSize = 16;
  double expandedLogoSize = 30;
  double expandedTimerWidth = 76;
  double expandedTimerFontSize = 24;
  double minimalLogoSize = 18;

  static constexpr const char* kIslandURL = "http://murvi.example";

  using State = MurviWidgetAttributes::ContentState;
  platform::ui::View lockScreen(const MurviWidgetAttributes& attributes, const State& state) const;
  platform::ui::View expandedLeading(const MurviWidgetAttributes& attributes,
                                     const State& state) const;
  platform::ui::View expandedTrailing(const State& state) const;
  platform::ui::View compactLeading(const State& state) const;
  platform::ui::View compactTrailing(const State& state) const;
  platform::ui::View minimal(const State& state) const;
  // The island's keyline colour.
  static platform::ui::Color keylineTint(const State& state);
  // The families the lock-screen presentation is drawn in: the lock screen's own only, so a
  // watch or a car shows the island's compact presentation.
  static std::vector<platform::widgets::ActivityFamily> supplementalActivityFamilies() {
    return {platform::widgets::ActivityFamily::medium};
  }

  static platform::ui::View logo(const State& state, double size);

 private:
  platform::ui::View ringOrLogo(const State& state, double size) const;
  platform::ui::View statusSymbol(const std::string& name, double fontSize, double frame,
                                  double width, const State& state) const;
  platform::ui::View timer(const State& state, double fontSize, double minimumScale,
                           double width) const;
};

}  // namespace murvi
