/*
 * Maps a shield response to a fixed lowercase word, with "none" also covering a value outside the
 * enum.
 */
#include "platform/screentime/shield_action_delegate.h"

namespace platform::screentime {

const char* shieldActionResponseName(ShieldActionResponse response) {
  switch (response) {
    case ShieldActionResponse::none:
      return "none";
    case ShieldActionResponse::close:
      return "close";
    case ShieldActionResponse::defer:
      return "defer";
  }
  return "none";
}

}  // namespace platform::screentime
