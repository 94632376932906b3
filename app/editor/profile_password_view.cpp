/*
 * Runs the password sheet in its three modes: unlocking a profile, setting a first password and
 * changing one. `body` draws from view state and builds a `Submission`, which `submitPassword`
 * sends either to the authorization check or to a worker thread that makes a new credential. Both
 * paths finish in a callback that tests for cancellation and a running session before it has any
 * effect, then clears the operation. A non-null operation is what marks the sheet as busy and
 * blocks a second submission. Going to the background, a session starting and the sheet
 * disappearing all cancel the operation and wipe the typed text.
 */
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
  // Reached only with a value outside the enumerators; the switch covers all three.
  return "";
}

// Both sides go through the same normalization, so two entries that differ only in what it evens
// out count as equal.
bool ProfilePasswordView::passwordsMatch(const std::string& a, const std::string& b) {
  return ProfileLockUtil::normalizedPassword(a) == ProfileLockUtil::normalizedPassword(b);
}

namespace {

// Shared by all sheets in the process. Each submission adds one when it starts, and its callback
// takes one off before any early return, so cancelled and failed work is counted out too.
std::atomic<std::size_t> running{0};

// One submission in progress; cancelling only marks it, the work ends by itself.
struct Operation {
  std::atomic<bool> cancelled{false};
  // Set only when unlocking; making a new credential has no request to cancel, so there the flag
  // alone decides.
  std::shared_ptr<ProfileEditAuthorization::Request> unlock;
  void cancel() {
    // The flag is set before the request is cancelled, so a callback arriving from that
    // cancellation already finds it set.
    cancelled = true;
    if (unlock) unlock->cancel();
  }
};

// The pointers refer to string literals, so copies of this struct can be passed around freely.
struct Texts {
  const char* navigationTitle;
  const char* headerTitle;
  const char* passwordHeader;
  const char* submitTitle;
  const char* submitIcon;
  const char* footer;
};

// Setup and change share one set of texts and differ only in the header title and the submit
// title.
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

// No session at all and a session that is no longer active both count as inactive.
bool sessionActive(StrategyManager& manager) {
  auto session = manager.activeSession.get();
  return session && session->isActive();
}

// The sheet's transient state.
struct SheetState {
  Binding<std::string> password;
  Binding<std::string> confirmation;
  Binding<std::optional<std::string>> errorMessage;
  Binding<std::shared_ptr<Operation>> operation;
  Binding<std::optional<Field>> focusedField;

