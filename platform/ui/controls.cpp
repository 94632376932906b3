/*
 * Builds control nodes: the current values go into a node's props, and action handlers write
 * incoming JSON back through a Binding or call a callback. Props are a snapshot from when the view
 * was built, so a handler that needs the old value reads the binding again. Overloads of a control
 * share one builder, so they act alike. The share link and the edit button are components passed
 * to embed, because their bodies need a Context.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/foundation/device_directory.h"
#include "platform/ui/component.h"

namespace platform::ui {

namespace env {
const EnvironmentKey<ShareAction> share{"share", [](const Json&) {}};
}

namespace {

// A titled control lists its title with its other properties from the start: added after them,
// it would copy the list it joins.
View buttonView(View label, Props props, std::function<void()> action) {
  return View("Button", std::move(props), {std::move(label)})
      .action("tap", [action = std::move(action)](const Json&) {
        if (action) action();
      });
}

View toggleView(View label, Props props, Binding<bool> isOn) {
  // A binding is two handlers with what they capture: moved, not copied, into the action.
  return View("Toggle", std::move(props), {std::move(label)})
      .action("toggle", [isOn = std::move(isOn)](const Json& v) {
        // A boolean sets that state; any other input flips what the binding holds now, not what
        // the isOn prop shows.
        isOn.set(v.is_boolean() ? v.get<bool>() : !isOn.get());
      });
}

}  // namespace

View Button(const std::string& title, std::function<void()> action, ButtonRole role) {
  return buttonView(Text(title), Props{{"label", title}, {"role", toString(role)}},
                    std::move(action));
}

View Button(View label, std::function<void()> action, ButtonRole role) {
  return buttonView(std::move(label), Props{{"role", toString(role)}}, std::move(action));
}

View Toggle(const std::string& title, Binding<bool> isOn) {
  // Read before the call below: argument evaluation order is unspecified, so reading isOn beside
  // std::move(isOn) could meet a moved-from binding.
  const bool on = isOn.get();
  return toggleView(Text(title), Props{{"isOn", on}, {"label", title}}, std::move(isOn));
}

View Toggle(View label, Binding<bool> isOn) {
  const bool on = isOn.get();
  return toggleView(std::move(label), Props{{"isOn", on}}, std::move(isOn));
}

View Slider(Binding<double> value, double minimum, double maximum, std::optional<double> step,
            std::function<void(bool editing)> onEditingChanged) {
  Json props{{"value", value.get()}, {"minimum", minimum}, {"maximum", maximum}};
  if (step) props["step"] = *step;
  return View("Slider", props)
      .action("slide",
              [value, minimum, maximum, step](const Json& v) {
                // std::clamp needs minimum <= maximum; otherwise its behaviour is undefined.
                double x = std::clamp(v.get<double>(), minimum, maximum);
                // Steps are counted from minimum, not from zero: with minimum 1 and step 4, an
                // input of 6 gives round(1.25) = 1 step, so 5. A step of zero or less is ignored,
                // which avoids dividing by zero.
                if (step && *step > 0) x = minimum + std::round((x - minimum) / *step) * *step;
                // Rounding can overshoot: from 0 to 10 by 4, an input of 10 rounds 2.5 up to 3
                // steps, which is 12, and is brought back to 10.
                value.set(std::clamp(x, minimum, maximum));
              })
      .action("editing", [onEditingChanged](const Json& v) {
        if (onEditingChanged) onEditingChanged(v.get<bool>());
      });
}

namespace {
// Whole or fractional, a stepper moves its value by its step within its bounds.
template <typename T>
View stepper(const std::string& title, Binding<T> value, T minimum, T maximum, T step) {
  // The handlers read the value when they run and form the sum before bounding it: 9 plus 3 with
  // maximum 10 is 12, then 10. With T = int the unbounded sum must therefore fit in an int.
  return View("Stepper",
              Json{{"label", title},
                   {"value", value.get()},
                   {"minimum", minimum},
                   {"maximum", maximum},
                   {"step", step}},
              {Text(title)})
      .action("increment", [=](const Json&) { value.set(std::min(maximum, value.get() + step)); })
      .action("decrement", [=](const Json&) { value.set(std::max(minimum, value.get() - step)); });
}
}  // namespace

View Stepper(const std::string& title, Binding<double> value, double minimum, double maximum,
             double step) {
  return stepper(title, value, minimum, maximum, step);
}

View Stepper(const std::string& title, Binding<int> value, int minimum, int maximum, int step) {
  return stepper(title, value, minimum, maximum, step);
}

namespace {
View field(const char* kind, const std::string& placeholder, Binding<std::string> text) {
  return View(kind, Json{{"placeholder", placeholder}, {"text", text.get()}})
      .action("text", [text](const Json& v) { text.set(v.get<std::string>()); });
}
}  // namespace

View TextField(const std::string& placeholder, Binding<std::string> text) {
  return field("TextField", placeholder, std::move(text));
}
View SecureField(const std::string& placeholder, Binding<std::string> text) {
  return field("SecureField", placeholder, std::move(text));
}
View TextEditor(Binding<std::string> text) { return field("TextEditor", "", std::move(text)); }

View Menu(View label, std::vector<View> items) {
  // The label is child 0, and the items follow it in their given order.
  std::vector<View> children{std::move(label)};
  for (auto& i : items) children.push_back(std::move(i));
  return View("Menu", Json::object(), std::move(children));
}

View Menu(const std::string& title, std::vector<View> items) {
  return Menu(Text(title), std::move(items)).prop("label", title);
}

namespace {

// What a share link hands to the share sheet: the file its item names, or the item as text.
struct SharedItem {
  std::string contents;
  std::string contentType;
  std::string filename;  // without its extension, which the content type gives
};

SharedItem sharedItem(const std::string& item) {
  const std::filesystem::path path(item);
  std::error_code error;
  // Only an absolute path is tried as a file, so "notes.txt" is shared as text whatever the
  // working directory. The error_code overload returns false where the other would throw, for
  // instance on an overlong name.
  if (path.is_absolute() && std::filesystem::is_regular_file(path, error)) {
    // If reading fails, control falls through and the item's own string is shared.
    if (auto contents = foundation::readFile(path)) {
      const auto extension = path.extension().string();
      const std::string contentType = extension == ".png"    ? "public.png"
                                      : extension == ".csv"  ? "public.comma-separated-values-text"
                                      : extension == ".json" ? "public.json"
                                      : extension == ".txt"  ? "public.plain-text"
                                                             : "public.data";
      const bool known = contentType != "public.data";
      // A known type supplies the extension, so /a/report.csv is named "report"; under public.data
      // the name keeps it, so /a/report.pdf stays "report.pdf".
      return {*contents, contentType, known ? path.stem().string() : path.filename().string()};
    }
  }
  return {item, "public.plain-text", "Text"};
}

struct ShareLinkView {
  std::string item;
  View label;
  Json props;
  std::optional<std::string> subject;

  View body(Context& ctx) const {
    auto isSharing = ctx.state<bool>("isSharing", false);
    auto shared = ctx.state<std::shared_ptr<const SharedItem>>("sharedItem", nullptr);
    // The runtime hands a share link's tap to the environment's share action: here it opens
    // the share sheet on what the item holds at the moment of the tap.
    env::ShareAction open = [isSharing, shared, item = item](const Json&) {
      // Stored before the flag is raised, so the contents are in place when the sheet is asked to
      // open.
      shared.set(std::make_shared<const SharedItem>(sharedItem(item)));
      isSharing.set(true);
    };
    View link = View("ShareLink", props, {label}).environment(env::share, std::move(open));
    const auto current = shared.get();
    if (!current) return link;
    return link.shareSheet(isSharing, current->contents, current->contentType, current->filename,
                           subject);
  }
};

}  // namespace

View ShareLink(const std::string& item, View label, std::optional<std::string> subject,
               std::optional<std::string> message) {
  Json props{{"item", item}};
  if (subject) props["subject"] = *subject;
  if (message) props["message"] = *message;
  return embed(ShareLinkView{item, std::move(label), std::move(props), std::move(subject)});
}

View Link(const std::string& title, const std::string& url) {
  return Link(Text(title), url).prop("label", title);
}

View Link(View label, const std::string& url) {
  return View("Link", Json{{"url", url}}, {std::move(label)});
}

namespace {
// Flips the edit mode binding found in the environment; without one the button shows "Edit" and a
// tap does nothing.
struct EditButtonView {
  View body(Context& ctx) const {
    auto mode = ctx.env(env::editMode);
    // transient counts as editing too, so it shows "Done" and a tap sets inactive.
    bool editing = mode && mode->get() != EditMode::inactive;
    return Button(editing ? "Done" : "Edit", [mode, editing] {
      if (mode) mode->set(editing ? EditMode::inactive : EditMode::active);
    });
  }
};
}  // namespace

View EditButton() { return embed(EditButtonView{}); }

}  // namespace platform::ui
