/*
 * Lets the user type web domains into a bound list and remove them again. The add action in `body`
 * copies the list, passes the copy and the typed text to `addDomain`, and writes the copy back
 * only when no refusal comes back; a refusal becomes the text of an alert. `addDomain` normalizes
 * the entry before comparing and checking it, so what it appends is trimmed and lower-case.
 * Removal rebuilds the list without the swiped rows. The text field and the alert live in view
 * state, while the list and the presented flag belong to the caller.
 */
#include "app/editor/domain_picker.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/ui/theme_manager.h"
#include "platform/foundation/string_trimming.h"

namespace murvi {

using namespace platform::ui;

namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale. Any byte of a
// non-ASCII letter fails, which means such a name passes only in its xn-- form.
bool isLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Dot-separated labels of 1 to 63 letters, digits and hyphens, none beginning or ending with a
// hyphen: what the host-name expression of the platform's predicate accepts, checked label by
// label (the regular-expression engine gives up on long labels).
bool matchesHostName(const std::string& candidate) {
  // Walks "a.b-c" as label "a" (start 0, dot 1), then "b-c" (start 2, no dot), and returns true
  // there.
  std::size_t start = 0;
  while (true) {
    std::size_t dot = candidate.find('.', start);
    // The view points into `candidate` and copies nothing. After a trailing dot `start` equals the
    // size, which gives an empty label and not a read past the end.
    std::string_view label(candidate.data() + start,
                           (dot == std::string::npos ? candidate.size() : dot) - start);
    // The emptiness test must come first, because front() and back() below need at least one
    // character.
    if (label.empty() || label.size() > 63) return false;
    if (!isLabelCharacter(label.front()) || !isLabelCharacter(label.back())) return false;
    for (char c : label) {
      if (!isLabelCharacter(c) && c != '-') return false;
    }
    // Reached only after the label passed, so the last label is checked like the others before the
    // name is accepted.
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

std::string lowercasedDomain(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool DomainPicker::isValidDomain(const std::string& candidate) {
  // 253 characters pass and 254 are refused, however short the single labels are.
  if (candidate.size() > 253) return false;
  if (candidate.empty() || candidate.front() == '.' || candidate.back() == '.') return false;
  if (candidate.find("..") != std::string::npos) return false;
  // A single label such as "localhost" is well formed for `matchesHostName`, so the rule of at
  // least two labels is kept here.
  if (candidate.find('.') == std::string::npos) return false;
  return matchesHostName(candidate);
}

std::optional<std::string> DomainPicker::addDomain(std::vector<std::string>& list,
                                                   const std::string& entry) {
  // Normalizing comes before every check, so " Example.COM " is compared and stored as
  // "example.com", and an entry of blanks alone counts as empty.
  auto candidate = lowercasedDomain(platform::foundation::trimmingWhitespaceAndNewlines(entry));
  if (candidate.empty()) return std::string("Please enter a domain");
  // The order of the checks decides which message appears: with 50 entries in the list, a
  // duplicate or a malformed entry also gets the limit message.
  if (list.size() >= maxDomains)
    return "Maximum number of domains (" + std::to_string(maxDomains) + ") reached";
  // An exact comparison, which ignores case only as far as the entries already in `list` are
  // lower-case, as those added here are.
  if (std::find(list.begin(), list.end(), candidate) != list.end())
    return std::string("Domain already exists");
  if (!isValidDomain(candidate)) {
    return std::string(
        "Enter a valid domain without https:// or www. (e.g., example.com, news.example.org, "
        "shop.example.net)");
  }
  // The only change to `list`; a refused entry leaves it as it was.
  list.push_back(candidate);
  return std::nullopt;
}

namespace {

// The entry field and its add button, with what an entry covers.
View addDomainSection(Binding<std::string> newDomain, const std::function<void()>& add, bool full,
                      bool allowMode, const Color& theme) {
  // The button is disabled for an empty field or a full list, but the return key runs `add`
  // regardless. Those cases therefore reach `addDomain` and end in its message.
  return Section(
      {HStack({TextField("Enter domain (e.g., example.com)", newDomain)
                   .textInputAutocapitalization("never")
                   .keyboardType("URL")
                   .textContentType("URL")
                   .onSubmit(add)
                   .identifier("domainEntry"),
               Button(SystemImage("plus.circle.fill").font(Font::title2()).foreground(theme), add)
                   .disabled(newDomain.get().empty() || full)
                   .accessibilityLabel("Add Domain")
                   .identifier("addDomain")})},
      Text("Add Domain"),
      Text(std::string("Enter a domain (e.g., example.com, news.example.org, "
                       "shop.example.net). This "
                       "will also ") +
           (allowMode ? "allow" : "block") +
           " all subpaths (e.g., example.com/news) automatically.")
          .font(Font::caption()));
}

// The domains added, each removable by a swipe.
View domainRows(Binding<std::vector<std::string>> list) {
  const auto current = list.get();
  if (current.empty())
    return Text("No domains added").font(Font::subheadline()).foreground(Color::secondary());
  // The domain itself identifies its row, which relies on the entries being distinct; `addDomain`
  // refuses duplicates.
  return ForEach(
             current, [](const std::string& d) { return d; },
             [](const std::string& d) {
               return Text(d).font(Font::subheadline()).identifier("domainRow." + d);
             })
      .onDelete([list](const std::vector<int>& offsets) {
        // Reads the binding again at the time of the swipe instead of using the copy the rows were
        // drawn from.
        auto entries = list.get();
        std::vector<std::string> kept;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
          // Filtering into a new list keeps the offsets meaningful, where erasing one by one would
          // shift the later ones. Offsets 0 and 2 of a, b, c, d leave b, d.
          if (std::find(offsets.begin(), offsets.end(), i) == offsets.end())
            kept.push_back(entries[static_cast<std::size_t>(i)]);
        }
        list.set(kept);
      })
      .identifier("domainRows");
}

// The list's heading with its count, and the limit under it.
View domainListSection(Binding<std::vector<std::string>> list, bool allowMode) {
  const auto count = list.get().size();
  std::vector<View> footer{
      Text(allowMode ? "Apple limits this to 50 domains. Add domains that you want to remain "
                       "accessible during sessions."
                     : "Apple limits this to 50 domains. Add domains that you want to restrict "
                       "during sessions.")};
  // At least, not exactly, the limit, because the bound list comes from the caller and may already
  // hold more.
  if (count >= DomainPicker::maxDomains) {
    footer.push_back(Text("⚠️ Maximum of 50 domains reached (Apple's limit)")
                         .foreground(Color::orange())
                         .identifier("domainLimitWarning"));
  }
  return Section(
      {domainRows(list)},
      HStack({Text(allowMode ? "Allowed Domains" : "Blocked Domains"), Spacer(),
              Text(std::to_string(count) + "/" + std::to_string(DomainPicker::maxDomains))
                  .foreground(Color::secondary())
                  .identifier("domainCount")}),
      VStack(std::move(footer), HorizontalAlignment::leading, 4).font(Font::caption()));
}

}  // namespace

View DomainPicker::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto newDomain = ctx.state<std::string>("newDomain", "");
  auto showingError = ctx.state<bool>("showingError", false);
  auto errorMessage = ctx.state<std::string>("errorMessage", "");
  auto list = domains;
  auto presented = isPresented;
  // Worked out anew at each drawing, so removing a row from a full list enables the add button
  // again.
  const bool full = domains.get().size() >= maxDomains;

  // Captures the bindings, not the view, so a later call reads the current list and text.
  std::function<void()> add = [list, newDomain, showingError, errorMessage] {
    // A copy: the binding is set once, with the finished list, and not at all on a refusal.
    auto entries = list.get();
    if (auto refusal = addDomain(entries, newDomain.get())) {
      errorMessage.set(*refusal);
      showingError.set(true);
      // The typed text stays in the field, so the user can correct it after closing the alert.
      return;
    }
    list.set(entries);
    newDomain.set("");
  };

  return NavigationStack(
      Form({addDomainSection(newDomain, add, full, allowMode, theme),
            domainListSection(list, allowMode)})
          .navigationTitle(allowMode ? "Allow Domains" : "Block Domains")
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarTrailing", Button(SystemImage("checkmark"),
                                                         [presented] { presented.set(false); })
                                                      .accessibilityLabel("Done")
                                                      .identifier("domainPickerDone"))})
          .alert("Error", showingError, {Button("OK", [] {})}, errorMessage.get()));
}

}  // namespace murvi
