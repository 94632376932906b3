/*
 * Turns pushed events into server-sent event text for one stream. Both push methods go through
 * enqueue, and take drains the whole queue, encoding each event with dataOf. The last frame sent
 * stays behind as the base of the next patch, so encoding must follow sending order.
 */
#include "device/event_queue.h"

#include <algorithm>

#include "device/frame_patch.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {

using platform::foundation::Json;

void EventQueue::push(const std::string& name, std::string data) {
  enqueue(Event{name, std::move(data)});
}

void EventQueue::pushFrame(std::uint64_t sequence, std::string html) {
  enqueue(Event{"frame", std::move(html), sequence});
}

void EventQueue::enqueue(Event event) {
  {
    std::lock_guard lock(mutex_);
    if (event.name == "frame") {
      // newestSequence_ starts at 0, so usable frame numbers start at 1, and dataOf can read a
      // sentSequence_ of 0 as nothing sent yet.
      if (event.sequence <= newestSequence_) return;
      newestSequence_ = event.sequence;
      auto queued = std::find_if(events_.begin(), events_.end(),
                                 [](const Event& e) { return e.name == "frame"; });
      if (queued != events_.end()) {
        *queued = std::move(event);
      } else {
        events_.push_back(std::move(event));
      }
    } else {
      events_.push_back(std::move(event));
    }
    // The screen is never among what is dropped: the page would keep showing an old one.
    while (events_.size() > kLimit) {
      // At most one frame is queued, so past the limit there is always another event to find, and
      // erase never gets end().
      auto oldest = std::find_if(events_.begin(), events_.end(),
                                 [](const Event& e) { return e.name != "frame"; });
      events_.erase(oldest);
    }
  }
  ready_.notify_all();
}

std::string EventQueue::take(std::chrono::milliseconds timeout, const std::atomic<bool>& stopping) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [&] { return !events_.empty() || stopping.load(); });
  std::string out;
  while (!events_.empty()) {
    out += "event: " + events_.front().name + "\ndata: " + dataOf(events_.front()) + "\n\n";
    events_.pop_front();
  }
  return out;
}

std::string EventQueue::dataOf(Event& e) {
  if (e.name != "frame") return std::move(e.data);
  Json out = {{"sequence", e.sequence}};
  Json patch = sentSequence_ > 0 ? framePatch(sentHtml_, e.data) : Json();
  if (patch.is_null()) {
    out["html"] = e.data;
  } else {
    out["base"] = sentSequence_;
    out["patch"] = std::move(patch);
  }
  sentHtml_ = std::move(e.data);
  sentSequence_ = e.sequence;
  // Invalid UTF-8 is replaced instead of throwing, and line breaks in the HTML come out escaped,
  // which keeps the data on one line.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace murvi::device
