#pragma once
// The blocking screen's look: a daily nudge per app or domain, or, while a temporary-access
// session runs, the offer of a timed open and the count of opens left. Reads the app group
// afresh on every call and writes nothing but a due allowance renewal.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/shared_data.h"
#include "core/model/soft_unblock_session_state.h"
#include "platform/foundation/date.h"
#include "platform/screentime/shield_configuration_data_source.h"

namespace murvi {

struct ShieldNudge {
  std::string emoji;
  std::string title;
  std::string subtitle;
  std::string buttonLabel;
  bool operator==(const ShieldNudge&) const = default;
};

class ShieldConfigurationExtension : public platform::screentime::ShieldConfigurationDataSource {
 public:
  static constexpr int kNudgeCount = 17;
  static constexpr double kIconSide = 96;

  using ShieldConfigurationDataSource::configuration;
  platform::screentime::ShieldConfiguration configuration(
      const platform::screentime::Application& application) override;
  platform::screentime::ShieldConfiguration configuration(
      const platform::screentime::Application& application,
      const platform::screentime::ActivityCategory& category) override;
  platform::screentime::ShieldConfiguration configuration(
      const platform::screentime::WebDomain& webDomain) override;
  platform::screentime::ShieldConfiguration configuration(
      const platform::screentime::WebDomain& webDomain,
      const platform::screentime::ActivityCategory& category) override;

  static platform::screentime::ShieldConfiguration makeShieldConfiguration(const std::string& name);
  static std::optional<platform::screentime::ShieldConfiguration> softUnblockConfiguration(
      const platform::screentime::Application& application,
      const std::optional<platform::screentime::ActivityCategory>& category);
  static platform::screentime::ShieldConfiguration exhaustedConfiguration(
      const SoftUnblockSessionState& state);

  // Stable for one name over one calendar day of the device's clock.
  static ShieldNudge selectNudge(const std::string& name);
  static ShieldNudge nudge(int row, const std::string& name);
  // FNV-1a 64 over the Unicode scalar values of UTF-8 text (whole code points, not bytes).
  static std::uint64_t fnv1aHash(const std::string& text);
  static std::optional<std::string> resetCountdownText(const SoftUnblockSessionState& state);
  // The length of one open in minutes, 5...60; 15 without readable settings. The action
  // extension grants the same length.
  static std::int64_t accessMinutes(const SharedData::ProfileSnapshot& snapshot);
};

}  // namespace murvi
