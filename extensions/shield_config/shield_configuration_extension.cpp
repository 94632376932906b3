/*
 * Builds the screen shown over a blocked app or website: a daily message, an offer of timed
 * access, or a notice that no opens are left. For apps, the configuration overloads first try the
 * offer, which needs a running session, a readable profile snapshot and an item that isn't already
 * open. When that attempt yields nothing they fall back to the daily message, and websites go
 * straight to it. The session, grants and profile come from shared stores that this code only
 * reads, so building a screen spends no open.
 */
#include "extensions/shield_config/shield_configuration_extension.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/soft_unblock_resource.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "core/theme/theme_color_table.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_coding.h"

namespace murvi {

namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using screentime::ShieldColor;
using screentime::ShieldConfiguration;
using screentime::ShieldLabel;

namespace {

constexpr double kSubtitleAlpha = 0.88;

// The frame every screen shares: dark blur over the user's theme colour.
ShieldConfiguration frame() {
  // The theme colour is looked up again on each call, so a newly stored choice shows on the next
  // screen built. The button is white whatever the theme, which is why screen() gives its label
  // black text.
  ShieldConfiguration c;
  c.backgroundBlurStyle = screentime::ShieldBlurStyle::dark;
  auto theme = ThemeColorTable::colorNamed(ThemeColorTable::storedColorName());
  c.backgroundColor = ShieldColor{theme.red, theme.green, theme.blue, theme.opacity};
  c.primaryButtonBackgroundColor = ShieldColor::white();
  return c;
}

// Leaves the secondary button unset; a caller that wants one adds it to the returned value, as
// softUnblockConfiguration does.
ShieldConfiguration screen(const std::string& emoji, const std::string& title,
                           const std::string& subtitle, const std::string& primary) {
  auto c = frame();
  c.icon = screentime::ShieldIcon{emoji, ShieldConfigurationExtension::kIconSide};
  c.title = ShieldLabel{title, ShieldColor::white()};
  c.subtitle = ShieldLabel{subtitle, ShieldColor::white(kSubtitleAlpha)};
  c.primaryButtonLabel = ShieldLabel{primary, ShieldColor::black()};
  return c;
}

// Code points of UTF-8 text; a malformed sequence counts as U+FFFD for its first byte.
std::vector<std::uint32_t> codePoints(const std::string& text) {
  std::vector<std::uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char b = s[i];
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // can't start a sequence. For C3 A9, C3 gives one extra byte and the payload 3, and A9 then
    // adds its low six bits: (3 << 6) | 0x29 = 0xE9, "é".
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    std::uint32_t cp = extra == 0   ? b
                       : extra == 1 ? (b & 0x1F)
                       : extra == 2 ? (b & 0x0F)
                                    : (b & 0x07);
    // The sign test must come first: -1 cast to size_t wraps, so for i > 0 the sum would be i - 1
    // and pass the bounds check. The second test keeps the loop below from reading past the end
    // when the text stops mid-sequence.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Moving on by one byte only means the bytes after a bad lead are examined afresh, so a valid
    // character right behind it survives. A text ending in E2 82 yields U+FFFD twice.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::optional<SharedData::ProfileSnapshot> snapshotFor(const SoftUnblockSessionState& state) {
  return SharedData::profileSnapshot(state.profileId.uuidString());
}

}  // namespace

// Mixes in whole code points, not bytes, so the result equals the usual bytewise FNV-1a only for
// ASCII text. The multiplication wraps modulo 2^64, which is well defined for unsigned integers.
// Changing any of this changes which message a name gets on a given day.
std::uint64_t ShieldConfigurationExtension::fnv1aHash(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (auto cp : codePoints(text)) {
    hash ^= cp;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The row order is part of the daily choice: moving or inserting a row changes what names are
// shown. Rows outside 0 to 15 take the default message. Only some rows mention the name.
ShieldNudge ShieldConfigurationExtension::nudge(int row, const std::string& name) {
  switch (row) {
    case 0:
      return {"📵", "Not right now", name + " can wait. You’re choosing your time on purpose.",
              "Back"};
    case 1:
      return {"🧠", "Brain check", "Do you actually want " + name + "… or was it autopilot?",
              "Return"};
    case 2:
      return {"🎯", "Stay on target",
              "One small step toward your goal first. Then decide on " + name + ".", "Continue"};
    case 3:
      return {"⏳", "Give it 2 minutes",
              "Finish the next tiny thing. " + name + " will still be there after.", "Keep going"};
    case 4:
      return {"🛡️", "Shield up", "Focus is protected. You’ve got this.", "Onward"};
    case 5:
      return {"🔒", "Locked in", "This block is temporary. Your momentum isn’t.", "Stay here"};
    case 6:
      return {"🧱", "Boundary set", "You made a plan. This is you sticking to it.", "Back"};
    case 7:
      return {"✨", "Glow mode", "You’re building attention — that’s the real flex.", "Nice"};
    case 8:
      return {"🫶", "Be kind to you", "No shame. Just a gentle nudge back to what matters.",
              "Got it"};
    case 9:
      return {"🌐", "Not this detour", name + " isn’t part of the mission right now.", "Return"};
    case 10:
      return {"🕸️", "Avoid the trap", "One click turns into twenty. Let’s not.", "Back"};
    case 11:
      return {"🛡️", "Protected zone", "We’re keeping your attention where you wanted it.",
              "Got it"};
    case 12:
      return {"🔒", "Locked in", "This is a temporary block for a long-term win.", "Return"};
    case 13:
      return {"🎯", "Back to the task",
              "Close the detour. Finish the task. Then come back on purpose.", "Back to work"};
    case 14:
      return {"⏳", "Protect the time", "A few minutes can become an hour. Keep your momentum.",
              "Stay focused"};
    case 15:
      return {"📵", "Not missing anything", "You’re not missing anything important right now.",
              "Back"};
    default:
      return {"✨", "Momentum mode", "Tiny choices like this add up fast.", "Continue"};
  }
}

// Picks a row from the name and the calendar day alone, so the same name keeps its message all day
// and nothing needs storing.
ShieldNudge ShieldConfigurationExtension::selectNudge(const std::string& name) {
  auto calendar = foundation::Calendar::current();
  auto now = foundation::Clock::now();
  auto parts = calendar.dateComponents(
      {foundation::CalendarComponent::year, foundation::CalendarComponent::month,
       foundation::CalendarComponent::day},
      now);
  auto part = [&](foundation::CalendarComponent c) {
    return static_cast<std::int64_t>(parts.value(c).value_or(0));
  };
  // Packs the date into decimal digits: 9 March 2025 becomes 20250309. A component the calendar
  // doesn't return counts as 0.
  std::int64_t dayKey = part(foundation::CalendarComponent::year) * 10000 +
                        part(foundation::CalendarComponent::month) * 100 +
                        part(foundation::CalendarComponent::day);
  auto seed = static_cast<std::int64_t>(fnv1aHash(name) % 0x7fffffffffffffffull);
  // The key for 8 March 2025, 20250308, differs from the next day's only in the lowest bit, so the
  // mixed value moves by one and the row to a neighbour, wrapping at the ends.
  std::int64_t mixed = dayKey ^ seed;
  // A negative day key (never given by a Gregorian calendar) cannot reach INT64_MIN here,
  // because the seed stays below 2^63 - 1.
  auto index = static_cast<int>((mixed < 0 ? -mixed : mixed) % kNudgeCount);
  return nudge(index, name);
}

// Gives nothing unless both the reset interval and the next reset time are set; callers then leave
// the countdown out.
std::optional<std::string> ShieldConfigurationExtension::resetCountdownText(
    const SoftUnblockSessionState& state) {
  if (!state.allowanceResetIntervalInHours || !state.nextAllowanceResetAt) return std::nullopt;
  double seconds = state.nextAllowanceResetAt->timeIntervalSince(foundation::Clock::now());
  // Rounds up, so 61 seconds reads "2m". A reset time already past gives zero or less and reads
  // "1m". From 60 minutes on, whole hours are shown with the rest dropped: 119 minutes reads "1h".
  auto minutes = static_cast<std::int64_t>(std::ceil(seconds / 60));
  if (minutes < 2) return "Resets in 1m";
  if (minutes < 60) return "Resets in " + std::to_string(minutes) + "m";
  return "Resets in " + std::to_string(minutes / 60) + "h";
}

// Uses the same limits and fallback as ShieldActionExtension::accessSeconds, where 900 seconds
// matches the 15 here. Change both together, or the button will promise a different time than the
// grant gives.
std::int64_t ShieldConfigurationExtension::accessMinutes(
    const SharedData::ProfileSnapshot& snapshot) {
  if (!snapshot.strategyData) return 15;
  auto data = foundation::decodeFromData<SoftUnblockStrategyData>(*snapshot.strategyData);
  if (!data) return 15;
  return std::clamp<std::int64_t>(data->accessDurationInMinutes, 5, 60);
}

ShieldConfiguration ShieldConfigurationExtension::makeShieldConfiguration(const std::string& name) {
  auto n = selectNudge(name);
  return screen(n.emoji, n.title, n.subtitle, n.buttonLabel);
}

// Offers no secondary button, and adds the countdown only when the session has a reset time.
ShieldConfiguration ShieldConfigurationExtension::exhaustedConfiguration(
    const SoftUnblockSessionState& state) {
  std::string message = state.maximumUnblockCount == 1
                            ? "You already used your open for this session."
                            : "You used all " + std::to_string(state.maximumUnblockCount) +
                                  " opens for this session.";
  if (auto reset = resetCountdownText(state)) message += " " + *reset;
  return screen("🔒", "No opens left", message, "Back");
}

// An empty result means there is no offer to make, and the caller shows the standard screen. One
// reading of the clock serves both the session lookup and the grant check, so they judge expiry at
// the same moment.
std::optional<ShieldConfiguration> ShieldConfigurationExtension::softUnblockConfiguration(
    const screentime::Application& application,
    const std::optional<screentime::ActivityCategory>& category) {
  auto now = foundation::Clock::now();
  auto state = SoftUnblockGrantStore::loadActiveSessionState(now);
  if (!state) return std::nullopt;
  auto snapshot = snapshotFor(*state);
  if (!snapshot) return std::nullopt;

  std::optional<SoftUnblockResource> resource;
  std::string resourceName;
  // A category with a token takes precedence: the open then covers the whole category, not just
  // the app. Without that token the app's own is used, and with neither there is nothing to grant.
  if (category && category->token) {
    // In allow mode a category names what stays open, so it can offer no open of its own.
    if (snapshot->enableAllowMode) return std::nullopt;
    resource = SoftUnblockResource::category(*category->token);
    resourceName = category->localizedDisplayName.value_or("this category");
  } else {
    if (!application.token) return std::nullopt;
    resource = SoftUnblockResource::application(*application.token);
    resourceName = application.localizedDisplayName.value_or("this app");
  }
  // The monitor lifts the shield of a granted item; should the system still show it, the
  // standard screen keeps the user from spending a second open on it.
  if (SoftUnblockGrantStore::isResourceGranted(*resource, state->profileId, now)) {
    return std::nullopt;
  }

  auto minutes = accessMinutes(*snapshot);
  std::int64_t remaining = state->maximumUnblockCount - state->usedUnblockCount;
  // Comes after the grant check, so an item opened with the last allowance gets the standard
  // screen while its grant runs, not this notice.
  if (remaining < 1) return exhaustedConfiguration(*state);

  // The message speaks of the app even when the open is for its category; the line with the count
  // below names the category.
  auto n = selectNudge(application.localizedDisplayName.value_or(resourceName));
  std::string dots;
  // Draws one dot per open of the allowance, the remaining ones filled and first. With 3 allowed
  // and 1 used, the count reads "(2/3)" and the dots "●  ●  ○".
  for (std::int64_t i = 0; i < remaining + state->usedUnblockCount; ++i) {
    if (i > 0) dots += "  ";
    dots += i < remaining ? "●" : "○";
  }
  std::string subtitle = n.subtitle + "\n\n" + resourceName + " (" + std::to_string(remaining) +
                         "/" + std::to_string(state->maximumUnblockCount) + ")\n" + dots;
  if (auto reset = resetCountdownText(*state)) subtitle += "\n" + *reset;

  auto c = screen(n.emoji, n.title, subtitle, "Open for " + std::to_string(minutes) + "m");
  // The primary button spends an open here, so leaving needs its own button; ShieldActionExtension
  // closes on a secondary press without recording a grant.
  c.secondaryButtonLabel = ShieldLabel{"Back", ShieldColor::white()};
  return c;
}

ShieldConfiguration ShieldConfigurationExtension::configuration(
    const screentime::Application& application) {
  if (auto c = softUnblockConfiguration(application, std::nullopt)) return *c;
  return makeShieldConfiguration(application.localizedDisplayName.value_or("App"));
}

ShieldConfiguration ShieldConfigurationExtension::configuration(
    const screentime::Application& application, const screentime::ActivityCategory& category) {
  if (auto c = softUnblockConfiguration(application, category)) return *c;
  return makeShieldConfiguration(application.localizedDisplayName.value_or("App"));
}

// Websites get no offer of access, in line with ShieldActionExtension, which just closes on either
// button for a web domain.
ShieldConfiguration ShieldConfigurationExtension::configuration(
    const screentime::WebDomain& webDomain) {
  return makeShieldConfiguration(webDomain.domain.value_or("Website"));
}

ShieldConfiguration ShieldConfigurationExtension::configuration(
    const screentime::WebDomain& webDomain, const screentime::ActivityCategory&) {
  return makeShieldConfiguration(webDomain.domain.value_or("Website"));
}

}  // namespace murvi
