#pragma once
// A UUID: random version 4 when created, upper-case text, parsed from either case.

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

class UUID {
 public:
  UUID();  // a fresh random (version 4) identifier
  explicit UUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" in either case; nullopt for anything else.
  static std::optional<UUID> fromString(std::string_view text);

  std::string uuidString() const;  // upper case
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  auto operator<=>(const UUID&) const = default;
  bool operator==(const UUID&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

void to_json(nlohmann::json& j, const UUID& u);
void from_json(const nlohmann::json& j, UUID& u);

}  // namespace platform::foundation

template <>
struct std::hash<platform::foundation::UUID> {
  std::size_t operator()(const platform::foundation::UUID& u) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (auto b : u.bytes()) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};
