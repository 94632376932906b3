/*
 * Draws one tree of small texts and checks that the style scan returns just the badly named
 * identifiers, in drawing order, including one that sits inside a background.
 */
#include "tests/support/identifier_style.h"

#include <gtest/gtest.h>

#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"

namespace murvi {
namespace {

using namespace platform::ui;

TEST(IdentifierStyle, OnlyNamesThatAreNotLowerCamelCaseAreReportedWhereverTheyAreDrawn) {
  Runtime runtime(VStack({
      Text("a").identifier("profileRow.E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
      Text("b").identifier("domainRow.news.my-site.example"),
      Text("c").identifier("startWheel.hour"),
      Text("d").identifier("profile-row"),
      Text("e").identifier("ProfileRow"),
      Text("f").identifier("new_profile.x"),
      Text("g").background(Text("h").identifier("sheet-close")),
      Text("i"),
  }));
  // The first three identifiers pass although their later dotted parts hold capitals, digits or
  // hyphens; the text without an identifier adds nothing.
  EXPECT_EQ(
      test::identifiersOutOfStyle(runtime.tree()),
      (std::vector<std::string>{"profile-row", "ProfileRow", "new_profile.x", "sheet-close"}));
}

}  // namespace
}  // namespace murvi
