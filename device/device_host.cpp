#include "device/device_host.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "device/frame_renderer.h"
#include "platform/app/host_protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace murvi::device {

namespace fs = std::filesystem;
using platform::app::HostMessage;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;
namespace protocol = platform::app::protocol;

namespace {
// A program that keeps crashing is not started again and again: after this many crashes
// within the window the host waits for the user to open it.
constexpr int kCrashesBeforeGivingUp = 5;
constexpr auto kCrashWindow = std::chrono::seconds(30);
constexpr std::size_t kInboxLimit = 64;
constexpr std::size_t kNoticeLimit = 50;
}  // namespace

DeviceHost::DeviceHost(DeviceHostOptions options)
    : options_(std::move(options)), device_(platform::foundation::DeviceDirectory::current()) {
  // A child that ends while we write to it must not end the host.
  ::signal(SIGPIPE, SIG_IGN);
  if (!options_.renderer) options_.renderer = renderFrameHtml;
  supervisor_ = std::thread([this] { supervise(); });
}

DeviceHost::~DeviceHost() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  supervisor_.join();
  quitApp();
}

std::optional<fs::path> DeviceHost::program(const std::string& name) const {
  fs::path p = options_.binDir / name;
  if (::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p)) return p;
  return std::nullopt;
}

// ---- the main program ----

bool DeviceHost::launchApp() {
  std::unique_lock lock(mutex_);
  return launchLocked(lock);
}

bool DeviceHost::launchLocked(std::unique_lock<std::mutex>& lock) {
  if (process_) return true;
  auto path = program(options_.appProgram);
  if (!path) return false;
  auto process = std::make_shared<AppProcess>(*path, device_);
  std::uint64_t generation = ++generation_;
  bool started =
      process->start([this, generation](HostMessage m) { onMessage(generation, std::move(m)); },
                     [this, generation] { onClosed(generation); });
  if (!started) return false;
  process_ = process;
  quitting_ = false;
  ++launches_;
  lock.unlock();
  process->send(HostMessage::from(protocol::Launch{}));
  process->send(HostMessage::from(protocol::ScenePhase{"active"}));
  publishState();
  lock.lock();
  return true;
}

void DeviceHost::quitApp() {
  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    process = std::move(process_);
    quitting_ = true;
    ++generation_;
  }
  if (!process) return;
  process->send(HostMessage::from(protocol::ScenePhase{"background"}));
  process->stop(2.0);
  publishState();
}

bool DeviceHost::appRunning() const {
  std::lock_guard lock(mutex_);
  return process_ != nullptr;
}

std::optional<int> DeviceHost::appPid() const {
  std::lock_guard lock(mutex_);
  if (!process_) return std::nullopt;
  return process_->pid();
}

int DeviceHost::launchCount() const {
  std::lock_guard lock(mutex_);
  return launches_;
}

int DeviceHost::crashCount() const {
  std::lock_guard lock(mutex_);
  return crashes_;
}

bool DeviceHost::deliver(const HostMessage& message) {
  std::shared_ptr<AppProcess> process;
  {
    std::unique_lock lock(mutex_);
    if (!launchLocked(lock)) return false;
    process = process_;
  }
  return process->send(message);
}

void DeviceHost::onMessage(std::uint64_t generation, HostMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;  // from a process that was replaced
  }
  if (message.type == protocol::Frame::type) {
    auto frame = message.as<protocol::Frame>();
    if (!frame) {
      std::cerr << "murvi-device: dropped a frame that does not decode\n";
      return;
    }
    std::string html;
    try {
      html = options_.renderer(frame->tree);
    } catch (const std::exception& e) {
      std::cerr << "murvi-device: dropped a frame that does not render: " << e.what() << "\n";
      return;
    }
    Json event;
    {
      std::lock_guard lock(mutex_);
      frame_.sequence += 1;
      frame_.tree = std::move(frame->tree);
      frame_.html = std::move(html);
      event = {{"sequence", frame_.sequence}, {"html", frame_.html}};
    }
    changed_.notify_all();
    publish({"frame", std::move(event)});
    return;
  }
  if (message.type == protocol::ServiceRequest::type) {
    handleService(message);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(message));
    while (inbox_.size() > kInboxLimit) inbox_.pop_front();
  }
  changed_.notify_all();
}

