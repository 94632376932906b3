/*
 * Draws the activity picker and applies taps to the bound selection. body() loads the catalogue,
 * takes a copy of the selection to draw from, and builds either a flat list of search matches or
 * the categories with their opened apps; PickerRows makes the rows for both. A tap reads the
 * selection afresh, runs it through a toggled() overload and sets the result, so drawing itself
 * changes nothing in the selection. Search text and opened categories are separate state and never
 * enter the selection.
 */
#include "platform/screentime/picker/family_activity_picker.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <set>

#include "platform/screentime/installed_apps.h"

namespace platform::screentime {

using namespace platform::ui;

namespace {

// Decomposed, without combining marks, case-folded: "Café" and "cafe" meet.
icu::UnicodeString searchKey(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // If ICU gives no normalizer, `nfd` is not used and the text goes on undecomposed: case is still
  // folded, but precomposed accents stay and must match.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  icu::UnicodeString key;
  // Steps by code point, since a character outside the basic plane takes two UTF-16 units:
  // U16_LENGTH is then 2, otherwise 1.
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) key.append(c);
    i += U16_LENGTH(c);
  }
  return key.foldCase().trim();
}

// A selection that includes entire categories picks a category's installed apps with it, each
// as its own token (the phone's picker does the same), so a policy that reads only the apps, as
// an allow-only one does, covers them; unpicking the category drops them again.
FamilyActivitySelection toggled(FamilyActivitySelection s, const ActivityCategoryToken& token,
                                const InstalledApps& catalogue) {
  // erase() returns how many it removed: 0 means the category was not chosen, so it is now picked;
  // 1 means it was, and it is gone already.
  bool picked = !s.categoryTokens.erase(token);
  if (picked) s.categoryTokens.insert(token);
  if (!s.includeEntireCategory) return s;
  // With the default catalogue, picking `games` adds the tokens of Block Drop and Word Garden.
  // Unpicking removes both, also when one had been ticked by itself before.
  for (const auto& app : catalogue.appsIn(token)) {
    if (picked) {
      s.applicationTokens.insert(app.token());
    } else {
      s.applicationTokens.erase(app.token());
    }
  }
  return s;
}

FamilyActivitySelection toggled(FamilyActivitySelection s, const ApplicationToken& token) {
  if (!s.applicationTokens.erase(token)) s.applicationTokens.insert(token);
  return s;
}

// Builds rows from two views of the selection: `current` is the copy being drawn, and `selection`
// is the live binding that taps change. `current` refers to a local of body(), so a PickerRows
// must not outlive that call, and the button handlers capture copies of what they need, not
// `this`.
struct PickerRows {
  Binding<FamilyActivitySelection> selection;
  const FamilyActivitySelection& current;

  View check(bool on) const {
    return SystemImage(on ? "checkmark.circle.fill" : "circle")
        .font(Font::title3())
        .foreground(on ? ShapeStyle(Color::accentColor()) : ShapeStyle(Color::secondary()));
  }

  // An app of a chosen category counts as chosen with it; its own switch stays off limits.
  View appRow(const InstalledApp& app, bool viaCategory) const {
    // The tick does not depend on the app's token alone: an app added to the catalogue after its
    // category was picked has no token in the set yet still shows as chosen.
    bool on = viaCategory || current.applicationTokens.count(app.token()) > 0;
    auto selection = this->selection;
    auto token = app.token();
    return Button(HStack({check(on),
                          SystemImage("iphone").foreground(Color::secondary()).frame(28, 28),
                          Text(app.name).foreground(Color::primary()), Spacer()},
                         VerticalAlignment::center, 12)
                      .contentShape(Rectangle()),
                  [selection, token] { selection.set(toggled(selection.get(), token)); })
        .buttonStyle("plain")
        .disabled(viaCategory)
        .accessibilityLabel(app.name)
        .accessibilityAddTraits(on ? "isSelected" : "")
        .identifier("activityPicker.app." + app.bundleIdentifier);
  }

