#include "device/device_host.h"

#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>

#include "device/frame_renderer.h"
#include "device/image_code_reader.h"
#include "device/shortcut_item_store.h"
#include "device/tag_shelf.h"
#include "platform/app/appearance.h"
#include "platform/app/authorization_center.h"
#include "platform/app/frame_tree.h"
#include "platform/app/host_protocol.h"
#include "platform/app/pasteboard.h"
#include "platform/app/reduce_motion.h"
#include "platform/background/bg_task_scheduler.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/device_file.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/nfc/nfc_ndef_message.h"
#include "platform/store/purchase_sheet.h"

namespace murvi::device {

namespace fs = std::filesystem;
using platform::app::HostMessage;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;
namespace protocol = platform::app::protocol;

namespace {
// A program that keeps crashing is not started again and again: after this many crashes
// within the window (DeviceHostOptions::crashWindow) the host waits for the user to open it.
constexpr int kCrashesBeforeGivingUp = 5;
constexpr std::size_t kInboxLimit = 64;

// Whether the disk that holds the device has no room left to write (the program's stores then
// fail at their first write, at every launch).
bool diskIsFull(const fs::path& device) {
  struct statvfs disk {};
  if (::statvfs(device.c_str(), &disk) != 0) return false;
  return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < 1024 * 1024;
}
// The last frame of this many recent runs is kept for the waits that watch a run.
constexpr std::size_t kRunFramesKept = 8;
constexpr std::size_t kNoticeLimit = 50;
// A background task the app was launched with and did not take is offered again after this
// long on the device clock, as the system retries a pending request later.
constexpr double kBackgroundRetrySeconds = 15 * 60;
constexpr std::size_t kMaxScanText = 4096;
// How long a link's answer (the app's next screen) is waited for.
constexpr double kLinkAnswerSeconds = 5;

// The link a tag carries as the phone reads it by itself: its message's first record, when
// that is a URI record.
std::optional<std::string> tagLink(const platform::nfc::VirtualTag& tag) {
  auto message = platform::nfc::NFCNDEFMessage::fromData(tag.ndef);
  if (!message || message->records.empty()) return std::nullopt;
  auto link = message->records[0].wellKnownTypeURIPayload();
  if (!link) return std::nullopt;
  return link->absoluteString();
}

// The last widget reload request reported, kept in the device directory so that each is
// reported once, whichever host or command saw it.
fs::path reloadsSeenFile() {
  return platform::foundation::DeviceDirectory::system() / "reloads_seen.json";
}

std::int64_t lastReloadSeen() {
  auto text = platform::foundation::readFile(reloadsSeenFile());
  Json j = text ? Json::parse(*text, nullptr, false) : Json();
  return j.is_object() && j["last"].is_number_integer() ? j["last"].get<std::int64_t>() : 0;
}

void rememberReloadSeen(std::int64_t id) {
  platform::foundation::writeFileAtomically(reloadsSeenFile(), Json{{"last", id}}.dump());
}

// The user's decision, where the app reads it.
void recordPermission(const std::string& kind, bool allow) {
  if (kind == "screenTime") {
    platform::app::AuthorizationCenter::setStatus(allow
                                                      ? platform::app::AuthorizationStatus::approved
                                                      : platform::app::AuthorizationStatus::denied);
  } else {
    platform::notifications::NotificationSystem::setAuthorizationStatus(
        allow ? platform::notifications::UNAuthorizationStatus::authorized
              : platform::notifications::UNAuthorizationStatus::denied);
  }
}

std::optional<std::string> stringMember(const Json& j, const char* key) {
  auto v = j.find(key);
  if (v == j.end() || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}
}  // namespace

DeviceHost::DeviceHost(DeviceHostOptions options)
    : options_(std::move(options)), device_(platform::foundation::DeviceDirectory::current()) {
  // A child that ends while we write to it must not end the host.
  ::signal(SIGPIPE, SIG_IGN);
  dark_ = platform::app::Appearance::isDark();
  reduceMotion_ = platform::app::ReduceMotion::isOn();
  if (!options_.renderer) {
    options_.renderer = [this](const Json& tree) { return renderFrameHtml(tree, dark_); };
    drawsKeptNodes_ = true;
    table_.trackChanges();
  }
  shortcutItems_ = ShortcutItemStore::load();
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
  // The user opens it: the crashes before are behind it.
  recentCrashes_.clear();
  stoppedReason_.clear();
  return launchLocked(lock);
}

bool DeviceHost::givenUpLocked() {
  // Once stopped it stays stopped until the user opens it, however long ago the crashes were.
  if (!stoppedReason_.empty()) return true;
  auto now = std::chrono::steady_clock::now();
  while (!recentCrashes_.empty() && now - recentCrashes_.front() > options_.crashWindow) {
    recentCrashes_.pop_front();
  }
  return static_cast<int>(recentCrashes_.size()) >= kCrashesBeforeGivingUp;
}

std::optional<std::string> DeviceHost::stoppedReason() const {
  std::lock_guard lock(mutex_);
  if (process_ || stoppedReason_.empty()) return std::nullopt;
  return stoppedReason_;
}

bool DeviceHost::launchLocked(std::unique_lock<std::mutex>& lock, bool foreground) {
  if (process_) {
    if (!foreground || foreground_) return true;
    // Opened by the user after a launch in the background.
    foreground_ = true;
    inactive_ = false;
    auto process = process_;
    lock.unlock();
    process->send(HostMessage::from(protocol::ScenePhase{"active"}));
    publishState();
    lock.lock();
    return true;
  }
  auto path = program(options_.appProgram);
  if (!path) return false;
  // Every launch counts against the crashes: a request (a link, an intent, a tap on the page)
  // does not start again a program that keeps crashing, only the user opening it does.
  if (givenUpLocked()) return false;
  auto process = std::make_shared<AppProcess>(*path, device_, options_.consoleFile);
  std::uint64_t generation = ++generation_;
  bool started =
      process->start([this, generation](HostMessage m) { onMessage(generation, std::move(m)); },
                     [this, generation] { onClosed(generation); });
  if (!started) return false;
  process_ = process;
  quitting_ = false;
  foreground_ = foreground;
  inactive_ = false;
  forgetSheetsLocked();
  ++launches_;
  lock.unlock();
  process->send(HostMessage::from(protocol::Launch{}));
  process->send(HostMessage::from(protocol::Appearance{dark_ ? "dark" : "light"}));
  process->send(HostMessage::from(protocol::AccessibilitySettings{reduceMotion_}));
  process->send(HostMessage::from(protocol::ScenePhase{foreground ? "active" : "background"}));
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
    // The end of the process taken here is this call's to reap, not the supervisor's (which
    // would take the next launch's process for it).
    closedPending_ = false;
    forgetSheetsLocked();
  }
  if (!process) return;
  process->send(HostMessage::from(protocol::ScenePhase{"background"}));
  process->stop(2.0);
  publishState();
}

void DeviceHost::moveAppToBackground() {
  std::shared_ptr<AppProcess> process;
  bool wasInactive = false;
  {
    std::lock_guard lock(mutex_);
    if (!process_ || !foreground_) return;
    foreground_ = false;
    wasInactive = inactive_;
    inactive_ = false;
    process = process_;
  }
  // From the app switcher the program is inactive already.
  if (!wasInactive) process->send(HostMessage::from(protocol::ScenePhase{"inactive"}));
  process->send(HostMessage::from(protocol::ScenePhase{"background"}));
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

bool DeviceHost::deliver(const HostMessage& message) { return send(message, true); }

bool DeviceHost::send(const HostMessage& message, bool foreground) {
  std::shared_ptr<AppProcess> process;
  {
    std::unique_lock lock(mutex_);
    if (!launchLocked(lock, foreground)) return false;
    process = process_;
  }
  return process && process->send(message);
}

// The sheets belong to the process that opened them.
void DeviceHost::forgetSheetsLocked() {
  nfc_ = {};
  nfcSessions_ = 0;
  scanner_ = {};
  prompts_.clear();
  purchaseSheet_.reset();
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
    Json tree;
    std::shared_ptr<const platform::ui::Node> nodes;
    bool drawn = true;
    const bool drawnDark = dark_;
    try {
      std::lock_guard tableLock(tableMutex_);
      if (frame->root.empty()) {
        table_.clear();
        tree = std::move(frame->tree);
        html = options_.renderer(tree);
      } else {
        // A frame of nodes changes the kept tree; one that changes nothing draws nothing.
        drawn = table_.apply(*frame);
        if (drawn && drawsKeptNodes_) {
          // Only the nodes the frame changed, and those above them, are drawn again.
          std::vector<std::string> redrawn;
          nodes = std::make_shared<const platform::ui::Node>(table_.node(redrawn));
          for (const auto& id : redrawn) htmlCache_.forget(id);
          html = renderFrameHtml(*nodes, dark_, htmlCache_);
        } else if (drawn) {
          tree = table_.tree();
          html = options_.renderer(tree);
        }
      }
    } catch (const std::exception& e) {
      std::cerr << "murvi-device: dropped a frame that does not render: " << e.what() << "\n";
      return;
    }
    Json event;
    {
      std::lock_guard lock(mutex_);
      // A frame that draws what the screen already shows (the app redrew for a tick of a
      // clock that stands still) still answers those waiting for the app's next frame, but
      // the pages have nothing to redraw and get nothing.
      if (!drawn) {
        tree = frame_.shown.tree;
        nodes = frame_.nodes;
        html = frame_.shown.html;
      } else if (drawnDark != dark_) {
        // The appearance switched while this frame was drawn: the switch redrew the frame before
        // this one, and this one must not put the old appearance back. The app's frame that
        // answers the switch may be the same tree, which would draw nothing.
        try {
          html = nodes ? renderFrameHtml(*nodes, dark_) : options_.renderer(tree);
        } catch (const std::exception& e) {
          std::cerr << "murvi-device: dropped a frame that does not render: " << e.what() << "\n";
          return;
        }
      }
      const bool unchanged = frame_.shown.sequence > 0 && html == frame_.shown.html;
      frame_.shown.sequence += 1;
      frame_.shown.tree = std::move(tree);
      frame_.shown.html = std::move(html);
      frame_.nodes = std::move(nodes);
      if (!unchanged) event = {{"sequence", frame_.shown.sequence}, {"html", frame_.shown.html}};
      rememberRunFrameLocked(generation);
    }
    changed_.notify_all();
    if (!event.is_null()) publish({"frame", std::move(event)});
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
  if (request->service == "nfcSession") return openOrCloseNfcField(args);
  if (request->service == "presentScanner") return presentOrDismissScanner(args);
  if (request->service == "shortcutItems") return keepShortcutItems(args);
  if (request->service == "reloadTimelines" || request->service == "reloadControls") {
    platform::widgets::WidgetReloadLog::append(
        request->service == "reloadControls" ? platform::widgets::ReloadRequest::Target::control
                                             : platform::widgets::ReloadRequest::Target::timeline,
        kind);
    notice(request->service + (kind ? " " + *kind : std::string(" (all)")));
    return;
  }
  if (request->service == "requestAuthorization" && kind && *kind == "purchase")
    return askToPurchase(*kind);
  if (request->service == "requestReview" && options_.asksUser) return askForReview();
  if (request->service == "requestAuthorization") return askForAuthorization(kind);
  if (request->service == "copyToClipboard") return copyToClipboard(args);
  if (request->service == "setAlternateIcon") {
    // The system has kept the icon already; the home screen draws it anew.
    notice(options_.appProgram + "'s icon changed");
    publishState();
    return;
  }
  // The rest have no program or panel behind them yet; the page shows that they were asked for.
  notice("The app asked for " + request->service + " " + args.dump());
}

void DeviceHost::openOrCloseNfcField(const Json& args) {
  auto action = stringMember(args, "action").value_or("");
  {
    std::lock_guard lock(mutex_);
    // A new read may begin before the last one ended; the field stays open until all have.
    if (action == "begin") {
      ++nfcSessions_;
      nfc_ = {true, stringMember(args, "alertMessage").value_or("")};
    } else if (action == "alert") {
      nfc_.alertMessage = stringMember(args, "alertMessage").value_or(nfc_.alertMessage);
    } else if (action == "end") {
      if (nfcSessions_ > 0) --nfcSessions_;
      if (nfcSessions_ == 0) nfc_ = {};
    } else {
      std::cerr << "murvi-device: dropped an nfcSession request with action \"" << action << "\"\n";
      return;
    }
  }
  changed_.notify_all();
  if (action == "end") {
    if (auto error = stringMember(args, "errorMessage")) notice("NFC reader closed: " + *error);
  }
  publishState();
}

void DeviceHost::presentOrDismissScanner(const Json& args) {
  auto action = stringMember(args, "action").value_or("");
  {
    std::lock_guard lock(mutex_);
    if (action == "present" || action == "update") {
      auto settings = args.find("settings");
      scanner_ = {true,
                  settings != args.end() && settings->is_object() ? *settings : Json::object()};
    } else if (action == "dismiss") {
      scanner_ = {};
    } else {
      std::cerr << "murvi-device: dropped a presentScanner request with action \"" << action
                << "\"\n";
      return;
    }
  }
  changed_.notify_all();
  publishState();
}

void DeviceHost::keepShortcutItems(const Json& args) {
  auto items = args.find("items");
  std::vector<platform::app::ShortcutItem> decoded;
  try {
    if (items == args.end() || !items->is_array()) throw std::invalid_argument("no items");
    decoded = items->get<std::vector<platform::app::ShortcutItem>>();
  } catch (const std::exception& e) {
    std::cerr << "murvi-device: dropped shortcut items that do not decode: " << e.what() << "\n";
    return;
  }
  // The home screen shows no more than four.
  if (decoded.size() > 4) decoded.resize(4);
  {
    std::lock_guard lock(mutex_);
    shortcutItems_ = decoded;
  }
  try {
    ShortcutItemStore::save(decoded);
  } catch (const std::exception& e) {
    std::cerr << "murvi-device: could not keep the quick actions: " << e.what() << "\n";
  }
  publishState();
}

void DeviceHost::askToPurchase(const std::string& kind) {
  // The sheet's product is what the app put up; the app reads the answer where it is kept.
  auto product = platform::store::PurchaseSheet::showing();
  if (!product) {
    std::cerr << "murvi-device: dropped a purchase sheet that shows no product\n";
    return;
  }
  if (!options_.asksUser) {
    platform::store::PurchaseSheet::answer(platform::store::PurchaseSheet::presetAnswer());
    return;
  }
  {
    std::lock_guard lock(mutex_);
    purchaseSheet_ = *product;
    if (std::find(prompts_.begin(), prompts_.end(), kind) == prompts_.end()) {
      prompts_.push_back(kind);
    }
  }
  notice("Murvi asks to buy " + product->displayName + " for " + product->displayPrice);
  publishState();
}

void DeviceHost::askForReview() {
  {
    std::lock_guard lock(mutex_);
    if (std::find(prompts_.begin(), prompts_.end(), "review") == prompts_.end()) {
      prompts_.push_back("review");
    }
  }
  notice("Murvi asks for a rating");
  publishState();
}

void DeviceHost::askForAuthorization(const std::optional<std::string>& kind) {
  if (!kind || (*kind != "screenTime" && *kind != "notifications")) {
    std::cerr << "murvi-device: dropped a requestAuthorization request of an unknown kind\n";
    return;
  }
  if (!options_.asksUser) {
    bool allow = *kind == "screenTime"
                     ? platform::app::AuthorizationCenter::promptAnswer()
                     : platform::notifications::NotificationSystem::promptAnswer();
    // A record of decisions that does not read is kept as it is; the program's prompt then
    // waits, and the terminal says why.
    try {
      recordPermission(*kind, allow);
    } catch (const std::exception& error) {
      std::cerr << "murvi-device: the " << *kind << " decision cannot be recorded: " << error.what()
                << "\n";
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (std::find(prompts_.begin(), prompts_.end(), *kind) == prompts_.end()) {
      prompts_.push_back(*kind);
    }
  }
  notice("Murvi asks for " + std::string(*kind == "screenTime" ? "Screen Time" : "notifications"));
  publishState();
}

void DeviceHost::copyToClipboard(const Json& args) {
  auto text = stringMember(args, "text");
  if (!text) {
    std::cerr << "murvi-device: dropped a copyToClipboard request without text\n";
    return;
  }
  platform::app::Pasteboard::general().setString(*text);
  notice("Copied to the clipboard");
  publishState();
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
      forgetSheetsLocked();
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
        while (!recentCrashes_.empty() && now - recentCrashes_.front() > options_.crashWindow) {
          recentCrashes_.pop_front();
        }
        bool relaunch = options_.relaunchAfterCrash &&
                        static_cast<int>(recentCrashes_.size()) < kCrashesBeforeGivingUp;
        if (static_cast<int>(recentCrashes_.size()) >= kCrashesBeforeGivingUp) {
          stoppedReason_ = options_.appProgram + " stopped after crashing " +
                           std::to_string(recentCrashes_.size()) + " times in a row" +
                           (diskIsFull(device_) ? ": the device's disk is full. Free some space, "
                                                  "then open it again."
                                                : "; open it to try again.");
        }
        auto stopped = relaunch ? std::string() : stoppedReason_;
        lock.unlock();
        if (!stopped.empty()) notice(stopped);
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

std::pair<std::shared_ptr<AppProcess>, std::optional<DeviceHost::AppRun>> DeviceHost::currentRun(
    bool launch) {
  std::unique_lock lock(mutex_);
  if (launch && !launchLocked(lock)) return {};
  if (!process_) return {};
  return {process_, AppRun{generation_}};
}

std::optional<DeviceHost::AppRun> DeviceHost::launchRun() { return currentRun(true).second; }

void DeviceHost::rememberRunFrameLocked(std::uint64_t generation) {
  runFrames_[generation] = frame_;
  while (runFrames_.size() > kRunFramesKept) runFrames_.erase(runFrames_.begin());
}

std::optional<FrameSnapshot> DeviceHost::waitForFrame(
    const std::function<bool(const FrameSnapshot&)>& accept, double timeoutSeconds, AppRun* watch) {
  std::unique_lock lock(mutex_);
  std::optional<FrameSnapshot> found;
  changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
    // A watched run answers with its own last frame, also once the next run draws.
    KeptFrame* candidate = &frame_;
    if (watch) {
      auto it = runFrames_.find(watch->generation);
      candidate = it == runFrames_.end() ? nullptr : &it->second;
    }
    if (candidate && candidate->shown.sequence > 0 && accept(readLocked(*candidate))) {
      found = candidate->shown;
      return true;
    }
    // All its frames are in before its end is noted, so the check above has seen them.
    if (endedLocked(watch)) watch->ended = true;
    return watch && watch->ended;
  });
  return found;
}

std::optional<HostMessage> DeviceHost::waitForMessage(
    const std::string& type, const std::function<bool(const HostMessage&)>& accept,
    double timeoutSeconds, AppRun* watch) {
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
    // Its messages reach the inbox before its end is noted, so one it sent counts.
    if (endedLocked(watch)) watch->ended = true;
    return watch && watch->ended;
  });
  return found;
}