void DeviceHost::handleService(const HostMessage& message) {
  auto request = message.as<protocol::ServiceRequest>();
  if (!request) {
    std::cerr << "murvi-device: dropped a service request that does not decode\n";
    return;
  }
  const Json& args = request->arguments;
  auto kind = args.contains("kind") && args["kind"].is_string()
                  ? std::optional<std::string>(args["kind"].get<std::string>())
                  : std::nullopt;
  if (request->service == "reloadTimelines" || request->service == "reloadControls") {
    platform::widgets::WidgetReloadLog::append(
        request->service == "reloadControls" ? platform::widgets::ReloadRequest::Target::control
                                             : platform::widgets::ReloadRequest::Target::timeline,
        kind);
    notice(request->service + (kind ? " " + *kind : std::string(" (all)")));
    return;
  }
  // The rest have no program or panel behind them yet; the page shows that they were asked for.
  notice("The app asked for " + request->service + " " + args.dump());
}

void DeviceHost::onClosed(std::uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    closedPending_ = true;
  }
  changed_.notify_all();
}

// The supervisor reaps a main program whose output ended, relaunches it after a crash, and
// ticks the system when the host runs by itself.
void DeviceHost::supervise() {
  auto nextTick = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto wakeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    if (options_.tickIntervalSeconds > 0 && nextTick < wakeAt) wakeAt = nextTick;
    changed_.wait_until(lock, wakeAt, [&] { return stopping_ || closedPending_; });
    if (stopping_) break;

    if (closedPending_) {
      closedPending_ = false;
      auto process = std::move(process_);
      ++generation_;
      bool expected = quitting_;
      lock.unlock();
      std::optional<int> status = process ? process->stop(1.0) : std::nullopt;
      std::string how = status ? describeWaitStatus(*status) : "ended";
      lock.lock();
      bool clean = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
      if (!expected && !clean) {
        ++crashes_;
        auto now = std::chrono::steady_clock::now();
        recentCrashes_.push_back(now);
        while (!recentCrashes_.empty() && now - recentCrashes_.front() > kCrashWindow) {
          recentCrashes_.pop_front();
        }
        bool relaunch = options_.relaunchAfterCrash &&
                        static_cast<int>(recentCrashes_.size()) < kCrashesBeforeGivingUp;
        lock.unlock();
        notice(options_.appProgram + " " + how +
               (relaunch ? "; relaunching it" : "; not relaunched"));
        lock.lock();
        if (relaunch && !stopping_) launchLocked(lock);
      } else {
        lock.unlock();
        publishState();
        lock.lock();
      }
    }

    if (options_.tickIntervalSeconds > 0 && std::chrono::steady_clock::now() >= nextTick) {
      nextTick = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(options_.tickIntervalSeconds));
      lock.unlock();
      try {
        tick();
      } catch (const std::exception& e) {
        std::cerr << "murvi-device: tick failed: " << e.what() << "\n";
      }
      lock.lock();
    }
  }
}

std::optional<FrameSnapshot> DeviceHost::waitForFrame(
    const std::function<bool(const FrameSnapshot&)>& accept, double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  bool ok = changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return frame_.sequence > 0 && accept(frame_); });
  if (!ok) return std::nullopt;
  return frame_;
}

std::optional<HostMessage> DeviceHost::waitForMessage(
    const std::string& type, const std::function<bool(const HostMessage&)>& accept,
    double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  std::optional<HostMessage> found;
  changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
      if (it->type == type && (!accept || accept(*it))) {
        found = std::move(*it);
        inbox_.erase(it);
        return true;
      }
    }
    return false;
  });
  return found;
}

