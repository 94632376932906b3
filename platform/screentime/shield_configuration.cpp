#include "platform/screentime/shield_configuration.h"

#include "platform/foundation/json_coding.h"

namespace platform::screentime {

using foundation::Json;

namespace {
Json colorJson(const ShieldColor& c) {
  return {{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}};
}
void putLabel(Json& texts, Json& style, const char* key, const std::optional<ShieldLabel>& l) {
  if (!l) return;
  texts[key] = l->text;
  style[key] = {{"color", colorJson(l->color)}};
}
}  // namespace

void to_json(Json& j, const ShieldConfiguration& c) {
  j = Json::object();
  Json style = Json::object();
  putLabel(j, style, "title", c.title);
  putLabel(j, style, "subtitle", c.subtitle);
  putLabel(j, style, "primaryButtonLabel", c.primaryButtonLabel);
  putLabel(j, style, "secondaryButtonLabel", c.secondaryButtonLabel);
  if (c.backgroundBlurStyle)
    style["backgroundBlurStyle"] = static_cast<int>(*c.backgroundBlurStyle);
  if (c.backgroundColor) style["backgroundColor"] = colorJson(*c.backgroundColor);
  if (c.primaryButtonBackgroundColor) {
    style["primaryButtonBackgroundColor"] = colorJson(*c.primaryButtonBackgroundColor);
  }
  if (c.icon) style["icon"] = {{"emoji", c.icon->emoji}, {"side", c.icon->side}};
  j["style"] = std::move(style);
}

}  // namespace platform::screentime