DeviceHost::Answer DeviceHost::ask(const HostMessage& request, const std::string& type,
                                   const std::function<bool(const HostMessage&)>& accept,
                                   double timeoutSeconds) {
  auto [process, run] = currentRun(true);
  Answer answer;
  if (!run) {
    if (auto reason = stoppedReason()) answer.refusal = *reason;
    return answer;
  }
  answer.started = true;
  // A send that fails found the run's input closed: it ended before it took the request, and
  // the wait below sees that end.
  process->send(request);
  answer.message = waitForMessage(type, accept, timeoutSeconds, &*run);
  answer.ended = run->ended;
  return answer;
}

FrameSnapshot DeviceHost::frame() const {
  std::lock_guard lock(mutex_);
  return readLocked(frame_);
}

const FrameSnapshot& DeviceHost::readLocked(KeptFrame& frame) {
  if (frame.nodes) {
    frame.shown.tree = platform::app::frameTree(*frame.nodes);
    frame.nodes.reset();
  }
  return frame.shown;
}

// ---- the phone's panels ----

PanelReply DeviceHost::holdNfcTag(const std::string& identifierHex) {
  auto picked = TagShelf::pickUp(identifierHex);
  if (!picked.tag) return {false, picked.error};
  std::string name = picked.tag->identifierHex();
  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    if (process_ && nfc_.open) process = process_;
  }
  if (!process) {
    // With no reader session open the phone reads the tag itself, as it does in the
    // background, and opens the app's link the tag carries.
    auto link = tagLink(*picked.tag);
    if (link && isAppLink(*link)) {
      notice("Tag " + name + " held to the phone");
      return openAppLink(*link, "Tag " + name);
    }
    if (link) return {false, "Tag " + name + " holds a link Murvi does not open: " + *link + "."};
    return {false, "No app is reading NFC tags right now: nothing read tag " + name + "."};
  }
  if (!process->send(HostMessage::from(protocol::NfcTag{name, picked.tag->ndef}))) {
    return {false, options_.appProgram + " ended before it read the tag."};
  }
  notice("Tag " + name + " held to the phone");
  return {true, "Tag " + name + " is in the field."};
}

