#pragma once
// Where the settings, support and introduction screens send the user: the help pages on the
// product's web host, the public source code, the maker's social profiles and shops that sell
// NFC tags. Placeholders under our own host until the product has real ones.

#include <array>
#include <string>

#include "app/unlock/product_web_host.h"

namespace murvi {

inline std::string helpPageURL(const std::string& page) {
  return "https://" + std::string(kProductWebHost) + "/" + page;
}

inline const std::string kSourceRepositoryURL =
    "https://" + std::string(kProductWebHost) + "/source";

struct NamedLink {
  std::string name;
  std::string url;
};

// The image asset of each social link is named after the network.
inline const std::array<NamedLink, 4> kSocialLinks = {{
    {"Threads", "https://" + std::string(kProductWebHost) + "/social/threads"},
    {"Twitter", "https://" + std::string(kProductWebHost) + "/social/twitter"},
    {"Reddit", "https://" + std::string(kProductWebHost) + "/social/reddit"},
    {"Linkedin", "https://" + std::string(kProductWebHost) + "/social/linkedin"},
}};

inline const std::array<NamedLink, 3> kNFCTagShops = {{
    {"Tag Shop", "https://tags.murvi.example/nfc"},
    {"Sticker Supply", "https://stickers.murvi.example/nfc-tags"},
    {"Maker Market", "https://market.murvi.example/search?q=nfc+tags"},
}};

// Named in the introduction's "NFC Tags" feature.
inline const std::string kNFCTagShopName = kNFCTagShops[0].name;

}  // namespace murvi
