#include "app/editor/profile_password_view.h"

#include <atomic>
#include <thread>

#include "app/editor/profile_form_texts.h"
#include "app/ui/action_button.h"
#include "app/ui/theme_manager.h"
#include "core/model/profile_lock_util.h"
#include "core/strategies/strategy_manager.h"
#include "platform/data/model_context.h"
#include "platform/foundation/run_loop.h"

namespace murvi {

using namespace platform::ui;
using Mode = ProfilePasswordMode;
using Field = ProfilePasswordView::Field;

std::string_view rawValue(ProfilePasswordMode mode) {
  switch (mode) {
    case Mode::setup:
      return "setup";
    case Mode::unlock:
      return "unlock";
    case Mode::change:
      return "change";
  }
  return "";
}

bool ProfilePasswordView::passwordsMatch(const std::string& a, const std::string& b) {
  return ProfileLockUtil::normalizedPassword(a) == ProfileLockUtil::normalizedPassword(b);
}

namespace {

std::atomic<std::size_t> running{0};

// One submission in progress; cancelling only marks it, the work ends by itself.
struct Operation {
  std::atomic<bool> cancelled{false};
  std::shared_ptr<ProfileEditAuthorization::Request> unlock;
  void cancel() {
    cancelled = true;
    if (unlock) unlock->cancel();
  }
};

struct Texts {
  const char* navigationTitle;
  const char* headerTitle;
  const char* passwordHeader;
  const char* submitTitle;
  const char* submitIcon;
  const char* footer;
};

Texts texts(Mode mode) {
  if (mode == Mode::unlock) {
    return {
        "Unlock Profile", "A Little Help from a Friend",
        "Password",       "Unlock Profile",
        "lock.open",      "Your profile locks again when you close the editor or leave the app."};
  }
  return {"Profile Password",
          mode == Mode::setup ? "Protect Your Profile" : "Choose a New Password",
          "Choose a password",
          mode == Mode::setup ? "Protect Profile" : "Update Password",
          "lock",
          "There\u2019s no password recovery. Make sure someone you trust keeps it safe."};
}

bool sessionActive(StrategyManager& manager) {
  auto session = manager.activeSession.get();
  return session && session->isActive();
}

}  // namespace

std::size_t ProfilePasswordView::runningOperations() { return running; }

View ProfilePasswordView::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto& manager = ctx.environment<StrategyManager>();
  auto password = ctx.state<std::string>("password", "");
  auto confirmation = ctx.state<std::string>("confirmation", "");
  auto errorMessage = ctx.state<std::optional<std::string>>("errorMessage", std::nullopt);
  auto operation = ctx.state<std::shared_ptr<Operation>>("operation", nullptr);
  auto focusedField = ctx.state<std::optional<Field>>("focusedField", std::nullopt);
  auto dismiss = ctx.dismiss();
  const Texts t = texts(mode);
  const bool isSessionActive = sessionActive(manager);
  const bool confirms = mode != Mode::unlock;
  const bool canSubmit = ProfileLockUtil::isValidPassword(password.get()) &&
                         (!confirms || passwordsMatch(confirmation.get(), password.get())) &&
                         !isSessionActive;

  auto profile = this->profile;
  auto mode = this->mode;
  auto authorization = this->authorization;
  auto onUnlock = this->onUnlock;
  auto context = this->context;
  StrategyManager* managerPtr = &manager;