PanelReply DeviceHost::scanCode(const std::string& text) {
  if (text.empty()) return {false, "Type the code the camera sees."};
  if (text.size() > kMaxScanText) return {false, "That code is longer than any camera reads."};
  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    if (process_ && scanner_.presented) process = process_;
  }
  if (!process) {
    // The camera reads a QR code no scanner of the app asks for itself, and opens the app's
    // link it carries.
    if (isAppLink(text)) {
      notice("The camera saw " + text);
      return openAppLink(text, "The camera's code");
    }
    return {false, "No scanner is open: nothing read the code."};
  }
  if (!process->send(HostMessage::from(protocol::Scan{text}))) {
    return {false, options_.appProgram + " ended before it read the code."};
  }
  notice("The camera saw " + text);
  return {true, "The camera saw " + text + "."};
}

PanelReply DeviceHost::scanImage(const platform::foundation::Data& imageFile) {
  // The camera by itself reads QR codes only.
  Json settings = {{"codeTypes", Json::array({"qr"})}};
  bool presented = false;
  {
    std::lock_guard lock(mutex_);
    presented = process_ && scanner_.presented;
    if (presented) settings = scanner_.settings;
  }
  auto read = ImageCodeReader::read(imageFile, settings);
  if (!read.text) return {false, read.error};
  if (!presented && !isAppLink(*read.text)) {
    return {false, "No scanner is open: nothing read the image."};
  }
  return scanCode(*read.text);
}

