#pragma once
// The phone's system for one device directory: runs the main program as a child process
// (launched on demand, relaunched after a crash), keeps its last frame, delivers what falls
// due on the device clock (activity interval boundaries through platform::screentime's
// runtime, notifications, background tasks, widget reload requests), follows the system
// sheets the app opens (the NFC reader, the camera scanner) and its home-screen quick actions,
// and tells listeners (the web page) what changed.
// The command line, the web page and the test driver all go through it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/app_process.h"
#include "platform/app/frame_table.h"
#include "platform/app/host_message.h"
#include "platform/app/shortcut_item.h"
#include "platform/foundation/data.h"
#include "platform/foundation/date.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/device_activity_runtime.h"
#include "platform/store/product.h"
#include "platform/ui/html_render_cache.h"
#include "platform/widget_reload/widget_reload_log.h"

namespace murvi::device {

// Turns a frame's view tree into the HTML of the phone's screen.
using FrameRenderer = std::function<std::string(const platform::foundation::Json& tree)>;

struct DeviceHostOptions {
  std::filesystem::path binDir;  // where the device's programs are installed
  std::string appProgram = "murvi";
  std::string monitorProgram = "MurviDeviceMonitor";
  bool relaunchAfterCrash = true;
  // Crashes this close together count as in a row: five of them stop the program until the
  // user opens it.
  std::chrono::steady_clock::duration crashWindow = std::chrono::seconds(30);
  // Above 0 the host delivers what is due by itself at this interval (the phone page); tests
  // leave it at 0 and call tick().
  double tickIntervalSeconds = 0;
  FrameRenderer renderer;  // default: platform::ui's HTML renderer
  // Whether a person is there to answer the system's permission prompts (the page). Without
  // one the device's preset answers decide at once.
  bool asksUser = false;
  // Where the main program's console lines (its standard error) go; empty: the host's own.
  std::filesystem::path consoleFile;
  // The links the installed app declares as its own (its URL scheme and the web host it is
  // associated with): the phone hands these to the app wherever it comes upon them.
  std::string appURLScheme = "murvi";
  std::string appLinkHost = "murvi.example";
};

struct FrameSnapshot {
  std::uint64_t sequence = 0;  // 0: no frame yet
  platform::foundation::Json tree;
  std::string html;
};

struct HostEvent {
  std::string name;  // "frame", "state", "notice"
  platform::foundation::Json data;
};

struct TickReport {
  std::vector<platform::screentime::DeviceActivityRuntime::Delivery> activities;
  std::vector<platform::notifications::StoredNotification> notifications;  // delivered now
  std::vector<std::string> backgroundTasks;  // the identifiers the app was launched with
  std::vector<platform::widgets::ReloadRequest> reloads;
  std::vector<std::string> notes;  // what could not be delivered and why
};

// The app's NFC reader sheet, as its "nfcSession" requests describe it.
struct NfcReaderState {
  bool open = false;
  std::string alertMessage;
};

// The app's camera scanner, as its "presentScanner" requests describe it.
struct ScannerState {
  bool presented = false;
  platform::foundation::Json settings;  // as presented: codeTypes, scanMode, ...
};

// What a panel's action came to, for people.
struct PanelReply {
  PanelReply() = default;
  PanelReply(bool ok, std::string message, std::string link = {})
      : ok(ok), message(std::move(message)), link(std::move(link)) {}
  bool ok = false;
  std::string message;
  std::string link;  // the link the app was handed, when the action opened one in it
};

class DeviceHost {
 public:
  // Runs on the device directory in use (DeviceDirectory::current()).
  explicit DeviceHost(DeviceHostOptions options);
  ~DeviceHost();
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  // An installed program of the device, when it is built.
  std::optional<std::filesystem::path> program(const std::string& name) const;
  bool appInstalled() const { return program(options_.appProgram).has_value(); }
  const DeviceHostOptions& options() const { return options_; }

  // ---- the main program ----
  // Starts it when it does not run (then sends launch and the active scene phase). False when
  // it is not installed or cannot be started.
  bool launchApp();
  // Ends it as the user would, without counting a crash.
  void quitApp();
  // The user went to another app: this one keeps running in the background until it is opened
  // again (from the home screen, a notification, or a tap on its screen).
  void moveAppToBackground();
  bool appRunning() const;
  std::optional<int> appPid() const;
  // Sends a message, launching the app first when needed.
  bool deliver(const platform::app::HostMessage& message);
  template <class M>
  bool deliver(const M& message) {
    return deliver(platform::app::HostMessage::from(message));
  }
  int launchCount() const;
  int crashCount() const;
  // Why the host no longer starts the app by itself: it kept crashing (and, when it is so, the
  // device's disk is full). None while it may be started. The user opening it starts it again.
  std::optional<std::string> stoppedReason() const;

