#pragma once
// A JSON-lines connection of the host protocol over two file descriptors. The main program
// uses it on its standard input and output; the device host uses the same class on the
// child's pipes. Lines are read on a thread of their own and handed on whole; a line that is
// not a message is logged to standard error and dropped, never fatal.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/app/frame_text.h"
#include "platform/app/host_message.h"

namespace platform::app {

class HostConnection {
 public:
  using Handler = std::function<void(HostMessage)>;
  using CloseHandler = std::function<void()>;
  // How a received message reaches its handler. The default posts it to the main run loop, as
  // the app wants; the host calls its handler on the reader thread.
  using Dispatch = std::function<void(std::function<void()>)>;

  // A line longer than this is dropped (a runaway writer must not exhaust memory).
  static constexpr std::size_t kMaxLineBytes = 16 * 1024 * 1024;

  // Reads `inputFd`, writes `outputFd`. The descriptors stay owned by the caller.
  explicit HostConnection(int inputFd = 0, int outputFd = 1);
  ~HostConnection();
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;

  // For a program that speaks the protocol on its standard output: from now on, what it prints
  // for whoever watches it (std::cout and the console lines) goes to standard error, never in
  // between two messages.
  static void keepStandardOutputForMessages();

  static Dispatch postToMainRunLoop();
  static Dispatch callDirectly();

  // Starts reading. `onClose` runs once when the other side closes its end (or stop()).
  void start(Handler onMessage, CloseHandler onClose = {}, Dispatch dispatch = postToMainRunLoop());
  // Stops reading and joins the reader thread; later lines are not read.
  void stop();

  // Writes one line. False when the other side is gone (the message is then lost, as a
  // message to a process that ended is). Safe from any thread.
  bool send(const HostMessage& message);
  template <class M>
  bool send(const M& message) {
    return send(HostMessage::from(message));
  }

  // From now on, messages are written by a thread of their own: send() and sendFrame() queue
  // and return at once, so a peer that reads slowly never holds up the sender's run loop. The
  // output descriptor is made non-blocking. Messages keep their order. Called before start().
  void writeInBackground();
  // Sends a frame: a frame still waiting when a newer one comes is not sent on its own; the
  // newer one takes its turn after what was queued meanwhile, carrying the waiting one's nodes
  // where it holds only what changed (followedBy). Without writeInBackground() it is written at
  // once, as send() does.
  bool sendFrame(FrameText frame);

  // A name for log lines ("app", "host").
  void setLabel(std::string label) { label_ = std::move(label); }

 private:
  void readLoop(Handler onMessage, CloseHandler onClose, Dispatch dispatch);
  struct Outgoing;
  bool enqueue(Outgoing outgoing);
  // Writes one line (with its newline) at once, on the caller's thread.
  bool writeNow(const std::string& line);
  void writeLoop();
  bool writeLine(const std::string& line, bool stopping);
  void stopWriter();

  int inputFd_;
  int outputFd_;
  int stopPipe_[2] = {-1, -1};
  std::thread reader_;
  std::mutex writeMutex_;
  // The background writer: what waits to be written (a message, or a frame), and a pipe that
  // wakes it from waiting for the peer when the connection goes away.
  struct Outgoing {
    HostMessage message;
    std::optional<FrameText> frame;
  };
  std::thread writer_;
  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<Outgoing> queue_;
  bool writerStopping_ = false;
  std::atomic<bool> peerGone_{false};
  int writerWake_[2] = {-1, -1};
  std::string label_ = "host connection";
};

}  // namespace platform::app