PanelReply DeviceHost::performQuickAction(std::size_t index) {
  platform::app::ShortcutItem item;
  {
    std::lock_guard lock(mutex_);
    if (index >= shortcutItems_.size()) return {false, "There is no such quick action."};
    item = shortcutItems_[index];
  }
  std::string id = platform::foundation::UUID().uuidString();
  auto answer = ask(
      HostMessage::from(protocol::QuickAction{item.type, item.userInfo, id}),
      protocol::QuickActionResult::type,
      [&id](const HostMessage& m) { return m.body.value("id", "") == id; }, 10);
  if (!answer.started) {
    return {false, answer.refusal.empty() ? options_.appProgram + " could not be started."
                                          : answer.refusal};
  }
  notice("Quick action: " + item.localizedTitle);
  auto result = answer.message ? answer.message->as<protocol::QuickActionResult>() : std::nullopt;
  if (!result) {
    return {false,
            options_.appProgram + " did not answer the quick action " + item.localizedTitle + "."};
  }
  if (!result->handled) {
    return {false,
            options_.appProgram + " did not take the quick action " + item.localizedTitle + "."};
  }
  return {true, item.localizedTitle};
}

bool DeviceHost::isAppLink(const std::string& url) const {
  auto parsed = platform::foundation::URL::fromString(url);
  if (!parsed || !parsed->scheme()) return false;
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  std::string scheme = lower(*parsed->scheme());
  if (scheme == lower(options_.appURLScheme)) return true;
  // Universal links are https only, and the associated host only: a shop on a subdomain of
  // the product's site is a web page.
  return scheme == "https" && parsed->host() &&
         lower(*parsed->host()) == lower(options_.appLinkHost);
}