  // Says what went wrong, unless the user cancelled, and ends the operation.
  void finishWithError(std::exception_ptr error) const {
    // Rethrowing is the way to sort an exception_ptr by type. A cancelled unlock is swallowed
    // without a message, and other standard exceptions show their what() text.
    try {
      std::rethrow_exception(error);
    } catch (const UnlockCancelledError&) {
    } catch (const std::exception& e) {
      errorMessage.set(std::string(e.what()));
    }
    // Runs after either handler, so the fields and the button become usable again for another try.
    operation.set(nullptr);
  }
};

// What a submission works with; copied into the work it starts, which may outlive the sheet.
struct Submission {
  ProfilePasswordView view;
  SheetState state;
  // Not owned: the manager has to outlive any work started from the sheet.
  StrategyManager* manager = nullptr;
  DismissAction dismiss;
};

// Unlocking: the password is checked against the profile's lock and the authorization handed
// to the editor.
void checkPassword(const Submission& s, const std::shared_ptr<Operation>& op,
                   const std::string& typed) {
  ++running;
  // The request is kept in the operation so that closing the sheet can cancel it.
  op->unlock = ProfileEditAuthorization::authorize(
      s.view.profile, typed,
      [s, op](ProfileEditAuthorization::Ptr granted, std::exception_ptr error) {
        --running;
        if (error) return s.state.finishWithError(error);
        // A grant that arrives after cancellation is dropped: the editor is not told and the sheet
        // is not dismissed again.
        if (op->cancelled) return s.state.operation.set(nullptr);
        // A session that started meanwhile closes the sheet; the authorization is dropped.
        if (!sessionActive(*s.manager)) {
          // The editor receives the authorization before the sheet is dismissed.
          if (s.view.onUnlock) s.view.onUnlock(granted);
          s.state.password.set("");
          s.state.confirmation.set("");
          if (s.dismiss) s.dismiss();
        }
        s.state.operation.set(nullptr);
      });
}

// Setting or changing: a new credential is made from the password and stored on the profile.
void storeNewPassword(const Submission& s, const std::shared_ptr<Operation>& op,
                      const std::string& typed) {
  // Remembered so that the callback can tell whether the lock was changed while the worker ran.
  const auto before = s.view.profile->editLockCredential();
  // The worker sees only the typed text; the profile stays on the main thread.
  ++running;
  // The credential is made on its own thread, which keeps the interface responsive meanwhile. The
  // thread is detached, so its captures are copies and shared pointers that do not depend on the
  // sheet still existing.
  std::thread([s, op, typed, before]() mutable {
    std::exception_ptr error;
    platform::foundation::Data made;
    try {
      // An exception leaving a thread function would end the program, so it is caught and carried
      // to the main thread for the error text.
      made = ProfileLockUtil::makeCredential(typed);
    } catch (...) {
      error = std::current_exception();
    }
    // The profile, the view state and the session are touched only from here on, back on the main
    // run loop.
    platform::foundation::RunLoop::main().post(
        [s = std::move(s), op = std::move(op), before = std::move(before), error, made] {
          --running;
          const auto& profile = s.view.profile;
          // Tested before anything is written, so a sheet closed while the worker ran leaves the
          // old password in force.
          if (op->cancelled) return s.state.operation.set(nullptr);
          try {
            if (error) std::rethrow_exception(error);
            using Kind = ProfileLockError::Kind;
            // The submit button was enabled before the worker ran; a session that started since
            // then makes the change fail.
            if (sessionActive(*s.manager)) throw ProfileLockError(Kind::unlockRequired);
            // If the stored credential is no longer the one seen at submission, another change got
            // in between, and overwriting it would undo that change.
            if (profile->editLockCredential() != before)
              throw ProfileLockError(Kind::unlockRequired);
            // Asked for at the moment of writing, not at submission, because an authorization can
            // be revoked in the meantime.
            ProfileEditAuthorization::requireAuthorization(*profile, s.view.authorization.get());
            // The decoded value is discarded. The call matters only for throwing on a credential
            // that cannot be read back, before the profile is touched.
            ProfileLockUtil::decodeCredential(made);
            const auto previous = profile->editLockCredential();
            profile->setEditLockCredential(made);
            try {
              // Without a context the credential is set on the profile object and nothing is saved
              // here.
              if (s.view.context) s.view.context->save();
            } catch (...) {
              // After a failed save the profile in memory returns to its old credential, so it
              // does not demand a password that was never stored. The rethrow takes the error to
              // the sheet.
              profile->setEditLockCredential(previous);
              throw;
            }
            // Revoked only once the save has succeeded: the authorization was granted for the old
            // password, and after a failure the user can still retry with it.
            if (s.view.authorization) s.view.authorization->isRevoked = true;
            s.state.password.set("");
            s.state.confirmation.set("");
            if (s.dismiss) s.dismiss();
            s.state.operation.set(nullptr);
          } catch (...) {
            s.state.finishWithError(std::current_exception());
          }
        });
  }).detach();
}

void submitPassword(const Submission& s) {
  // The return key and the button can both arrive here; while an operation is set, the second call
  // does nothing.
  if (s.state.operation.get()) return;
  s.state.focusedField.set(std::nullopt);
  s.state.errorMessage.set(std::nullopt);
  // Copied now, since the fields may be edited or wiped while the work is running.
  const std::string typed = s.state.password.get();
  auto op = std::make_shared<Operation>();
  // Set before the work starts, so a callback that ends it finds it in place and clears it
  // afterwards.
  s.state.operation.set(op);
  if (s.view.mode == Mode::unlock) {
    checkPassword(s, op, typed);
  } else {
    storeNewPassword(s, op, typed);
  }
}

// The sticker, the title and what the password is for.
View header(const Texts& t, Mode mode, const BlockedProfiles& profile) {
  return Section(
      {VStack({AssetImage("ProfileLockSticker")
                   .resizable()
                   .scaledToFit()
                   .frame(140, 120)
                   .rotationEffect(-4)
                   .accessibilityHidden(),
               Text(t.headerTitle)
                   .font(Font::headline())
                   .multilineTextAlignment(TextAlignment::center),
               Text(mode == Mode::unlock
                        ? "Enter the password for " + profile.name() +
                              " to make changes. Your trusted person can help."
                        : "Let someone you trust choose a password for " + profile.name() +
                              ". You\u2019ll need it to edit, duplicate, or delete this profile.")
                   .font(Font::subheadline())
                   .foreground(Color::primary())
                   .multilineTextAlignment(TextAlignment::center)
                   .fixedSize(false, true)
                   .identifier("profilePasswordMessage")},
              HorizontalAlignment::center, 10)
           .frame(Frame{.maxWidth = infinity})});
}

// The password field with its character count; its return key moves on to the confirmation
// or submits.
View passwordField(const Texts& t, const SheetState& s, bool confirms, bool busy,
                   const std::function<void()>& submit) {
  // Counts what the user sees as characters, so an accented letter or a flag is one. The number
  // and its colour (25 is still grey, 26 red) only inform; `isValidPassword` decides whether the
  // form can be sent.
  auto count = userPerceivedCharacterCount(s.password.get());
  auto focusedField = s.focusedField;
  return Section({HStack({SecureField("Password", s.password)
                              .textContentType("none")
                              .textInputAutocapitalization("never")
                              .autocorrectionDisabled()
                              .submitLabel(confirms ? "next" : "go")
                              .onSubmit([=] {
                                // With a confirmation field below, return moves the focus there;
                                // when unlocking there is none, so it submits.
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
      .modifier("privacySensitive", args::Flag{true});
}

// The password typed again, and whether the two agree yet.
View confirmationField(const SheetState& s, bool busy, const std::function<void()>& submit) {
  std::optional<View> footer;
  // Nothing is said while the confirmation is still empty, so the hint does not appear before the
  // user starts typing it.
  if (!s.confirmation.get().empty() &&
      !ProfilePasswordView::passwordsMatch(s.confirmation.get(), s.password.get())) {
    footer = Text("Passwords don\u2019t match yet.")
                 .font(Font::caption())
                 .foreground(Color::secondary())
                 .identifier("profilePasswordMismatch");
  }
  return Section({HStack({SecureField("Enter it again", s.confirmation)
                              .textContentType("none")
                              .textInputAutocapitalization("never")
                              .autocorrectionDisabled()
                              .submitLabel("go")
                              .onSubmit(submit)
                              .focused(s.focusedField, Field::confirmation)
                              .disabled(busy)
                              .identifier("profilePasswordConfirmation")})},
                 Text("Confirm password"), footer)
      .modifier("privacySensitive", args::Flag{true});
}

// The submit button and, under it, what the user should know before pressing it.
View submitButton(const Texts& t, Color theme, bool busy, bool canSubmit,
                  const std::function<void()>& submit) {
  // Loading follows the running operation and disabling follows the validity of the input, so the
  // two are passed separately.
  return Section({ActionButton{.title = t.submitTitle,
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
                     .frame(Frame{.maxWidth = infinity}));
}

}  // namespace

std::size_t ProfilePasswordView::runningOperations() { return running; }

View ProfilePasswordView::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  auto& manager = ctx.environment<StrategyManager>();
  // The state bindings are looked up by name and bundled, so the helpers and the asynchronous work
  // write to the same values that the next drawing reads.
  const SheetState s{
      .password = ctx.state<std::string>("password", ""),
      .confirmation = ctx.state<std::string>("confirmation", ""),
      .errorMessage = ctx.state<std::optional<std::string>>("errorMessage", std::nullopt),
      .operation = ctx.state<std::shared_ptr<Operation>>("operation", nullptr),
      .focusedField = ctx.state<std::optional<Field>>("focusedField", std::nullopt)};
  auto dismiss = ctx.dismiss();
  const Texts t = texts(mode);
  const bool isSessionActive = sessionActive(manager);
  const bool confirms = mode != Mode::unlock;
  // Unlocking skips the comparison, as its confirmation stays empty. An active session blocks all
  // three modes.
  const bool canSubmit = ProfileLockUtil::isValidPassword(s.password.get()) &&
                         (!confirms || passwordsMatch(s.confirmation.get(), s.password.get())) &&
                         !isSessionActive;

  const Submission submission{.view = *this, .state = s, .manager = &manager, .dismiss = dismiss};
  const std::function<void()> submit = [submission, canSubmit] {
    // The return key does not pass through the disabled button, so the condition is tested here
    // again.
    if (canSubmit) submitPassword(submission);
  };
  // Leaves the operation set, so the sheet stays busy until the callback clears it. Wiping the
  // text does not affect a submission under way, which has its own copy.
  auto cancelOperation = [s] {
    if (auto op = s.operation.get()) op->cancel();
    s.password.set("");
    s.confirmation.set("");
  };

  const bool busy = s.operation.get() != nullptr;
  std::vector<View> sections{header(t, mode, *profile),
                             passwordField(t, s, confirms, busy, submit)};
  if (confirms) sections.push_back(confirmationField(s, busy, submit));
  if (auto error = s.errorMessage.get()) {
    sections.push_back(Section({Text(*error)
                                    .font(Font::subheadline())
                                    .foreground(Color::red())
                                    .identifier("profilePasswordError")}));
  }
  sections.push_back(submitButton(t, theme, busy, canSubmit, submit));

  // A copy of this one binding lets the handlers below capture it without the whole sheet state.
  auto errorMessage = s.errorMessage;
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
          .onChange<std::string>(s.password.get(),
                                 [errorMessage](const std::string&, const std::string&) {
                                   // An error speaks about the text that was submitted, so editing
                                   // either field removes it.
                                   errorMessage.set(std::nullopt);
                                 })
          .onChange<std::string>(s.confirmation.get(),
                                 [errorMessage](const std::string&, const std::string&) {
                                   errorMessage.set(std::nullopt);
                                 })
          .onChange<ScenePhase>(
              ctx.scenePhase(),
              [cancelOperation, dismiss](const ScenePhase&, const ScenePhase& now) {
                // Only the background counts. A passing inactive phase, such as an interruption by
                // the system, keeps the sheet and the typed text.
                if (now != ScenePhase::background) return;
                cancelOperation();
                if (dismiss) dismiss();
              })
          .onChange<bool>(isSessionActive,
                          [cancelOperation, dismiss](const bool&, const bool& now) {
                            // Reacts to a session starting, not ending. Work already under way is
                            // cancelled here, and its callback checks the session again for
                            // itself.
                            if (!now) return;
                            cancelOperation();
                            if (dismiss) dismiss();
                          })
          .onDisappear(cancelOperation));
}

}  // namespace murvi
