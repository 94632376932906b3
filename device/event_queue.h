#pragma once
// One page's event stream, as the web server sends it: the host's frames and the page's other
// events, queued until the stream next writes. Frames replace an unsent frame, so a slow page
// catches up with the latest screen instead of every one in between; each goes out as a patch
// of the screen this stream sent last, or whole when there is none or the patch would not be
// smaller. Not for more than one stream: each page gets its own.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace murvi::device {

class EventQueue {
 public:
  struct Event {
    std::string name;
    std::string data;  // a frame's HTML for frames
    std::uint64_t sequence = 0;
  };
  // Events beyond this many wait unsent; the oldest of them, frames aside, are dropped.
  static constexpr std::size_t kLimit = 200;

  void push(const std::string& name, std::string data);
  // A frame no newer than one this stream already holds or has sent is dropped: frames are
  // published by more than one thread (the app's output, an appearance change), and a stream
  // also starts from the host's current frame, so an older screen may arrive after a newer one.
  void pushFrame(std::uint64_t sequence, std::string html);

  // Waits up to `timeout` for events, or until `stopping`; the events as the page reads them
  // (server-sent event lines), empty when none came.
  std::string take(std::chrono::milliseconds timeout, const std::atomic<bool>& stopping);

 private:
  void enqueue(Event event);
  // The event's data as the page reads it; called with the mutex held.
  std::string dataOf(Event& e);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
  std::string sentHtml_;
  std::uint64_t sentSequence_ = 0;
  std::uint64_t newestSequence_ = 0;  // of the frames queued or sent
};

}  // namespace murvi::device
