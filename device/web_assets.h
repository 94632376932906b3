#pragma once
// The phone page's files (device/web/) and the app's image assets (app/assets/), embedded in
// the binary at build time, so the server serves exactly these and nothing from the disk.

#include <string_view>
#include <vector>

namespace murvi::device {

struct WebAsset {
  const char* path;         // "/index.html"
  const char* contentType;  // "text/html; charset=utf-8"
  std::string_view body;
};

const std::vector<WebAsset>& webAssets();
// The app's image assets from app/assets/, by "/NAME.svg".
const std::vector<WebAsset>& appAssets();

}  // namespace murvi::device
