// A page's event stream: what reaches the page, in which form, and what never gets lost.

#include "device/event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "device/frame_patch.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {
namespace {

using platform::foundation::Json;

struct Sent {
  std::string name;
  Json data;  // frames: parsed; other events: the text as a string
};

// What one write of the stream sends, as the page reads it.
std::vector<Sent> drain(EventQueue& queue) {
  std::atomic<bool> stopping{false};
  std::string text = queue.take(std::chrono::milliseconds(0), stopping);
  std::vector<Sent> out;
  for (std::size_t at = 0; at < text.size();) {
    auto end = text.find("\n\n", at);
    std::string block = text.substr(at, end - at);
    at = end + 2;
    auto name = block.substr(7, block.find('\n') - 7);
    auto data = block.substr(block.find("\ndata: ") + 7);
    out.push_back({name, name == "frame" ? Json::parse(data) : Json(data)});
  }
  return out;
}

// A screen of rows, one of them showing `text`: a change of that row pays a patch.
std::string screen(const std::string& text) {
  std::string html = "<ul>";
  for (int i = 0; i < 20; ++i) html += "<li>Row " + std::to_string(i) + "</li>";
  return html + "<li>" + text + "</li></ul>";
}

TEST(EventQueueTest, AFrameNoNewerThanOneQueuedOrSentNeverReplacesIt) {
  EventQueue queue;
  // Published out of order by two threads: the older screen arrives last.
  queue.pushFrame(5, screen("five"));
  queue.pushFrame(4, screen("four"));
  auto first = drain(queue);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].data["sequence"], 5);
  EXPECT_EQ(first[0].data["html"], screen("five"));

  // The stream started from the host's current frame, which its listener had already passed on.
  queue.pushFrame(5, screen("five"));
  queue.pushFrame(3, screen("three"));
  EXPECT_TRUE(drain(queue).empty());

  // The next newer one goes out as a patch of the screen the page holds.
  queue.pushFrame(6, screen("six"));
  auto next = drain(queue);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].data["base"], 5);
  EXPECT_EQ(applyFramePatch(screen("five"), next[0].data["patch"]), screen("six"));
}

TEST(EventQueueTest, UnsentFramesCollapseIntoTheLatestAndAreNeverTrimmedAway) {
  EventQueue queue;
  queue.pushFrame(1, "<p>one</p>");
  for (std::size_t i = 0; i < EventQueue::kLimit + 50; ++i)
    queue.push("notice", "note " + std::to_string(i));
  queue.pushFrame(2, "<p>two</p>");
  auto sent = drain(queue);
  ASSERT_EQ(sent.size(), EventQueue::kLimit);
  std::vector<std::uint64_t> frames;
  for (const auto& e : sent)
    if (e.name == "frame") frames.push_back(e.data["sequence"].get<std::uint64_t>());
  EXPECT_EQ(frames, std::vector<std::uint64_t>{2});
  EXPECT_EQ(sent.back().data, "note " + std::to_string(EventQueue::kLimit + 49));
}

}  // namespace
}  // namespace murvi::device
