#pragma once
// The home-screen icons the user can choose: the primary icon and the four alternate icons the
// bundle declares, each with its title and preview image.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murvi {

enum class AppIconOption { defaultIcon, blue, cat, pop, original };

const std::vector<AppIconOption>& allAppIconOptions();
std::string rawValue(AppIconOption option);
// No option for a raw value that names none.
std::optional<AppIconOption> appIconOption(const std::string& rawValue);

std::string title(AppIconOption option);
std::string previewImageName(AppIconOption option);
// The alternate icon's name; absent for the primary icon.
std::optional<std::string> iconName(AppIconOption option);

// The alternate icons the bundle declares, in option order.
std::vector<std::string> declaredAlternateIconNames();
// The image each alternate icon draws on the home screen, by icon name.
std::map<std::string, std::string> declaredAlternateIconImages();

}  // namespace murvi
