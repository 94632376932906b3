#pragma once
// Background tasks: the program registers a launch handler per task identifier at start-up
// and submits requests that the system runs later. Submitted requests live in
// system/background.sqlite, so they outlive the program; the host asks which are due and
// launches the main program with one, which hands it to the registered handler.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/date.h"

namespace platform::background {

class BGTask {
 public:
  enum class Kind { processing, appRefresh };
  BGTask(std::string identifier, Kind kind) : identifier_(std::move(identifier)), kind_(kind) {}
  virtual ~BGTask() = default;

  const std::string& identifier() const { return identifier_; }
  Kind kind() const { return kind_; }

  // Called by the system when the task runs out of time before it completes.
  std::function<void()> expirationHandler;
  // The task's end; only the first call counts, as on the platform.
  void setTaskCompleted(bool success);
  std::optional<bool> completion() const { return completed_; }

 private:
  std::string identifier_;
  Kind kind_;
  std::optional<bool> completed_;
};

class BGProcessingTask : public BGTask {
 public:
  explicit BGProcessingTask(std::string identifier)
      : BGTask(std::move(identifier), Kind::processing) {}
};

class BGAppRefreshTask : public BGTask {
 public:
  explicit BGAppRefreshTask(std::string identifier)
      : BGTask(std::move(identifier), Kind::appRefresh) {}
};

struct BGTaskRequest {
  std::string identifier;
  BGTask::Kind kind = BGTask::Kind::processing;
  std::optional<foundation::Date> earliestBeginDate;  // absent: as soon as the system likes
  bool requiresNetworkConnectivity = false;           // processing requests only
  bool requiresExternalPower = false;                 // processing requests only
  bool operator==(const BGTaskRequest&) const = default;

  static BGTaskRequest processing(std::string identifier) {
    return BGTaskRequest{std::move(identifier), BGTask::Kind::processing, std::nullopt, false,
                         false};
  }
};

class BGTaskScheduler {
 public:
  // The platform's refusals of a submission; `what()` is the description.
  class Error : public std::runtime_error {
   public:
    enum class Code { unavailable, tooManyPendingTaskRequests, notPermitted };
    explicit Error(Code code);
    Code code() const { return code_; }

   private:
    Code code_;
  };

  // As on the platform: at most ten pending requests per program.
  static constexpr std::size_t kMaximumPendingRequests = 10;

  using LaunchHandler = std::function<void(const std::shared_ptr<BGTask>&)>;

  static BGTaskScheduler& shared();

  // Registers the handler for an identifier in this process. The platform refuses a second
  // registration of the same identifier (false here). The queue is not modelled: handlers run on
  // the thread that launches the task.
  bool registerForTask(const std::string& identifier, LaunchHandler handler);
  bool isRegistered(const std::string& identifier) const;

  // Stores the request, replacing an earlier one with the same identifier. Throws Error.
  void submit(const BGTaskRequest& request);
  void cancel(const std::string& identifier);
  void cancelAllTaskRequests();
  std::vector<BGTaskRequest> pendingTaskRequests() const;

  // The host launched the program for this identifier: takes the pending request (the
  // platform runs a request once) and gives the task to the registered handler. Returns the
  // task, or none when nothing was pending or no handler is registered (the request stays).
  std::shared_ptr<BGTask> launch(const std::string& identifier);

  // Tests: forget the handlers registered in this process.
  void resetRegistrations();

  // The host: the pending requests whose earliest begin date is absent or not later than `now`.
  static std::vector<BGTaskRequest> dueRequests(foundation::Date now);
};

}  // namespace platform::background
