// Navigation and presentation modifiers. A presentation records whether it is shown and, only
// while shown, its content; the runtime turns it into a presentation node.
#include <filesystem>

#include "platform/foundation/data.h"
#include "platform/foundation/device_directory.h"
#include "platform/ui/modifier_table.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

// The file extension the system gives a document of this content type.
std::string extensionFor(const std::string& contentType) {
  // Each type is known by two spellings, the system's identifier and the media type, compared
  // exactly: "text/csv" gives ".csv", "TEXT/CSV" gives nothing. The empty result for an unlisted
  // type is a real answer: saveExportedFile then appends no extension, and mediaTypeFor falls back
  // to plain bytes.
  if (contentType == "public.comma-separated-values-text" || contentType == "text/csv")
    return ".csv";
  if (contentType == "public.json" || contentType == "application/json") return ".json";
  if (contentType == "public.plain-text" || contentType == "text/plain") return ".txt";
  if (contentType == "public.png" || contentType == "image/png") return ".png";
  return "";
}

// The phone's exporter saves where the user picked; here that is the device's Files folder.
// The chosen name is the user's text: it never leaves that folder.
std::string saveExportedFile(const std::string& chosenName, const std::string& contentType,
                             const std::string& contents) {
  std::string name = chosenName;
  // Both kinds of slash become underscores so the name stays a single path component: "a/b" is
  // saved as "a_b". A zero character would end the name early once it reaches the system as a C
  // string.
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  // This runs after the slashes are replaced, so "../x" has become ".._x" and ends as "_.._x". The
  // prefix keeps ".." from naming the parent folder, and gives an empty name something to stand
  // before the extension.
  if (name.empty() || name.front() == '.') name = "_" + name;
  const auto extension = extensionFor(contentType);
  // The extension is added only if the name does not already end in it: "report" becomes
  // "report.csv" and "report.csv" stays, while "report.CSV" becomes "report.CSV.csv", as case
  // counts. The length is tested first because the subtraction is unsigned: for a name shorter
  // than the extension it would wrap around, and compare would throw outside the try below.
  if (!extension.empty() &&
      (name.size() < extension.size() ||
       name.compare(name.size() - extension.size(), extension.size(), extension) != 0)) {
    name += extension;
  }
  // The caller gets a single string for both outcomes: the path written, or "error:" followed by
  // the reason. A failure to find the folder, create it or write the file therefore reaches
  // onCompletion as a result, not as an exception in the action handler.
  try {
    const auto folder = foundation::DeviceDirectory::file("Files");
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    foundation::writeFileAtomically(path, contents);
    return path.string();
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

// The media type a browser gets the file as.
std::string mediaTypeFor(const std::string& contentType) {
  // Going through the extension makes both spellings of a type give the same answer: "public.png"
  // and "image/png" both become "image/png". A type added to extensionFor needs a line here too,
  // or the browser gets it as plain bytes.
  const auto extension = extensionFor(contentType);
  if (extension == ".csv") return "text/csv";
  if (extension == ".json") return "application/json";
  if (extension == ".txt") return "text/plain";
  if (extension == ".png") return "image/png";
  return "application/octet-stream";
}

// The share sheet of `contents`: the bytes travel to the page as base64, as a file's need not
// be text. Saving and cancelling close it and report to `onCompletion`.
View shareSheetContent(Binding<bool> isPresented, const std::string& contents,
                       const std::string& contentType, const std::string& defaultFilename,
                       const std::optional<std::string>& title,
                       const std::function<void(const std::string& result)>& onCompletion) {
  // The name the file gets and how a browser takes it, for the share sheet's download link.
  Json props{{"data", foundation::base64Encode(foundation::dataFromString(contents))},
             {"byteCount", contents.size()},
             {"contentType", contentType},
             {"defaultFilename", defaultFilename},
             {"filename", defaultFilename + extensionFor(contentType)},
             {"mediaType", mediaTypeFor(contentType)}};
  // The key is left out when there is no title, which is how fileExporter calls this; only
  // shareSheet can supply one.
  if (title) props["title"] = *title;
  // The handler holds copies of the contents, the type and the callback, since it runs later, when
  // the references passed to this function may no longer be valid. A string payload is the name
  // the user chose; any other payload, null included, counts as cancelling.
  return View("FileExporterContent", props)
      .action("export", [isPresented, onCompletion, contents, contentType](const Json& v) {
        // The binding is cleared before the save and before onCompletion, so a callback that reads
        // it finds the sheet closed, and one that sets it to true again is not undone here.
        isPresented.set(false);
        const std::string result =
            v.is_string() ? saveExportedFile(v.get<std::string>(), contentType, contents)
                          : "error:cancelled";
        // The callback is empty for a share sheet, where the file is still saved but nobody is
        // told the result.
        if (onCompletion) onCompletion(result);
      });
}

}  // namespace

// The modifiers in this file come in pairs. The const& form copies the view and calls the && form
// on that temporary, so a view held in a variable stays as it was; the && form does the work and
// moves the view along, so a chain of calls does not copy it at each step. Change behaviour in the
// && form, and both follow.
View View::navigationTitle(const std::string& title) const& {
  return View(*this).navigationTitle(title);
}
View View::navigationTitle(const std::string& title) && {
  return std::move(*this).modifier(declared<"navigationTitle">(), args::Name{title});
}
View View::navigationBarTitleDisplayMode(const std::string& mode) const& {
  return View(*this).navigationBarTitleDisplayMode(mode);
}
View View::navigationBarTitleDisplayMode(const std::string& mode) && {
  return std::move(*this).modifier(declared<"navigationBarTitleDisplayMode">(), args::Name{mode});
}
View View::navigationBarHidden(bool on) const& { return View(*this).navigationBarHidden(on); }
View View::navigationBarHidden(bool on) && {
  // Passing false still adds the modifier, with its flag off, which is not the same as leaving the
  // call out.
  return std::move(*this).modifier(declared<"navigationBarHidden">(), args::Flag{on});
}
View View::navigationBarBackButtonHidden(bool on) const& {
  return View(*this).navigationBarBackButtonHidden(on);
}
View View::navigationBarBackButtonHidden(bool on) && {
  return std::move(*this).modifier(declared<"navigationBarBackButtonHidden">(), args::Flag{on});
}

View View::toolbar(std::vector<View> items) const& { return View(*this).toolbar(std::move(items)); }
View View::toolbar(std::vector<View> items) && {
  // The items travel as the modifier's content and do not join the view's own children. An empty
  // list still adds the modifier, with nothing in it.
  Modifier m{declared<"toolbar">(), args::None{}};
  m.content = std::move(items);
  return std::move(*this).modifier(std::move(m));
}

View View::navigationDestination(Binding<bool> isPresented,
                                 std::function<View()> destination) const& {
  return View(*this).navigationDestination(std::move(isPresented), std::move(destination));
}
View View::navigationDestination(Binding<bool> isPresented, std::function<View()> destination) && {
  // The binding is read once, while the modifier is being applied, so a later change shows only
  // when the view is built again. The destination is called only if that reading was true, which
  // spares building a screen nobody sees.
  bool shown = isPresented.get();
  // The flag follows the binding alone. If the binding is true but the destination function is
  // empty, the modifier says shown and has no content, where presentation would say not shown.
  Modifier m{declared<"navigationDestination">(), args::Flag{shown}};
  if (shown && destination) m.content.push_back(destination());
  // The handler is attached whether or not the destination is shown, and closes it by writing
  // false to the binding the caller owns.
  m.actions["dismiss"] = [isPresented](const Json&) { isPresented.set(false); };
  return std::move(*this).modifier(std::move(m));
}

View View::presentation(const std::string& kind, Binding<bool> isPresented,
                        std::function<View()> content, std::function<void()> onDismiss) const& {
  return View(*this).presentation(kind, std::move(isPresented), std::move(content),
                                  std::move(onDismiss));
}
View View::presentation(const std::string& kind, Binding<bool> isPresented,
                        std::function<View()> content, std::function<void()> onDismiss) && {
  // An empty content function counts as not shown, so a presentation marked shown has exactly one
  // content view and a hidden one has none.
  bool shown = isPresented.get() && content;
  Modifier m{declared<"presentation">(), args::Presentation{kind, shown}};
  // The content function runs here, inside the modifier call. The alert, dialog and exporter
  // lambdas below rely on this: their content is put together only while the binding is true.
  if (shown) m.content.push_back(content());
  // Dismissing only clears the binding; it does not call onDismiss.
  m.actions["dismiss"] = [isPresented](const Json&) { isPresented.set(false); };
  // The callback is an action of its own under a separate name, and is absent when the caller gave
  // none, as for alerts, dialogs and exporters. The wrapper drops the payload, as the callback
  // takes no argument.
  if (onDismiss) m.actions["onDismiss"] = [onDismiss](const Json&) { onDismiss(); };
  return std::move(*this).modifier(std::move(m));
}

View View::sheet(Binding<bool> isPresented, std::function<View()> content,
                 std::function<void()> onDismiss) const& {
  return View(*this).sheet(std::move(isPresented), std::move(content), std::move(onDismiss));
}
View View::sheet(Binding<bool> isPresented, std::function<View()> content,
                 std::function<void()> onDismiss) && {
  // A sheet differs from a full-screen cover only in the kind recorded; the rules for empty
  // content and for dismissal are those of presentation.
  return std::move(*this).presentation("Sheet", std::move(isPresented), std::move(content),
                                       std::move(onDismiss));
}

View View::fullScreenCover(Binding<bool> isPresented, std::function<View()> content,
                           std::function<void()> onDismiss) const& {
  return View(*this).fullScreenCover(std::move(isPresented), std::move(content),
                                     std::move(onDismiss));
}
View View::fullScreenCover(Binding<bool> isPresented, std::function<View()> content,
                           std::function<void()> onDismiss) && {
  return std::move(*this).presentation("FullScreenCover", std::move(isPresented),
                                       std::move(content), std::move(onDismiss));
}

namespace {
// The platform closes an alert or dialog after any of its buttons ran.
std::vector<View> closingAfterTap(std::vector<View> actions, const Binding<bool>& isPresented) {
  // The list is taken by value, so the caller's buttons keep their original handlers. Building the
  // content a second time wraps those again from the start and does not stack one closing handler
  // on another.
  for (auto& a : actions) {
    // Only entries that are themselves buttons are wrapped. Other views in the list pass through
    // unchanged, and the loop does not look inside their children.
    if (a.kind() != "Button") continue;
    auto it = a.data().actions.find("tap");
    // The old handler is taken out before the new one is set under the same name. A button without
    // one, such as the default "OK", leaves this empty, and its tap then only closes the dialog.
    ActionHandler original = it == a.data().actions.end() ? ActionHandler() : it->second;
    a = a.action("tap", [original, isPresented](const Json& v) {
      // The button's own handler runs first and the binding is cleared last, so the handler still
      // sees the dialog as open, and even one that sets the binding to true ends with it closed.
      // The export action above uses the opposite order.
      if (original) original(v);
      isPresented.set(false);
    });
  }
  return actions;
}

View dialogContent(const std::string& kind, const std::string& title,
                   const std::optional<std::string>& message, std::vector<View> actions) {
  Json props{{"title", title}};
  // The key is present only when there is a message, so no message and an empty message stay
  // distinct.
  if (message) props["message"] = *message;
  return View(kind, props, std::move(actions));
}
}  // namespace

View View::alert(const std::string& title, Binding<bool> isPresented, std::vector<View> actions,
                 std::optional<std::string> message) const& {
  return View(*this).alert(title, std::move(isPresented), std::move(actions), std::move(message));
}
View View::alert(const std::string& title, Binding<bool> isPresented, std::vector<View> actions,
                 std::optional<std::string> message) && {
  // Without buttons the platform shows a single "OK".
  if (actions.empty())
    actions.push_back(View("Button", Json{{"label", "OK"}, {"role", "cancel"}},
                           {View("Text", Json{{"text", "OK"}})}));
  // The lambda copies the title, message, buttons and binding, and the buttons get their closing
  // handlers only when presentation calls it, that is, while the alert is shown.
  auto content = [=] {
    return dialogContent("AlertContent", title, message, closingAfterTap(actions, isPresented));
  };
  return std::move(*this).presentation("Alert", isPresented, content, nullptr);
}

View View::confirmationDialog(const std::string& title, Binding<bool> isPresented,
                              std::vector<View> actions, std::optional<std::string> message,
                              Visibility titleVisibility) const& {
  return View(*this).confirmationDialog(title, std::move(isPresented), std::move(actions),
                                        std::move(message), titleVisibility);
}
View View::confirmationDialog(const std::string& title, Binding<bool> isPresented,
                              std::vector<View> actions, std::optional<std::string> message,
                              Visibility titleVisibility) && {
  // Unlike an alert, a dialog given no buttons gets no "OK" of its own: the list is used as it
  // came. The title's visibility is added as text on the finished content view.
  auto content = [=] {
    return dialogContent("DialogContent", title, message, closingAfterTap(actions, isPresented))
        .prop("titleVisibility", toString(titleVisibility));
  };
  return std::move(*this).presentation("ConfirmationDialog", isPresented, content, nullptr);
}

View View::fileExporter(Binding<bool> isPresented, const std::string& contents,
                        const std::string& contentType, const std::string& defaultFilename,
                        std::function<void(const std::string& result)> onCompletion) const& {
  return View(*this).fileExporter(std::move(isPresented), contents, contentType, defaultFilename,
                                  std::move(onCompletion));
}
View View::fileExporter(Binding<bool> isPresented, const std::string& contents,
                        const std::string& contentType, const std::string& defaultFilename,
                        std::function<void(const std::string& result)> onCompletion) && {
  // An exporter passes its completion callback and no title; the share sheet below passes a title
  // and no callback. Both build the same content view.
  auto content = [=] {
    return shareSheetContent(isPresented, contents, contentType, defaultFilename, std::nullopt,
                             onCompletion);
  };
  return std::move(*this).presentation("FileExporter", isPresented, content, nullptr);
}

View View::shareSheet(Binding<bool> isPresented, const std::string& contents,
                      const std::string& contentType, const std::string& filename,
                      std::optional<std::string> title) const& {
  return View(*this).shareSheet(std::move(isPresented), contents, contentType, filename,
                                std::move(title));
}
View View::shareSheet(Binding<bool> isPresented, const std::string& contents,
                      const std::string& contentType, const std::string& filename,
                      std::optional<std::string> title) && {
  auto content = [=] {
    return shareSheetContent(isPresented, contents, contentType, filename, title, nullptr);
  };
  // The kind is the exporter's, so whatever handles "FileExporter" presentations serves the share
  // sheet too; the two can be told apart only by the title in the content, when one was given.
  return std::move(*this).presentation("FileExporter", isPresented, content, nullptr);
}

View View::presentationDetents(std::vector<Detent> detents,
                               std::optional<Binding<Detent>> selection) const& {
  return View(*this).presentationDetents(std::move(detents), std::move(selection));
}
View View::presentationDetents(std::vector<Detent> detents,
                               std::optional<Binding<Detent>> selection) && {
  // The current choice is read from the binding now and recorded beside the list. Without a
  // binding it stays absent, so no particular detent is claimed as selected.
  Modifier m{declared<"presentationDetents">(),
             args::Detents{std::move(detents),
                           selection ? std::optional(selection->get()) : std::nullopt}};
  if (selection) {
    // The action exists only when the caller gave a binding, as there is otherwise nowhere to
    // write the new detent. The payload is turned back into a Detent before it is stored.
    m.actions["selectDetent"] = [selection](const Json& v) { selection->set(detentFromJson(v)); };
  }
  return std::move(*this).modifier(std::move(m));
}

View View::presentationDragIndicator(Visibility v) const& {
  return View(*this).presentationDragIndicator(v);
}
View View::presentationDragIndicator(Visibility v) && {
  // The enum is recorded by its text, as confirmationDialog does with its title's visibility.
  return std::move(*this).modifier(declared<"presentationDragIndicator">(),
                                   args::Name{toString(v)});
}
View View::presentationBackground(const ShapeStyle& style) const& {
  return View(*this).presentationBackground(style);
}
View View::presentationBackground(const ShapeStyle& style) && {
  return std::move(*this).modifier(declared<"presentationBackground">(),
                                   args::Style{style.shared()});
}
View View::presentationCornerRadius(double radius) const& {
  return View(*this).presentationCornerRadius(radius);
}
View View::presentationCornerRadius(double radius) && {
  return std::move(*this).modifier(declared<"presentationCornerRadius">(), args::Number{radius});
}
View View::interactiveDismissDisabled(bool on) const& {
  return View(*this).interactiveDismissDisabled(on);
}
View View::interactiveDismissDisabled(bool on) && {
  // This records a flag and nothing more: the "dismiss" action that presentation attaches stays in
  // place.
  return std::move(*this).modifier(declared<"interactiveDismissDisabled">(), args::Flag{on});
}

}  // namespace platform::ui