PanelReply DeviceHost::openAppLink(const std::string& url, const std::string& source) {
  auto opened = openURL(url);
  if (!opened.ok) return opened;
  return {true, source + ": " + opened.message, url};
}

PanelReply DeviceHost::openNotification(const std::string& identifier) {
  if (identifier.empty()) return {false, "Which notification?"};
  // The phone's own answer for a tap on the notification itself, not on one of its buttons.
  static constexpr const char* kDefaultAction = "UNNotificationDefaultActionIdentifier";
  if (!deliver(protocol::NotificationResponse{identifier, kDefaultAction})) {
    return {false, options_.appProgram + " could not be started."};
  }
  notice("Notification opened in " + options_.appProgram);
  return {true, options_.appProgram + " opened."};
}

PanelReply DeviceHost::openURL(const std::string& url) {
  if (!appInstalled()) return {false, options_.appProgram + " is not installed yet."};
  auto [process, run] = currentRun(true);
  if (!run) return {false, options_.appProgram + " could not be started."};
  // What the link did shows on the screen it leads to: the run's first screen counts as the
  // one before, so that a link that changes nothing is told apart.
  auto before = waitForFrame([](const FrameSnapshot&) { return true; }, kLinkAnswerSeconds, &*run);
  if (run->ended) return {false, options_.appProgram + " ended before it took the link."};
  // A link the program's input took was in its hands: when the write fails it had ended first.
  if (!process->send(HostMessage::from(protocol::OpenURL{url}))) {
    return {false, options_.appProgram + " ended before it took the link."};
  }
  notice("Link opened in " + options_.appProgram + ": " + url);
  // Its connection answers a ping only after the messages before it: a pong says the link was
  // handled, an end before it that the program ended while handling it. A second ping, sent
  // once the first is answered, is answered after the work the link's turn left on the
  // program's run loop (the redraw it asked for), so its screen is then the link's. (A failed
  // send here means it has ended already; the wait sees that.)
  bool settled = true;
  for (int round = 0; round < 2 && settled; ++round) {
    const std::string ping = platform::foundation::UUID().uuidString();
    process->send(HostMessage::from(protocol::Ping{ping}));
    settled = waitForMessage(
                  protocol::Pong::type,
                  [&](const HostMessage& m) { return m.body.value("id", "") == ping; },
                  kLinkAnswerSeconds, &*run)
                  .has_value();
    if (run->ended) return {false, options_.appProgram + " ended while it handled the link."};
  }
  auto after =
      settled
          ? waitForFrame([](const FrameSnapshot&) { return true; }, 0, &*run)
          : waitForFrame(
                [&](const FrameSnapshot& f) { return !before || f.sequence > before->sequence; },
                kLinkAnswerSeconds, &*run);
  if (run->ended) return {false, options_.appProgram + " ended after it took the link."};
  // A redraw of the same screen is no change.
  bool changed = after && (!before || after->html != before->html);
  return {true, changed ? "Murvi opened the link and shows what it did."
                        : "Murvi took the link; its screen did not change."};
}

