/*
 * Supplies the device's app catalogue and answers lookups on it by token. load() tries apps.json
 * through CatalogueReader, then through the general JSON decoder, and otherwise ends with
 * defaultCatalogue(), which it also writes out when readFile() returns nothing. fileProblem() goes
 * over the same file on its own and only reports. The lookups compare tokens derived from
 * identifiers on the spot, as the records store only strings.
 */
#include "platform/screentime/installed_apps.h"

#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/catalogue_reader.h"

namespace platform::screentime {

using foundation::Json;
namespace coding = foundation::coding;

InstalledApps InstalledApps::defaultCatalogue() {
  InstalledApps c;
  // The category names the system's picker shows.
  c.categories = {
      {"social", "Social"},
      {"games", "Games"},
      {"entertainment", "Entertainment"},
      {"creativity", "Creativity"},
      {"productivity-finance", "Productivity & Finance"},
      {"education", "Education"},
      {"information-reading", "Information & Reading"},
      {"health-fitness", "Health & Fitness"},
      {"utilities", "Utilities"},
      {"shopping-food", "Shopping & Food"},
      {"travel", "Travel"},
      {"other", "Other"},
  };
  // The third value must equal one of the category identifiers above; an app with any other value
  // would belong to no listed category, and the picker, which browses by category, would show it
  // only in a search.
  c.apps = {
      {"com.example.chatterbox", "Chatterbox", "social"},
      {"com.example.friendfeed", "Friend Feed", "social"},
      {"com.example.blockdrop", "Block Drop", "games"},
      {"com.example.wordgarden", "Word Garden", "games"},
      {"com.example.reelhouse", "Reelhouse", "entertainment"},
      {"com.example.tunebox", "Tunebox", "entertainment"},
      {"com.example.sketchpad", "Sketchpad", "creativity"},
      {"com.example.ledger", "Ledger", "productivity-finance"},
      {"com.example.taskboard", "Taskboard", "productivity-finance"},
      {"com.example.studycards", "Study Cards", "education"},
      {"com.example.dailypaper", "Daily Paper", "information-reading"},
      {"com.example.bookshelf", "Bookshelf", "information-reading"},
      {"com.example.stepcounter", "Step Counter", "health-fitness"},
      {"com.example.calculator", "Calculator", "utilities"},
      {"com.example.marketcart", "Market Cart", "shopping-food"},
      {"com.example.trailmaps", "Trail Maps", "travel"},
  };
  return c;
}

InstalledApps InstalledApps::load() {
  auto path = foundation::DeviceDirectory::file("apps.json");
  if (auto text = foundation::readFile(path)) {
    // The plain form the device writes is read directly; any other text goes to the decoder. A
    // file that does not read is named, and the phone goes on with its default apps.
    if (auto apps = CatalogueReader::read(*text)) return std::move(*apps);
    return foundation::readDeviceFileOr<InstalledApps>(path, coding::decodeValue<InstalledApps>,
                                                       defaultCatalogue());
  }
  auto apps = defaultCatalogue();
  try {
    foundation::writeFileAtomically(path, Json(apps).dump(2) + "\n");
  } catch (const foundation::DeviceFileWriteError&) {
    // Ignored: the catalogue is the same without its file (a full disk); a later load writes it.
  }
  return apps;
}

std::optional<std::string> InstalledApps::fileProblem() {
  auto text = foundation::readFile(foundation::DeviceDirectory::file("apps.json"));
  if (!text) return std::nullopt;
  // With exceptions off, bad syntax comes back as a discarded value and gets its own short
  // message; the decoding below then reports JSON of the wrong shape through an exception.
  Json j = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return "it is not JSON";
  try {
    (void)coding::decodeValue<InstalledApps>(j);
  } catch (const std::exception& e) {
    // With `[json.x] bad`, the bracket is found at index 7 and substr(9) leaves `bad`. Text
    // without that prefix is kept whole, even if it contains `] `.
    std::string what = e.what();
    // The JSON library's errors start with their own code: "[json.exception...] ".
    if (auto bracket = what.find("] ");
        what.rfind("[json.", 0) == 0 && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    return what;
  }
  return std::nullopt;
}

// Scans in catalogue order, so the first of two apps with the same token wins. The pointer goes
// into `apps`: it must not outlive this catalogue or a change to that vector, so don't call this
// on a temporary and keep the result.
const InstalledApp* InstalledApps::app(const ApplicationToken& token) const {
  for (const auto& a : apps) {
    if (a.token() == token) return &a;
  }
  return nullptr;
}

const AppCategory* InstalledApps::category(const ActivityCategoryToken& token) const {
  for (const auto& c : categories) {
    if (c.token() == token) return &c;
  }
  return nullptr;
}

// The result comes from the app's own category string and is not checked against `categories`, so
// category() can still return null for it.
std::optional<ActivityCategoryToken> InstalledApps::categoryOf(
    const ApplicationToken& token) const {
  if (const auto* a = app(token)) return ActivityCategoryToken::forIdentifier(a->category);
  return std::nullopt;
}

// Returns copies in catalogue order, so the result stays valid after the catalogue is gone; a
// category that no app names gives an empty list.
std::vector<InstalledApp> InstalledApps::appsIn(const ActivityCategoryToken& category) const {
  std::vector<InstalledApp> out;
  for (const auto& a : apps) {
    if (ActivityCategoryToken::forIdentifier(a.category) == category) out.push_back(a);
  }
  return out;
}

void to_json(Json& j, const AppCategory& c) {
  j = {{"identifier", c.identifier}, {"name", c.name}};
}
void from_json(const Json& j, AppCategory& c) {
  c.identifier = coding::required<std::string>(j, "identifier");
  c.name = coding::required<std::string>(j, "name");
}
void to_json(Json& j, const InstalledApp& a) {
  j = {{"bundleIdentifier", a.bundleIdentifier}, {"name", a.name}, {"category", a.category}};
}
void from_json(const Json& j, InstalledApp& a) {
  a.bundleIdentifier = coding::required<std::string>(j, "bundleIdentifier");
  a.name = coding::required<std::string>(j, "name");
  a.category = coding::required<std::string>(j, "category");
}
void to_json(Json& j, const InstalledApps& a) {
  j = Json::object();
  j["categories"] = a.categories;
  j["apps"] = a.apps;
}
// Both lists are required, unlike the defaulted fields of a selection: an object without one of
// them is rejected, not taken as an empty catalogue.
void from_json(const Json& j, InstalledApps& a) {
  a.categories = coding::required<std::vector<AppCategory>>(j, "categories");
  a.apps = coding::required<std::vector<InstalledApp>>(j, "apps");
}

}  // namespace platform::screentime
