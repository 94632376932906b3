#pragma once
// The product's web host: profile links are "https://" + host + "/profile/" + UUID, and a tag
// or code counts as a profile link only for this host. A placeholder until the product has
// its own domain.

#include <string_view>

namespace murvi {

inline constexpr std::string_view kProductWebHost = "murvi.example";

}  // namespace murvi