PanelReply DeviceHost::answerPrompt(const std::string& kind, bool allow, int stars) {
  if (kind == "review" && allow && (stars < 1 || stars > 5)) {
    return {false, "A rating is one to five stars."};
  }
  std::optional<platform::store::Product> product;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(prompts_.begin(), prompts_.end(), kind);
    if (it == prompts_.end()) return {false, "No such prompt is showing."};
    prompts_.erase(it);
    if (kind == "purchase") product = std::exchange(purchaseSheet_, std::nullopt);
  }
  if (kind == "review") {
    // The rating goes to the store; the app never hears of it, as on the phone.
    notice(allow ? "Murvi rated " + std::to_string(stars) + (stars == 1 ? " star" : " stars")
                 : "Murvi not rated for now");
    publishState();
    return {true, allow ? "Thank you for your feedback." : "Not now."};
  }
  if (kind == "purchase") {
    bool answered = platform::store::PurchaseSheet::answer(allow);
    publishState();
    if (!answered) return {false, "That purchase no longer waits for an answer."};
    notice((allow ? "Bought " : "Did not buy ") + (product ? product->displayName : "the tip"));
    return {true, allow ? "Purchased." : "Cancelled."};
  }
  try {
    recordPermission(kind, allow);
  } catch (const platform::foundation::DeviceFileReadError& error) {
    // Not recorded, so not answered: the prompt stays up, and the file is left for the user to
    // mend.
    {
      std::lock_guard lock(mutex_);
      prompts_.push_back(kind);
    }
    return {false, error.what()};
  }
  notice(std::string(kind == "screenTime" ? "Screen Time" : "Notifications") +
         (allow ? " allowed" : " not allowed"));
  publishState();
  return {true, allow ? "Allowed." : "Not allowed."};
}