  View categoryRow(const AppCategory& category, std::size_t appCount,
                   Binding<std::set<std::string>> expanded) const {
    bool on = current.categoryTokens.count(category.token()) > 0;
    bool open = expanded.get().count(category.identifier) > 0;
    auto selection = this->selection;
    auto token = category.token();
    auto id = category.identifier;
    return HStack({Button(HStack({check(on), Text(category.name).foreground(Color::primary())},
                                 VerticalAlignment::center, 12)
                              .contentShape(Rectangle()),
                          [selection, token] {
                            // Loads the catalogue again at the tap, so the apps added or dropped
                            // are those it lists then, not those drawn.
                            selection.set(toggled(selection.get(), token, InstalledApps::load()));
                          })
                       .buttonStyle("plain")
                       .accessibilityLabel(category.name)
                       .accessibilityAddTraits(on ? "isSelected" : "")
                       .identifier("activityPicker.category." + id),
                   Spacer(),
                   Button(HStack({Text(appCount == 1 ? "1 app" : std::to_string(appCount) + " apps")
                                      .font(Font::footnote())
                                      .foreground(Color::secondary()),
                                  SystemImage(open ? "chevron.down" : "chevron.right")
                                      .font(Font::footnote())
                                      .foreground(Color::secondary())},
                                 VerticalAlignment::center, 6),
                          [expanded, id] {
                            auto set = expanded.get();
                            if (!set.erase(id)) set.insert(id);
                            expanded.set(set);
                          })
                       .buttonStyle("plain")
                       .accessibilityLabel(open ? "Hide apps" : "Show apps")
                       .identifier("activityPicker.expand." + id)},
                  VerticalAlignment::center, 8);
  }
};

}  // namespace

bool activityNameMatches(const std::string& name, const std::string& query) {
  // Both sides go through searchKey(), so a plain substring search ignores case and accents; an
  // empty key matches every name.
  icu::UnicodeString q = searchKey(query);
  if (q.isEmpty()) return true;
  return searchKey(name).indexOf(q) >= 0;
}

View FamilyActivityPicker::body(Context& ctx) const {
  auto search = ctx.state<std::string>("searchText", "");
  auto expanded = ctx.state<std::set<std::string>>("expandedCategories", {});
  const InstalledApps catalogue = InstalledApps::load();
  const FamilyActivitySelection current = selection.get();
  PickerRows rows{selection, current};
  const std::string query = search.get();

  std::vector<View> sections;
  // Tests the trimmed key, not the raw text, so a query of only spaces keeps the category list on
  // screen.
  if (!searchKey(query).isEmpty()) {
    // Searching lists the matching categories and apps on their own.
    std::vector<View> found;
    for (const auto& category : catalogue.categories) {
      if (activityNameMatches(category.name, query))
        found.push_back(
            rows.categoryRow(category, catalogue.appsIn(category.token()).size(), expanded));
    }
    // Apps match by their own name only: `game` finds the category Games but not Block Drop in it.
    for (const auto& app : catalogue.apps) {
      if (!activityNameMatches(app.name, query)) continue;
      // A result row stands apart from its category, so the category is looked up to apply the
      // same rule as in the browsing list: a chosen category plus `includeEntireCategory` locks
      // the app's row.
      auto category = catalogue.categoryOf(app.token());
      bool viaCategory =
          current.includeEntireCategory && category && current.categoryTokens.count(*category) > 0;
      found.push_back(rows.appRow(app, viaCategory));
    }
    if (found.empty())
      found.push_back(
          Text("No Results").foreground(Color::secondary()).identifier("activityPicker.noResults"));
    sections.push_back(Section(std::move(found), std::string("Results")));
  } else {
    std::vector<View> list;
    for (const auto& category : catalogue.categories) {
      auto apps = catalogue.appsIn(category.token());
      list.push_back(rows.categoryRow(category, apps.size(), expanded));
      // A closed category still shows its row and app count, but its apps get no rows.
      if (!expanded.get().count(category.identifier)) continue;
      bool chosen = current.categoryTokens.count(category.token()) > 0;
      for (const auto& app : apps) {
        list.push_back(
            rows.appRow(app, chosen && current.includeEntireCategory).padding(Edge::leading, 28));
      }
    }
    sections.push_back(Section(std::move(list), std::string("Categories")));
  }

  return VStack({TextField("Search", search)
                     .textInputAutocapitalization("never")
                     .autocorrectionDisabled()
                     .padding(Edge::horizontal, 12)
                     .padding(Edge::vertical, 8)
                     .background(Color::secondary().opacity(0.12), RoundedRectangle(10, true))
                     .padding(Edge::horizontal, 16)
                     .padding(Edge::top, 8)
                     .identifier("activityPicker.search"),
                 List(std::move(sections)).listStyle("insetGrouped")},
                HorizontalAlignment::leading, 8);
}

}  // namespace platform::screentime
