#include "app/ui/text_field_alert.h"

namespace murvi {

using namespace platform::ui;

// The alert owns its field's text while it is up, as the platform's alert controller does: the
// bound text is copied in when the alert opens and written back only on confirm. `showing`
// stands for "the backing controller presents something", so further updates never stack a
// second alert, and clearing `isPresented` from outside leaves the alert up.
View TextFieldAlert::body(Context& ctx) const {
  auto showing = ctx.state<bool>("showing", false);
  auto field = ctx.state<std::string>("field", "");

  auto presented = isPresented;
  auto bound = text;
  auto confirmed = onConfirm;

  auto confirm = [field, bound, confirmed, presented] {
    std::string value = field.get();
    bound.set(value);
    if (confirmed) confirmed(value);
    presented.set(false);
  };
  auto cancel = [presented] { presented.set(false); };

  std::vector<View> actions{
      TextField(placeholder, field)
          .modifier("clearButtonMode", Json{{"mode", "whileEditing"}})
          .submitLabel("done")
          .identifier("textFieldAlert.field"),
      Button(cancelTitle, cancel, ButtonRole::cancel).identifier("textFieldAlert.cancel"),
      Button(confirmTitle, confirm).identifier("textFieldAlert.confirm"),
  };

  return platform::ui::EmptyView()
      .onChange<bool>(
          isPresented.get(),
          [showing, field, bound](const bool&, const bool& requested) {
            if (!requested || showing.get()) return;
            field.set(bound.get());
            showing.set(true);
          },
          true)
      .alert(title, showing, std::move(actions), message);
}

}  // namespace murvi