FrameSnapshot DeviceHost::frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

// ---- the system ----

TickReport DeviceHost::tick() {
  std::lock_guard tickLock(tickMutex_);
  TickReport report;

  auto monitor = program(options_.monitorProgram);
  if (monitor) {
    platform::screentime::DeviceActivityRuntime runtime(*monitor);
    report.activities = runtime.deliverDue();
    for (const auto& d : report.activities) {
      notice(
          d.callback + " " + d.activity.rawValue + ": " + options_.monitorProgram +
          (d.exitStatus == 0 ? " ran" : " failed (status " + std::to_string(d.exitStatus) + ")"));
    }
  } else {
    // The runtime records a boundary as reported even when the monitor fails, so without a
    // monitor nothing is delivered: the boundaries wait until it is installed.
    platform::screentime::DeviceActivityRuntime runtime(options_.binDir / options_.monitorProgram);
    auto next = runtime.nextBoundary();
    if (next && *next <= Clock::now()) {
      report.notes.push_back("An activity interval boundary is due, but " +
                             options_.monitorProgram + " is not built yet.");
    }
  }

  auto reloads = platform::widgets::WidgetReloadLog::requests(lastReloadId_);
  for (const auto& r : reloads) lastReloadId_ = std::max(lastReloadId_, r.id);
  if (!reloads.empty()) {
    report.reloads = reloads;
    if (!program("MurviWidgetExtension")) {
      report.notes.push_back(
          "Widget reloads were asked for, but MurviWidgetExtension is not built yet.");
    }
  }
  for (const auto& n : report.notes) notice(n);

  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    process = process_;
  }
  if (process) process->send(HostMessage::from(protocol::Tick{Clock::now()}));
  publishState();
  return report;
}

TickReport DeviceHost::advanceClock(double seconds) {
  Clock::advance(seconds);
  return tick();
}

void DeviceHost::notice(const std::string& text) {
  Date now = Clock::now();
  {
    std::lock_guard lock(mutex_);
    // The same note on every tick would crowd out everything else.
    if (!notices_.empty() && notices_.back().second == text) return;
    notices_.emplace_back(now, text);
    while (notices_.size() > kNoticeLimit) notices_.pop_front();
  }
  publish({"notice", {{"time", now.timeIntervalSinceReferenceDate}, {"text", text}}});
}

Json DeviceHost::state() const {
  auto clock = Clock::state();
  Date now = Clock::now();
  Json j;
  j["clock"] = {{"now", now.timeIntervalSince1970()},
                {"mode", clock.mode == Clock::Mode::frozen   ? "frozen"
                         : clock.mode == Clock::Mode::offset ? "offset"
                                                             : "real"}};
  std::lock_guard lock(mutex_);
  j["app"] = {{"installed", program(options_.appProgram).has_value()},
              {"running", process_ != nullptr},
              {"launches", launches_},
              {"crashes", crashes_},
              {"frame", frame_.sequence}};
  Json notices = Json::array();
  for (const auto& [at, text] : notices_) {
    notices.push_back({{"time", at.timeIntervalSince1970()}, {"text", text}});
  }
  j["notices"] = std::move(notices);
  return j;
}

std::uint64_t DeviceHost::subscribe(Listener listener) {
  std::lock_guard lock(listenersMutex_);
  auto id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void DeviceHost::unsubscribe(std::uint64_t id) {
  std::lock_guard lock(listenersMutex_);
  listeners_.erase(id);
}

void DeviceHost::publish(const HostEvent& event) {
  std::lock_guard lock(listenersMutex_);
  for (auto& [id, listener] : listeners_) listener(event);
}

void DeviceHost::publishState() { publish({"state", state()}); }

}  // namespace murvi::device
