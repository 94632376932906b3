/*
 * Draws the lock state of a profile and the one button that goes with it. Icon, texts and action
 * all follow `isLocked`, which the caller supplies; pressing the button changes nothing here but
 * runs the caller's callback, and the section shows the new state once it is drawn with a new
 * value.
 */
#include "app/editor/profile_lock_status_section.h"

#include "app/ui/theme_manager.h"

namespace murvi {

using namespace platform::ui;

View ProfileLockStatusSection::body(Context& ctx) const {
  Color theme = ctx.environment<ThemeManager>().themeColor();
  // Chosen while drawing, so the button runs the callback that matches the title it shows.
  // `isBlocking` disables it in both states.
  auto action = isLocked ? onUnlock : onLock;
  return Section({HStack({SystemImage(isLocked ? "lock.fill" : "lock.open.fill")
                              .font(Font::title3())
                              .foreground(isLocked ? Color::orange() : Color::green())
                              .identifier("profileLockIcon"),
                          VStack({Text(isLocked ? "Profile Locked" : "Unlocked for Editing")
                                      .font(Font::headline()),
                                  Text(isLocked ? "Unlock with your password to make changes."
                                                : "Your password is still on. This profile locks "
                                                  "again when you leave.")
                                      .font(Font::subheadline())
                                      .foreground(Color::secondary())
                                      .fixedSize(false, true)},
                                 HorizontalAlignment::leading, 2)},
                         VerticalAlignment::top, 12),
                  Button(Text(isLocked ? "Unlock Profile" : "Lock Now").foreground(theme),
                         [action] {
                           // Either callback may be left unset; the press then does nothing, where
                           // calling an empty std::function would throw.
                           if (action) action();
                         })
                      .disabled(isBlocking)
                      .identifier("profileLockAction")})
      .identifier("profileLockStatus");
}

}  // namespace murvi
