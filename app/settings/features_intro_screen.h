#pragma once
// Step two of the first-run introduction: three ways to start and stop a focus session. A row
// of sticker icons picks one; its large image, title and description show below.

#include <string>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/ui/ui.h"

namespace murvi {

struct Feature {
  platform::foundation::UUID id;  // identity only; fresh for each value
  std::string imageName;
  std::string title;
  std::string description;
};

struct FeaturesIntroScreen {
  static const std::vector<Feature>& features();

  platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace murvi