  FrameSnapshot frame() const;

  // One run of the app: its process from launch to end. A wait that watches a run ends early,
  // with nothing and `ended` set, once that run has ended (it crashed, was killed or quit)
  // before what was waited for came: what was asked of it can no longer be answered. Whether
  // it ended first is read from the order of its output (its answers, then the end of its
  // output), so a run that answers and then ends always gives its answer.
  struct AppRun {
    std::uint64_t generation = 0;
    bool ended = false;
  };
  // Launches the app when it does not run, as launchApp() does; the run it is then in.
  std::optional<AppRun> launchRun();

  // Waits (real time) for a frame that satisfies `accept`; the current one counts. Without a
  // run to watch it waits on across a relaunch.
  std::optional<FrameSnapshot> waitForFrame(const std::function<bool(const FrameSnapshot&)>& accept,
                                            double timeoutSeconds, AppRun* watch = nullptr);
  // Waits for a message of `type` from the app (other than frames) that `accept` takes, and
  // removes it from the inbox.
  std::optional<platform::app::HostMessage> waitForMessage(
      const std::string& type, const std::function<bool(const platform::app::HostMessage&)>& accept,
      double timeoutSeconds, AppRun* watch = nullptr);

  // What the app answered a request.
  struct Answer {
    std::optional<platform::app::HostMessage> message;
    bool started = false;  // false: not installed, or it could not be started
    std::string refusal;   // why it was not started, when the host held it back
    bool ended = false;    // the run it was sent to ended before it answered
  };
  // Sends `request` to the app (launched first when needed) and waits for its answer of `type`
  // that `accept` takes, from the very run the request went to.
  Answer ask(const platform::app::HostMessage& request, const std::string& type,
             const std::function<bool(const platform::app::HostMessage&)>& accept,
             double timeoutSeconds);

  // ---- the phone's panels ----
  // Holds a virtual tag (TagShelf) to the phone. It reaches the app's reader session when one
  // is open; without one the phone reads it itself and opens the app's link it carries.
  PanelReply holdNfcTag(const std::string& identifierHex);
  // What the camera sees: a typed code, or the first code in an image file. The app's scanner
  // gets what it accepts while it is presented; without it the camera reads QR codes itself
  // and opens the app's link one carries.
  PanelReply scanCode(const std::string& text);
  PanelReply scanImage(const platform::foundation::Data& imageFile);
  // Whether `url` is one of the app's own links (appURLScheme, or https on appLinkHost), which
  // the phone opens in the app rather than in its browser.
  bool isAppLink(const std::string& url) const;
  // The home screen's quick action at `index` of shortcutItems(): the app (launched when it
  // does not run) gets the item's type and user info.
  PanelReply performQuickAction(std::size_t index);
  // A tap on a delivered notification's banner: the app comes to the foreground (launched when
  // it does not run) and hears which notification opened it.
  PanelReply openNotification(const std::string& identifier);
  // Opens a link in the app (launched when it does not run) and says whether its screen
  // changed in answer.
  PanelReply openURL(const std::string& url);
  // The user's answer to the system prompt of `kind` that the app is waiting on: a permission
  // ("screenTime", "notifications"), the purchase sheet ("purchase": allow buys) or the rating
  // sheet ("review": allow rates it `stars`, one to five; the app never hears of it).
  PanelReply answerPrompt(const std::string& kind, bool allow, int stars = 0);
  // The Settings app: changes a permission decided before.
  PanelReply setPermission(const std::string& kind, bool allow);
  // The Settings app: the phone's light or dark appearance. The screen is drawn in it at once
  // and the running app hears of it.
  PanelReply setDarkAppearance(bool dark);
  bool darkAppearance() const { return dark_; }
  // The Settings app: Reduce Motion. Kept for the next launches; the running app hears of it
  // and its screens draw what they say under it.
  PanelReply setReduceMotion(bool on);
  bool reduceMotion() const { return reduceMotion_; }
  // The app switcher: "inactive" while it shows the running app's card, "active" when the card
  // is tapped (the app comes back, opened if it ran in the background), "background" when the
  // user goes home from it. The page redacts privacy-sensitive content while not active.
  PanelReply setScenePhase(const std::string& phase);
  std::vector<std::string> pendingPrompts() const;
  std::vector<platform::app::ShortcutItem> shortcutItems() const;
  NfcReaderState nfcReader() const;
  ScannerState scanner() const;