  auto finishWithError = [errorMessage, operation](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const UnlockCancelledError&) {
    } catch (const std::exception& e) {
      errorMessage.set(std::string(e.what()));
    }
    operation.set(nullptr);
  };

  auto submit = [=] {
    if (!canSubmit || operation.get()) return;
    focusedField.set(std::nullopt);
    errorMessage.set(std::nullopt);
    const std::string typed = password.get();
    const auto before = profile->editLockCredential();
    auto op = std::make_shared<Operation>();
    operation.set(op);

    if (mode == Mode::unlock) {
      ++running;
      op->unlock = ProfileEditAuthorization::authorize(
          profile, typed, [=](ProfileEditAuthorization::Ptr granted, std::exception_ptr error) {
            --running;
            if (error) return finishWithError(error);
            if (op->cancelled) return operation.set(nullptr);
            // A session that started meanwhile closes the sheet; the authorization is dropped.
            if (!sessionActive(*managerPtr)) {
              if (onUnlock) onUnlock(granted);
              password.set("");
              confirmation.set("");
              if (dismiss) dismiss();
            }
            operation.set(nullptr);
          });
      return;
    }

    // The worker sees only the typed text; the profile stays on the main thread.
    ++running;
    std::thread([=] {
      std::exception_ptr error;
      platform::foundation::Data made;
      try {
        made = ProfileLockUtil::makeCredential(typed);
      } catch (...) {
        error = std::current_exception();
      }
      platform::foundation::RunLoop::main().post([=] {
        --running;
        if (op->cancelled) return operation.set(nullptr);
        try {
          if (error) std::rethrow_exception(error);
          using Kind = ProfileLockError::Kind;
          if (sessionActive(*managerPtr)) throw ProfileLockError(Kind::unlockRequired);
          if (profile->editLockCredential() != before) throw ProfileLockError(Kind::unlockRequired);
          ProfileEditAuthorization::requireAuthorization(*profile, authorization.get());
          ProfileLockUtil::decodeCredential(made);
          const auto previous = profile->editLockCredential();
          profile->setEditLockCredential(made);
          try {
            if (context) context->save();
          } catch (...) {
            profile->setEditLockCredential(previous);
            throw;
          }
          if (authorization) authorization->isRevoked = true;
          password.set("");
          confirmation.set("");
          if (dismiss) dismiss();
          operation.set(nullptr);
        } catch (...) {
          finishWithError(std::current_exception());
        }
      });
    }).detach();
  };

  auto cancelOperation = [operation, password, confirmation] {
    if (auto op = operation.get()) op->cancel();
    password.set("");
    confirmation.set("");
  };

  const bool busy = operation.get() != nullptr;
  auto count = userPerceivedCharacterCount(password.get());
  std::vector<View> sections{
      Section(
          {VStack(
               {AssetImage("ProfileLockSticker")
                    .resizable()
                    .scaledToFit()
                    .frame(140, 120)
                    .rotationEffect(-4)
                    .accessibilityHidden(),
                Text(t.headerTitle)
                    .font(Font::headline())
                    .multilineTextAlignment(TextAlignment::center),
                Text(mode == Mode::unlock
                         ? "Enter the password for " + profile->name() +
                               " to make changes. Your trusted person can help."
                         : "Let someone you trust choose a password for " + profile->name() +
                               ". You\u2019ll need it to edit, duplicate, or delete this profile.")
                    .font(Font::subheadline())
                    .foreground(Color::primary())
                    .multilineTextAlignment(TextAlignment::center)
                    .fixedSize(false, true)
                    .identifier("profilePasswordMessage")},
               HorizontalAlignment::center, 10)
               .frame(Frame{.maxWidth = infinity})}),
      Section({HStack({SecureField("Password", password)
                           .textContentType("none")
                           .textInputAutocapitalization("never")
                           .autocorrectionDisabled()
                           .submitLabel(confirms ? "next" : "go")
                           .onSubmit([=] {
                             if (confirms) {
                               focusedField.set(Field::confirmation);
                             } else {
                               submit();
                             }
                           })
                           .focused(focusedField, Field::password)
                           .disabled(busy)
                           .identifier("profilePassword")})},
              Text(t.passwordHeader),
              Text(std::to_string(count) + "/25 characters")
                  .font(Font::caption())
                  .foreground(count <= 25 ? Color::secondary() : Color::red())
                  .identifier("profilePasswordCount"))
          .modifier("privacySensitive", args::Flag{true}),
  };
  if (confirms) {
    std::optional<View> footer;
    if (!confirmation.get().empty() && !passwordsMatch(confirmation.get(), password.get())) {
      footer = Text("Passwords don\u2019t match yet.")
                   .font(Font::caption())
                   .foreground(Color::secondary())
                   .identifier("profilePasswordMismatch");
    }
    sections.push_back(Section({HStack({SecureField("Enter it again", confirmation)
                                            .textContentType("none")
                                            .textInputAutocapitalization("never")
                                            .autocorrectionDisabled()
                                            .submitLabel("go")
                                            .onSubmit(submit)
                                            .focused(focusedField, Field::confirmation)
                                            .disabled(busy)
                                            .identifier("profilePasswordConfirmation")})},
                               Text("Confirm password"), footer)
                           .modifier("privacySensitive", args::Flag{true}));
  }
  if (auto error = errorMessage.get()) {
    sections.push_back(Section({Text(*error)
                                    .font(Font::subheadline())
                                    .foreground(Color::red())
                                    .identifier("profilePasswordError")}));
  }
  sections.push_back(Section({ActionButton{.title = t.submitTitle,
                                           .backgroundColor = theme,
                                           .iconName = std::string(t.submitIcon),
                                           .iconColor = std::nullopt,
                                           .isLoading = busy,
                                           .isDisabled = !canSubmit,
                                           .action = submit}
                                  .view()
                                  .listRowInsets(0, 0, 0, 0)
                                  .listRowBackground(ColorView(Color::clear()))
                                  .identifier("profilePasswordSubmit")},
                             EmptyView(),
                             Text(t.footer)
                                 .font(Font::footnote())
                                 .foreground(Color::secondary())
                                 .multilineTextAlignment(TextAlignment::center)
                                 .frame(Frame{.maxWidth = infinity})));

  return NavigationStack(
      Form(std::move(sections))
          .modifier("scrollDismissesKeyboard", args::Name{"interactively"})
          .navigationTitle(t.navigationTitle)
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem("topBarLeading", Button(SystemImage("xmark"),
                                                        [dismiss] {
                                                          if (dismiss) dismiss();
                                                        })
                                                     .accessibilityLabel("Cancel")
                                                     .identifier("profilePasswordCancel"))})
          .onChange<std::string>(password.get(),
                                 [errorMessage](const std::string&, const std::string&) {
                                   errorMessage.set(std::nullopt);
                                 })
          .onChange<std::string>(confirmation.get(),
                                 [errorMessage](const std::string&, const std::string&) {
                                   errorMessage.set(std::nullopt);
                                 })
          .onChange<ScenePhase>(
              ctx.scenePhase(),
              [cancelOperation, dismiss](const ScenePhase&, const ScenePhase& now) {
                if (now != ScenePhase::background) return;
                cancelOperation();
                if (dismiss) dismiss();
              })
          .onChange<bool>(isSessionActive,
                          [cancelOperation, dismiss](const bool&, const bool& now) {
                            if (!now) return;
                            cancelOperation();
                            if (dismiss) dismiss();
                          })
          .onDisappear(cancelOperation));
}

}  // namespace murvi
