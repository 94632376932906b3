#pragma once
// Live Activities: a program requests an activity with fixed attributes and a content state,
// replaces the content as things change, and ends it. The system keeps every activity in
// system/widgets.sqlite, so the widget extension can draw it (lock screen, island) and a
// program launched again can find the one it started before. Attributes and content cross as
// JSON, as they do to the widget extension on the phone.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/json_coding.h"

namespace platform::widgets {

enum class ActivityState { active, ended, dismissed };
const char* rawValue(ActivityState state);

// How an ended activity leaves the screen: the system's default keeps it visible for up to
// four hours; immediate removes it at once.
enum class ActivityDismissalPolicy { systemDefault, immediate };

struct ActivityContentRecord {
  foundation::Json state;
  std::optional<foundation::Date> staleDate;
  double relevanceScore = 0;
  bool operator==(const ActivityContentRecord&) const = default;
};

struct LiveActivityRecord {
  std::string id;              // the system's identifier (upper-case UUID text)
  std::string attributesType;  // which attributes type the activity was requested with
  foundation::Json attributes;
  ActivityContentRecord content;
  ActivityState state = ActivityState::active;
  foundation::Date requestedAt;
  foundation::Date updatedAt;
  std::optional<foundation::Date> dismissalDate;  // set when it ends
  bool operator==(const LiveActivityRecord&) const = default;
};

// The refusal of a request; `what()` is the localized description.
class ActivityAuthorizationError : public std::runtime_error {
 public:
  enum class Code { denied, unsupported };
  explicit ActivityAuthorizationError(Code code);
  Code code() const { return code_; }

 private:
  Code code_;
};

class ActivityAuthorizationInfo {
 public:
  // The switch in the system settings (on unless the user turned it off).
  bool areActivitiesEnabled() const;
};

// The system's record of activities. Product code goes through Activity<Attributes>.
class LiveActivityCenter {
 public:
  static constexpr double kDefaultDismissalSeconds = 4 * 60 * 60;

  // Throws ActivityAuthorizationError when activities are switched off.
  static std::string request(const std::string& attributesType, const foundation::Json& attributes,
                             const ActivityContentRecord& content);
  // An activity that has ended keeps its last content; updates to it are ignored.
  static void update(const std::string& id, const ActivityContentRecord& content);
  static void end(const std::string& id, const std::optional<ActivityContentRecord>& content,
                  ActivityDismissalPolicy policy);
  // The user swiped the activity away on the Lock Screen: gone at once, whether it was still
  // running or had ended and stayed on screen, and updates to it are ignored from then on.
  // False when no activity with `id` is on screen.
  static bool dismiss(const std::string& id);
  // The activities still on screen (active, or ended and not yet dismissed at the device
  // clock's now), in request order; every type when `attributesType` is absent.
  static std::vector<LiveActivityRecord> activities(
      const std::optional<std::string>& attributesType = std::nullopt);
  static std::optional<LiveActivityRecord> activity(const std::string& id);

  // The user's switch in the system settings.
  static void setActivitiesEnabled(bool enabled);
};

// The product names each attributes type it requests activities with by specializing this.
template <class Attributes>
struct ActivityAttributesName;

template <class Attributes>
struct ActivityContent {
  typename Attributes::ContentState state;
  std::optional<foundation::Date> staleDate;
  double relevanceScore = 0;
};

template <class Attributes>
class Activity {
 public:
  using ContentState = typename Attributes::ContentState;

  static Activity request(const Attributes& attributes,
                          const ActivityContent<Attributes>& content) {
    return Activity(
        LiveActivityCenter::request(typeName(), foundation::Json(attributes), record(content)));
  }
  static std::vector<Activity> activities() {
    std::vector<Activity> out;
    for (const auto& r : LiveActivityCenter::activities(typeName())) out.push_back(Activity(r.id));
    return out;
  }

  const std::string& id() const { return id_; }
  Attributes attributes() const { return stored().attributes.template get<Attributes>(); }
  ContentState content() const { return stored().content.state.template get<ContentState>(); }
  ActivityState activityState() const {
    auto r = LiveActivityCenter::activity(id_);
    return r ? r->state : ActivityState::dismissed;
  }

  void update(const ActivityContent<Attributes>& content) const {
    LiveActivityCenter::update(id_, record(content));
  }
  void end(const std::optional<ActivityContent<Attributes>>& content,
           ActivityDismissalPolicy policy) const {
    LiveActivityCenter::end(id_, content ? std::optional(record(*content)) : std::nullopt, policy);
  }

  bool operator==(const Activity& other) const { return id_ == other.id_; }

 private:
  explicit Activity(std::string id) : id_(std::move(id)) {}
  static std::string typeName() { return ActivityAttributesName<Attributes>::value; }
  static ActivityContentRecord record(const ActivityContent<Attributes>& content) {
    return ActivityContentRecord{foundation::Json(content.state), content.staleDate,
                                 content.relevanceScore};
  }
  LiveActivityRecord stored() const {
    auto r = LiveActivityCenter::activity(id_);
    if (!r) throw std::out_of_range("no Live Activity with id " + id_);
    return *r;
  }

  std::string id_;
};

}  // namespace platform::widgets
