/*
 * Builds the rows for the Live Activity switch, the reminder switch and, while the reminder is on,
 * its delay and message. The controls write straight into the draft, which is observed, so turning
 * the reminder on brings its rows into view. The minutes pass through a pair of functions that
 * format and parse with one shared locale-aware number format. The message is cut to its limit
 * after each change instead of being refused.
 */
#include "app/editor/blocked_profile_notifications_fields.h"

#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <optional>

#include "app/editor/profile_field_rows.h"
#include "app/editor/profile_form_texts.h"
#include "app/ui/theme_manager.h"
#include "app/unlock/open_app_settings.h"
#include "core/strategies/strategy_manager.h"
#include "platform/foundation/locale.h"

namespace murvi {

using namespace platform::ui;
using Fields = BlockedProfileNotificationsFields;

namespace {

// The whole-number format of the user's current locale ("1,200" in English, "1.200" in
// German), made again when the locale changes.
icu::NumberFormat* wholeNumberFormat() {
  // One format per thread, so it needs no lock; madeFor remembers the locale change count it was
  // built under.
  thread_local std::unique_ptr<icu::NumberFormat> format;
  thread_local std::optional<std::uint64_t> madeFor;
  const auto generation = platform::foundation::Locale::currentChangeCount();
  // A failed attempt leaves `format` empty, so the next call tries again even if the locale has
  // not changed.
  if (!format || madeFor != generation) {
    UErrorCode status = U_ZERO_ERROR;
    format.reset(icu::NumberFormat::createInstance(
        icu::Locale(platform::foundation::Locale::current().identifier().c_str()), status));
    // The callers must expect null: minutesText then falls back to plain digits, and parseMinutes
    // reads nothing.
    if (U_FAILURE(status)) format.reset();
    if (format) format->setMaximumFractionDigits(0);
    madeFor = generation;
  }
  return format.get();
}

}  // namespace

// The text follows the locale's grouping, so it must be read back with parseMinutes and not with a
// plain integer conversion: 1200 is "1,200" in English.
std::string Fields::minutesText(std::int64_t minutes) {
  auto* format = wholeNumberFormat();
  if (!format) return std::to_string(minutes);
  icu::UnicodeString text;
  format->format(static_cast<int64_t>(minutes), text);
  std::string out;
  return text.toUTF8String(out);
}

// In an English locale " 1,200 " gives 1200, while "12 min" and an empty text give none. The range
// is not judged here: "-5" gives -5, which `save` refuses while the reminder is on.
std::optional<std::int64_t> Fields::parseMinutes(const std::string& text) {
  auto* format = wholeNumberFormat();
  if (!format) return std::nullopt;
  const auto input = icu::UnicodeString::fromUTF8(text).trim();
  if (input.isEmpty()) return std::nullopt;
  icu::Formattable number;
  icu::ParsePosition position(0);
  // A failed parse leaves the position at 0, and the input is not empty here, so the comparison
  // below catches failures as well as trailing text.
  format->parse(input, number, position);
  // Text after the number makes the whole text no number.
  if (position.getIndex() != input.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Read as a double whatever number type the parser chose. Below the bound of 1e15 a double still
  // holds each whole number exactly, and the final cast cannot overflow.
  const double value = number.getDouble(status);
  // A count too large for the field is no count of minutes either.
  if (U_FAILURE(status) || !std::isfinite(value) || std::fabs(value) >= 1e15) return std::nullopt;
  // The whole-number format reads "1.5" in English as 1, as it drops any fraction.
  return static_cast<std::int64_t>(std::trunc(value));
}

View Fields::body(Context& ctx) const {
  ctx.observe(*draft);
  ctx.environment<StrategyManager>();
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto focused = ctx.state<bool>("isReminderTimeFocused", false);
  // The handlers capture this copy, not the struct, which need not live as long as the view.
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
  // Switching the reminder off only hides these rows; the minutes and the message stay in the
  // draft and reappear with the switch.
  if (draft->enableReminder.get()) {
    // Text that cannot be read leaves the draft alone: with 15 stored, emptying the field keeps 15
    // until a number is typed.
    Binding<std::string> minutes([d] { return minutesText(d->reminderTimeInMinutes.get()); },
                                 [d](const std::string& text) {
                                   if (auto value = parseMinutes(text))
                                     d->reminderTimeInMinutes = *value;
                                 });
    // Read once, so that the border's colour and width change together: theme colour and 2 wide
    // with focus, grey and 1 without.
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
    // Takes the name from the saved profile, so a name being edited in the draft does not show
    // here until it is stored.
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
  // The link is left out of a locked form altogether, whereas the controls above stay visible but
  // disabled.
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
            // Assigning the cut text is itself a change and may run this handler again. The second
            // run ends there, because the text then has 178 characters and the test asks for more
            // than 178: 180 become 178 and stay so.
            if (userPerceivedCharacterCount(now) > kMaximumMessageLength) {
              d->customReminderMessage = userPerceivedPrefix(now, kMaximumMessageLength);
            }
          });
}

}  // namespace murvi