PanelReply DeviceHost::setPermission(const std::string& kind, bool allow) {
  if (kind != "screenTime" && kind != "notifications") return {false, "No such permission."};
  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    // A decision made in Settings answers the prompt of that kind still showing: left up, its
    // later answer would undo the decision just made.
    prompts_.erase(std::remove(prompts_.begin(), prompts_.end(), kind), prompts_.end());
    if (foreground_) process = process_;
  }
  recordPermission(kind, allow);
  // The user comes back from Settings to the app, which becomes active again and looks at its
  // permissions anew.
  if (process) {
    process->send(HostMessage::from(protocol::ScenePhase{"inactive"}));
    process->send(HostMessage::from(protocol::ScenePhase{"active"}));
  }
  publishState();
  return {true, allow ? "Allowed." : "Not allowed."};
}

PanelReply DeviceHost::setScenePhase(const std::string& phase) {
  if (phase != "active" && phase != "inactive" && phase != "background")
    return {false, "No such scene phase."};
  std::unique_lock lock(mutex_);
  if (!process_) return {false, "Murvi is not running."};
  if (phase == "active" && !foreground_) {
    if (!launchLocked(lock, true)) return {false, "Murvi could not be opened."};
    return {true, "Opened."};
  }
  // The phone passes through inactive on its way between active and background.
  std::vector<std::string> phases;
  if (phase == "inactive") {
    if (!foreground_) return {false, "Murvi is in the background."};
    if (!inactive_) phases = {"inactive"};
    inactive_ = true;
  } else if (phase == "active") {
    if (inactive_) phases = {"active"};
    inactive_ = false;
  } else if (foreground_) {
    phases = inactive_ ? std::vector<std::string>{"background"}
                       : std::vector<std::string>{"inactive", "background"};
    foreground_ = false;
    inactive_ = false;
  }
  auto process = process_;
  lock.unlock();
  for (const auto& p : phases) process->send(HostMessage::from(protocol::ScenePhase{p}));
  publishState();
  return {true, "Scene phase " + phase + "."};
}

PanelReply DeviceHost::setDarkAppearance(bool dark) {
  platform::app::Appearance::setDark(dark);
  dark_ = dark;
  std::shared_ptr<AppProcess> process;
  Json event;
  {
    std::lock_guard lock(mutex_);
    process = process_;
    // The screen shown now changes with the phone, before the app draws anew.
    if (frame_.nodes || (!frame_.shown.tree.is_null() && !frame_.shown.tree.empty())) {
      try {
        frame_.shown.html = frame_.nodes ? renderFrameHtml(*frame_.nodes, dark)
                                         : options_.renderer(frame_.shown.tree);
        frame_.shown.sequence += 1;
        event = {{"sequence", frame_.shown.sequence}, {"html", frame_.shown.html}};
        if (!runFrames_.empty()) rememberRunFrameLocked(runFrames_.rbegin()->first);
      } catch (const std::exception&) {
        // Ignored: the app's next frame is drawn in the new appearance.
      }
    }
  }
  if (!event.is_null()) {
    changed_.notify_all();
    publish({"frame", std::move(event)});
  }
  if (process) process->send(HostMessage::from(protocol::Appearance{dark ? "dark" : "light"}));
  publishState();
  return {true, dark ? "Dark" : "Light"};
}