  // ---- the system ----
  // Delivers everything due at the device clock's now and tells the app the time moved.
  TickReport tick();
  // Moves the device clock and delivers what fell due.
  TickReport advanceClock(double seconds);

  // What the page shows beside the screen: clock, app state, recent notices.
  platform::foundation::Json state() const;
  void notice(const std::string& text);

  using Listener = std::function<void(const HostEvent&)>;
  std::uint64_t subscribe(Listener listener);
  void unsubscribe(std::uint64_t id);

 private:
  // A launch for the user brings the app to the foreground; one for a background task leaves
  // it in the background.
  bool launchLocked(std::unique_lock<std::mutex>& lock, bool foreground = true);
  // Whether the app crashed too often lately to be started again without the user.
  bool givenUpLocked();
  bool send(const platform::app::HostMessage& message, bool foreground);
  void forgetSheetsLocked();
  // Opens one of the app's links the phone came upon; `source` names where, for people.
  PanelReply openAppLink(const std::string& url, const std::string& source);
  // The running app's process and run, launching it first when asked.
  std::pair<std::shared_ptr<AppProcess>, std::optional<AppRun>> currentRun(bool launch);
  // A frame as the host keeps it. The tree of a frame of nodes is written out only when someone
  // reads it (the waits, the driver): drawing a frame needs only its nodes, and writing the
  // whole tree for each frame cost more than drawing what changed.
  struct KeptFrame {
    FrameSnapshot shown;
    std::shared_ptr<const platform::ui::Node> nodes;  // the tree still to write, when set
  };
  // The frame with its tree written out.
  static const FrameSnapshot& readLocked(KeptFrame& frame);
  // Keeps frame_ as the last frame of the run `generation`.
  void rememberRunFrameLocked(std::uint64_t generation);
  // Whether `watch`'s run has ended (never, for none).
  bool endedLocked(const AppRun* watch) const {
    return watch && (generation_ != watch->generation || closedPending_);
  }
  void deliverBackgroundTasks(TickReport& report);
  void onMessage(std::uint64_t generation, platform::app::HostMessage message);
  void onClosed(std::uint64_t generation);
  void handleService(const platform::app::HostMessage& message);
  // The steps of handleService, one per service the app asks the phone for.
  void openOrCloseNfcField(const platform::foundation::Json& args);
  void presentOrDismissScanner(const platform::foundation::Json& args);
  void keepShortcutItems(const platform::foundation::Json& args);
  void askToPurchase(const std::string& kind);
  void askForReview();
  void askForAuthorization(const std::optional<std::string>& kind);
  void copyToClipboard(const platform::foundation::Json& args);
  void supervise();
  void publish(const HostEvent& event);
  void publishState();

  DeviceHostOptions options_;
  std::filesystem::path device_;

  std::atomic<bool> dark_{false};
  std::atomic<bool> reduceMotion_{false};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<AppProcess> process_;
  std::uint64_t generation_ = 0;
  bool quitting_ = false;
  bool closedPending_ = false;
  int launches_ = 0;
  int crashes_ = 0;
  std::deque<std::chrono::steady_clock::time_point> recentCrashes_;
  std::string stoppedReason_;  // set when the crashes stopped the relaunches
  bool foreground_ = false;
  bool inactive_ = false;  // in the foreground, under the app switcher
  mutable KeptFrame frame_;
  // The app's window as its frames of nodes built it; used by the thread reading its output.
  std::mutex tableMutex_;
  platform::app::FrameTable table_;
  bool drawsKeptNodes_ = false;  // the default renderer draws the kept nodes without decoding
  platform::ui::HtmlRenderCache htmlCache_;       // what it drew of them, under tableMutex_
  std::map<std::uint64_t, KeptFrame> runFrames_;  // the last frame of each recent run
  NfcReaderState nfc_;
  int nfcSessions_ = 0;  // begun and not yet ended
  ScannerState scanner_;
  std::vector<platform::app::ShortcutItem> shortcutItems_;
  std::vector<std::string> prompts_;  // the system prompts showing, oldest first
  std::optional<platform::store::Product> purchaseSheet_;  // the product of the purchase sheet
  std::deque<platform::app::HostMessage> inbox_;
  std::deque<std::pair<platform::foundation::Date, std::string>> notices_;
  bool stopping_ = false;

  std::mutex tickMutex_;
  struct LaunchedTask {
    std::optional<platform::foundation::Date> earliestBeginDate;
    platform::foundation::Date launchedAt;
  };
  std::map<std::string, LaunchedTask> launchedTasks_;  // by identifier, while still pending

  std::mutex listenersMutex_;
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t nextListener_ = 1;

  std::thread supervisor_;
};

}  // namespace murvi::device
