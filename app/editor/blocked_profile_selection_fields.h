#pragma once
// The field groups of the profile form for its name, blocking strategy, apps, web domains,
// physical unlocks and schedule. Each edits the draft in place and raises its caller's picker
// flag instead of presenting a picker itself; `disabled` disables every control of a group.

#include <memory>

#include "app/editor/blocked_profile_draft.h"
#include "platform/ui/ui.h"

namespace murvi {

using BlockedProfileDraftPtr = std::shared_ptr<BlockedProfileDraft>;

struct BlockedProfileNameFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;
  bool showsFieldLabels = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrategyFields {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingStrategyPicker;
  bool disabled = false;
  bool showsSeparators = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileAppsFields {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingActivityPicker;
  bool disabled = false;
  bool showsSeparators = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileDomainsFields {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingDomainPicker;
  bool disabled = false;
  bool showsSeparators = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileStrictUnlocksFields {
  BlockedProfileDraftPtr draft;
  bool disabled = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

struct BlockedProfileScheduleFields {
  BlockedProfileDraftPtr draft;
  platform::ui::Binding<bool> showingSchedulePicker;
  bool disabled = false;

  platform::ui::View body(platform::ui::Context& ctx) const;
  platform::ui::View view() const { return platform::ui::embed(*this); }
};

}  // namespace murvi