PanelReply DeviceHost::setReduceMotion(bool on) {
  platform::app::ReduceMotion::set(on);
  reduceMotion_ = on;
  std::shared_ptr<AppProcess> process;
  {
    std::lock_guard lock(mutex_);
    process = process_;
  }
  if (process) process->send(HostMessage::from(protocol::AccessibilitySettings{on}));
  publishState();
  return {true, on ? "Reduce Motion on" : "Reduce Motion off"};
}

std::vector<std::string> DeviceHost::pendingPrompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

std::vector<platform::app::ShortcutItem> DeviceHost::shortcutItems() const {
  std::lock_guard lock(mutex_);
  return shortcutItems_;
}

NfcReaderState DeviceHost::nfcReader() const {
  std::lock_guard lock(mutex_);
  return nfc_;
}

ScannerState DeviceHost::scanner() const {
  std::lock_guard lock(mutex_);
  return scanner_;
}

// ---- the system ----

void DeviceHost::deliverBackgroundTasks(TickReport& report) {
  Date now = Clock::now();
  std::set<std::string> due;
  for (const auto& request : platform::background::BGTaskScheduler::dueRequests(now)) {
    due.insert(request.identifier);
    auto launched = launchedTasks_.find(request.identifier);
    if (launched != launchedTasks_.end() &&
        launched->second.earliestBeginDate == request.earliestBeginDate &&
        now.timeIntervalSince(launched->second.launchedAt) < kBackgroundRetrySeconds) {
      continue;
    }
    if (!appInstalled()) {
      report.notes.push_back("A background task is due (" + request.identifier + "), but " +
                             options_.appProgram + " is not built yet.");
      continue;
    }
    if (!send(HostMessage::from(protocol::BackgroundTask{request.identifier}), false)) {
      report.notes.push_back("A background task is due (" + request.identifier + "), but " +
                             options_.appProgram + " could not be started.");
      continue;
    }
    launchedTasks_[request.identifier] = {request.earliestBeginDate, now};
    report.backgroundTasks.push_back(request.identifier);
    notice("Background task " + request.identifier + ": " + options_.appProgram + " launched");
  }
  std::erase_if(launchedTasks_, [&](const auto& entry) { return !due.count(entry.first); });
}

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
    // Without a monitor nothing is delivered: the boundaries wait until it is installed.
    platform::screentime::DeviceActivityRuntime runtime(options_.binDir / options_.monitorProgram);
    auto next = runtime.nextBoundary();
    if (next && *next <= Clock::now()) {
      report.notes.push_back("An activity interval boundary is due, but " +
                             options_.monitorProgram + " is not built yet.");
    }
  }

  report.notifications =
      platform::notifications::NotificationSystem::deliverDueNotifications(Clock::now());
  for (const auto& n : report.notifications) {
    notice("Notification: " + n.content.title +
           (n.content.body.empty() ? "" : " (" + n.content.body + ")"));
    publish({"notification",
             {{"identifier", n.identifier},
              {"title", n.content.title},
              {"body", n.content.body},
              {"time", n.fireDate.timeIntervalSince1970()}}});
  }

  deliverBackgroundTasks(report);

  std::int64_t lastSeen = lastReloadSeen();
  auto reloads = platform::widgets::WidgetReloadLog::requests(lastSeen);
  for (const auto& r : reloads) lastSeen = std::max(lastSeen, r.id);
  if (!reloads.empty()) {
    rememberReloadSeen(lastSeen);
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
  j["appearance"] = dark_ ? "dark" : "light";
  j["reduceMotion"] = reduceMotion_.load();
  j["app"] = {{"installed", program(options_.appProgram).has_value()},
              {"running", process_ != nullptr},
              {"foreground", process_ != nullptr && foreground_},
              {"scenePhase", !process_      ? ""
                             : !foreground_ ? "background"
                             : inactive_    ? "inactive"
                                            : "active"},
              {"launches", launches_},
              {"crashes", crashes_},
              {"stopped", process_ ? std::string() : stoppedReason_},
              {"frame", frame_.shown.sequence}};
  j["nfc"] = {{"open", nfc_.open}, {"alertMessage", nfc_.alertMessage}};
  j["prompts"] = prompts_;
  if (purchaseSheet_) j["purchaseSheet"] = *purchaseSheet_;
  j["scanner"] = {{"presented", scanner_.presented}, {"settings", scanner_.settings}};
  j["quickActions"] = shortcutItems_;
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
