#pragma once
// The phone page's files, embedded in the binary from device/web/ at build time, so the
// server serves exactly these and nothing from the disk.

#include <string_view>
#include <vector>

namespace murvi::device {

struct WebAsset {
  const char* path;         // "/index.html"
  const char* contentType;  // "text/html; charset=utf-8"
  std::string_view body;
};

const std::vector<WebAsset>& webAssets();

}  // namespace murvi::device
