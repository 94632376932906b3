/*
 * Checks the JSON form of a view tree in both directions. A tree from a live runtime is written by
 * frameTree, read back by nodeFromFrameTree, and must give the same JSON and HTML again. Malformed
 * or too deeply nested JSON must throw DecodingError instead of yielding a node.
 */
#include "platform/app/frame_tree.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/containers.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/runtime.h"

namespace platform::app {
namespace {

using foundation::Json;

ui::View screen() {
  return ui::VStack({
      ui::Text("Focus").font(ui::Font::headline()).padding(8),
      ui::Button("Start", [] {}).identifier("start").disabled(true),
      ui::Text("Behind").background(ui::Text("badge")),
  });
}

TEST(FrameTreeTest, ATreeReadBackFromItsFrameFormDrawsTheSameHtml) {
  foundation::ScopedDeviceDirectory device;
  ui::Runtime runtime(screen());
  const ui::Node& tree = runtime.tree();

  // Dumping and reparsing ensures that only what JSON text can carry reaches the reader.
  Json wire = Json::parse(frameTree(tree).dump());
  ui::Node back = nodeFromFrameTree(wire);

  EXPECT_EQ(frameTree(back), wire);
  ui::HtmlRenderer renderer;
  EXPECT_EQ(renderer.render(back), renderer.render(tree));
  const ui::Node* start = nullptr;
  // A std::function, because the lambda calls itself by name; the pointer it stores points into
  // `back`.
  std::function<void(const ui::Node&)> find = [&](const ui::Node& n) {
    if (n.identifier == "start") start = &n;
    for (const auto& c : n.children) find(c);
  };
  find(back);
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->hasAction("tap"));
  EXPECT_TRUE(start->disabled);
  foundation::RunLoop::main().reset();
}

TEST(FrameTreeTest, TreesNotInTheFrameFormAreRefused) {
  // In order: not an object, no id, children not an array, a child without kind, a modifier
  // without name, args as an array, actions as a string.
  const char* cases[] = {
      R"("text")",
      R"({"kind":"Text"})",
      R"({"id":"a","kind":"VStack","children":{"id":"b"}})",
      R"({"id":"a","kind":"VStack","children":[{"id":"b"}]})",
      R"({"id":"a","kind":"Text","modifiers":[{"args":{}}]})",
      R"({"id":"a","kind":"Text","modifiers":[{"name":"padding","args":[1]}]})",
      R"({"id":"a","kind":"Text","actions":"tap"})",
  };
  for (const char* text : cases) {
    EXPECT_THROW(nodeFromFrameTree(Json::parse(text)), foundation::DecodingError) << text;
  }
  Json deep = {{"id", "leaf"}, {"kind", "Text"}};
  // Each pass wraps the last tree, giving 2000 well-formed levels above the leaf, so only depth
  // can cause the refusal.
  for (int i = 0; i < 2000; ++i)
    deep = {{"id", "n"}, {"kind", "VStack"}, {"children", Json::array({deep})}};
  EXPECT_THROW(nodeFromFrameTree(deep), foundation::DecodingError);
}

}  // namespace
}  // namespace platform::app
