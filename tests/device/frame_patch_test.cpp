// Screen patches: what the host sends the page instead of the whole screen.

#include "device/frame_patch.h"

#include <gtest/gtest.h>

#include "platform/foundation/json_coding.h"

namespace murvi::device {
namespace {

using platform::foundation::Json;

// With the default changedRow of -1 no index matches, so each row shows its own number; list(50,
// 17, "Deep Work") therefore differs from list(50) in the text of row 17 alone.
std::string list(int rows, int changedRow = -1, const std::string& changedText = "") {
  std::string html = "<div class=\"screen\"><h1>Profiles</h1><ul>";
  for (int i = 0; i < rows; ++i) {
    html += "<li data-node=\"row-" + std::to_string(i) + "\"><span>Profile " +
            (i == changedRow ? changedText : std::to_string(i)) +
            "</span><input type=\"checkbox\" checked></li>";
  }
  return html + "</ul></div>";
}

TEST(FramePatchTest, TokensJoinBackToTheHtml) {
  for (const std::string& html :
       std::vector<std::string>{"", "plain text", "<a>x</a>", "x<b>y<i></i>z</b>", list(3)}) {
    std::string joined;
    for (auto t : htmlTokens(html)) {
      // A token may begin with text only at the very start of the html. Later text has to travel
      // with the tag before it, so "x<b>y" may split into "x" and "<b>y" but not into "x", "<b>",
      // "y".
      EXPECT_TRUE(joined.empty() || t.front() == '<') << html;
      joined += t;
    }
    EXPECT_EQ(joined, html);
  }
}

TEST(FramePatchTest, APatchTurnsOneScreenIntoTheNext) {
  struct Case {
    std::string name, from, to;
  };
  const std::vector<Case> cases = {
      {"nothing changed", list(50), list(50)},
      {"one row's text", list(50), list(50, 17, "Deep Work")},
      {"a row added at the end", list(50), list(51)},
      {"a row removed", list(50), list(49)},
      {"the first and last rows", list(50, 0, "A"), list(50, 49, "B")},
      {"text before the first tag", "Starting" + list(5), "Ready" + list(5)},
      {"a screen that grows at its end", "<a>x</a>", "<a>x</a><b>y</b>"},
      {"a screen that shrinks to its start", "<a>x</a><b>y</b>", "<a>x</a>"},
      {"a repeated tag added", "<i></i><i></i>", "<i></i><i></i><i></i>"},
      {"a change inside one tag", "<p id=\"a1\">x</p>" + list(5), "<p id=\"a12\">x</p>" + list(5)},
      {"to nothing", "<a>x</a>", ""},
  };
  for (const auto& c : cases) {
    Json patch = framePatch(c.from, c.to);
    // Null means that no patch is worth sending, so there would be nothing to apply; the assertion
    // stops here before the next line uses it.
    ASSERT_FALSE(patch.is_null()) << c.name;
    EXPECT_EQ(applyFramePatch(c.from, patch), c.to) << c.name;
  }
  // Equal screens give an empty array, which must stay distinct from null: one changes nothing,
  // the other asks for the whole screen.
  EXPECT_EQ(framePatch(list(50), list(50)), Json::array());
}

TEST(FramePatchTest, AOneRowChangeCostsLessThanAtwentiethOfTheScreen) {
  std::string from = list(50), to = list(50, 17, "Deep Work");
  std::string patch = framePatch(from, to).dump();
  // Multiplying the patch avoids the rounding of an integer division: a 200-byte patch needs a
  // screen of more than 4000 bytes.
  EXPECT_LT(patch.size() * 20, to.size()) << patch;
}

TEST(FramePatchTest, AnotherScreenAltogetherGoesWhole) {
  std::string settings = "<div class=\"screen\"><form>";
  for (int i = 0; i < 40; ++i) settings += "<label>Setting</label><select></select>";
  settings += "</form></div>";
  EXPECT_TRUE(framePatch(list(40), settings).is_null());
}

TEST(FramePatchTest, APatchThatDoesNotFitIsRefused) {
  // Both numbers of this edit, 5 and 3, exceed the two tokens of "<a></a>", so applying it must
  // throw instead of reading past the end.
  Json patch = Json::array({Json::array({5, 3, Json::array()})});
  EXPECT_THROW(applyFramePatch("<a></a>", patch), std::out_of_range);
}

}  // namespace
}  // namespace murvi::device
