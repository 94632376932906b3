// Every system symbol the program's screens name is drawn as a glyph: an unmapped one shows
// as its name in a dashed box.
#include "platform/ui/symbol_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace platform::ui {
namespace {

// The symbol names written in the sources under `folder`: images of a symbol, labels with
// one, and menu options' images.
std::set<std::string> namedSymbols(const std::filesystem::path& folder) {
  static const std::regex named(
      R"re((?:\bSystemImage\(|\bLabel\((?:[^()";]|"[^"]*")*,\s*|systemImage\s*=\s*|iconName\s*=\s*)"([a-z0-9.]+)")re");
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it)
      out.insert((*it)[1].str());
  }
  return out;
}

TEST(SymbolMapTest, EverySymbolTheScreensNameHasAGlyph) {
  const std::filesystem::path root(MURVI_SOURCE_DIR);
  std::set<std::string> names;
  for (const char* folder : {"app", "extensions", "platform/screentime"})
    names.merge(namedSymbols(root / folder));
  ASSERT_TRUE(names.count("square.grid.2x2.fill")) << "the walk finds labels' symbols";
  ASSERT_TRUE(names.count("key"));
  for (const auto& name : names) EXPECT_TRUE(symbolGlyph(name)) << name;
}

}  // namespace
}  // namespace platform::ui
