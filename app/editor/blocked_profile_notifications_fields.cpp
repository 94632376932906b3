#include "app/editor/blocked_profile_notifications_fields.h"

#include <cctype>
#include <limits>

#include "app/editor/profile_field_rows.h"
#include "app/editor/profile_form_texts.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/open_app_settings.h"
#include "core/strategies/strategy_manager.h"

namespace murvi {

using namespace platform::ui;
using Fields = BlockedProfileNotificationsFields;

std::string Fields::minutesText(std::int64_t minutes) { return std::to_string(minutes); }

std::optional<std::int64_t> Fields::parseMinutes(const std::string& text) {
  std::string digits;
  bool negative = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits.push_back(c);
    } else if (c == '-' && digits.empty() && !negative) {
      negative = true;
    } else if ((c == ',' || c == ' ') && !digits.empty()) {
      continue;  // grouping separators as the locale writes them
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty()) return std::nullopt;
  // Longer than any count of minutes the field could mean; refusing it keeps the number whole.
  if (digits.size() > 15) return std::nullopt;
  auto value = static_cast<std::int64_t>(std::stoll(digits));
  return negative ? -value : value;
}

View Fields::body(Context& ctx) const {
  ctx.observe(*draft);
  ctx.environment<StrategyManager>();
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto focused = ctx.state<bool>("isReminderTimeFocused", false);
  auto d = draft;

  std::vector<View> rows{
      profileToggle("Live Activity", "Show session progress on the Lock Screen.",
                    draft->enableLiveActivity.binding(), disabled)
          .identifier("liveActivityToggle"),
      ProfileFieldDivider{showsSeparators}.view(),
      profileToggle("Reminder", "Remind you to start this profile when it ends.",
                    draft->enableReminder.binding(), disabled)
          .identifier("reminderToggle"),
  };
  if (draft->enableReminder.get()) {
    Binding<std::string> minutes([d] { return minutesText(d->reminderTimeInMinutes.get()); },
                                 [d](const std::string& text) {
                                   if (auto value = parseMinutes(text))
                                     d->reminderTimeInMinutes = *value;
                                 });
    bool hasFocus = focused.get();
    rows.push_back(ProfileFieldDivider{showsSeparators}.view());
    rows.push_back(
        HStack({Text("Reminder time"), Spacer(),
                TextField("", minutes)
                    .keyboardType("numberPad")
                    .multilineTextAlignment(TextAlignment::center)
                    .font(Font::subheadline())
                    .foreground(disabled ? Color::secondary() : Color::primary())
                    .frame(64, std::nullopt)
                    .padding(Edge::vertical, 6)
                    .background(Color::secondary().opacity(0.12), RoundedRectangle(8, true))
                    .overlay(RoundedRectangle(8, true).strokeBorder(
                        hasFocus ? ShapeStyle(theme) : ShapeStyle(Color::secondary().opacity(0.3)),
                        hasFocus ? 2 : 1))
                    .focused(focused)
                    .disabled(disabled)
                    .accessibilityLabel("Reminder time in minutes")
                    .identifier("reminderMinutes"),
                Text("minutes").font(Font::subheadline()).foreground(Color::secondary())},
               VerticalAlignment::center, 8));
    rows.push_back(ProfileFieldDivider{showsSeparators}.view());
    std::string placeholder = "Get back to productivity";
    if (profile) placeholder += " by enabling " + profile->name();
    rows.push_back(VStack(
        {Text("Reminder message"), TextField(placeholder, draft->customReminderMessage.binding())
                                       .lineLimit(3)
                                       .foreground(Color::secondary())
                                       .frame(Frame{.maxWidth = infinity})
                                       .disabled(disabled)
                                       .accessibilityLabel("Reminder message")
                                       .identifier("reminderMessage")},
        HorizontalAlignment::leading, 6));
  }
  if (!disabled) {
    rows.push_back(
        Button(Text("Manage notification settings").font(Font::caption()).foreground(theme),
               [] { openAppSettings(); })
            .buttonStyle("plain")
            .identifier("manageNotificationSettings"));
  }
  return VStack(std::move(rows), HorizontalAlignment::leading, 8)
      .onChange<std::string>(
          draft->customReminderMessage.get(), [d](const std::string&, const std::string& now) {
            if (userPerceivedCharacterCount(now) > kMaximumMessageLength) {
              d->customReminderMessage = userPerceivedPrefix(now, kMaximumMessageLength);
            }
          });
}

}  // namespace murvi
