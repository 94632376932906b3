#pragma once
// The hundred motivational messages: the Live Activity shows one, and the running-session
// screen draws from the same list.

#include <array>
#include <string_view>

namespace murvi {

const std::array<std::string_view, 100>& motivationalMessages();

}  // namespace murvi
