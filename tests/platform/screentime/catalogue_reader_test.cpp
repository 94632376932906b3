/*
 * Holds a narrow catalogue reader against the general JSON decoder. The reader either returns a
 * whole catalogue or nullopt, which hands the text to the decoder. One table lists texts it must
 * read, another texts it must decline, and both are also written to the device and loaded, so that
 * the two routes are compared. The rule for any change is that the reader may decline a text, but
 * what it accepts must equal the decoder's result.
 */
#include "platform/screentime/catalogue_reader.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"

namespace platform::screentime {
namespace {

using foundation::DeviceDirectory;

// One text the reader must accept, the catalogue it must give, and a label that is printed on
// failure.
struct ReadCase {
  const char* what;
  std::string text;
  InstalledApps expected;
};

// The category is copied into the first list and moved into the second, so these two statements
// cannot change places.
InstalledApps oneApp(std::string bundle, std::string name, std::string category,
                     std::string categoryName) {
  InstalledApps c;
  c.categories = {{category, std::move(categoryName)}};
  c.apps = {{std::move(bundle), std::move(name), std::move(category)}};
  return c;
}

// Shared by two tests. The cases vary layout, member order, escapes and extra text members. The
// multi-byte case goes up to both edges of the surrogate range and to U+10FFFF, the last values
// that are still valid. Empty lists give an empty catalogue, which is a successful read and not
// nullopt.
std::vector<ReadCase> readCases() {
  return {
      {"as the device writes it",
       "{\n  \"apps\": [\n    {\n      \"bundleIdentifier\": \"com.example.ledger\",\n"
       "      \"category\": \"productivity-finance\",\n      \"name\": \"Ledger\"\n    }\n  ],\n"
       "  \"categories\": [\n    {\n      \"identifier\": \"productivity-finance\",\n"
       "      \"name\": \"Productivity & Finance\"\n    }\n  ]\n}\n",
       oneApp("com.example.ledger", "Ledger", "productivity-finance", "Productivity & Finance")},
      {"compact, categories first",
       R"({"categories":[{"identifier":"games","name":"Games"}],)"
       R"("apps":[{"bundleIdentifier":"org.test.puzzle","name":"Puzzle","category":"games"}]})",
       oneApp("org.test.puzzle", "Puzzle", "games", "Games")},
      {"escapes",
       "{\"categories\":[{\"identifier\":\"a\\/b\",\"name\":\"Tab\\tand \\\"quote\\\"\\\\\"}],"
       "\"apps\":[{\"bundleIdentifier\":\"x\",\"name\":\"Line\\nbreak\\r\\b\\f\",\"category\":"
       "\"a\\/b\"}]}",
       oneApp("x", "Line\nbreak\r\b\f", "a/b", "Tab\tand \"quote\"\\")},
      {"characters of two, three and four bytes",
       "{\"categories\":[{\"identifier\":\"c\",\"name\":\"Caf\xC3\xA9\"}],\"apps\":[{"
       "\"bundleIdentifier\":\"j\",\"name\":\"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAF "
       "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\",\"category\":\"c\"}]}",
       oneApp("j",
              "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAF \xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
              "c", "Caf\xC3\xA9")},
      {"other text members of a record",
       R"({"categories":[{"identifier":"g","icon":"star","name":"G"}],)"
       R"("apps":[{"version":"2","bundleIdentifier":"b","name":"N","category":"g","x":""}]})",
       oneApp("b", "N", "g", "G")},
      {"empty lists", " \t\r\n{ \"categories\" : [ ] , \"apps\" : [] } \n", InstalledApps{}},
  };
}

TEST(CatalogueReader, ReadsThePlainFormIntoTheCatalogue) {
  for (const auto& c : readCases()) {
    // The expected value is wrapped in an optional, so a declined text shows up as a mismatch and
    // nothing is dereferenced.
    EXPECT_EQ(CatalogueReader::read(c.text), std::optional<InstalledApps>(c.expected)) << c.what;
  }
}

// Texts the reader leaves to the general decoder: some it decodes, the others are unreadable.
std::vector<std::pair<const char*, std::string>> declinedCases() {
  // Both pieces are plain and readable, so a case built from them is declined for the part written
  // around them.
  const std::string apps = R"("apps":[{"bundleIdentifier":"b","name":"N","category":"g"}])";
  const std::string category = R"({"identifier":"g","name":"G"})";
  return {
      {"a \\u escape", R"({"categories":[{"identifier":"g","name":"Caf\u00e9"}],)" + apps + "}"},
      {"a number", R"({"categories":[{"identifier":"g","name":7}],)" + apps + "}"},
      {"a null", R"({"categories":[{"identifier":"g","name":null}],)" + apps + "}"},
      {"a number among other members",
       R"({"categories":[{"identifier":"g","name":"G","order":1}],)" + apps + "}"},
      {"a missing member", R"({"categories":[{"identifier":"g"}],)" + apps + "}"},
      {"a member named twice",
       R"({"categories":[{"identifier":"g","name":"G","name":"H"}],)" + apps + "}"},
      {"a list named twice", R"({"categories":[],"categories":[)" + category + "]," + apps + "}"},
      {"another top-level member",
       R"({"version":"1","categories":[)" + category + "]," + apps + "}"},
      {"a missing list", "{" + apps + "}"},
      {"a trailing comma", R"({"categories":[)" + category + "],]," + apps + "}"},
      {"text after the object", R"({"categories":[)" + category + "]," + apps + "} x"},
      {"a byte order mark", "\xEF\xBB\xBF{\"categories\":[" + category + "]," + apps + "}"},
      {"an overlong form",
       "{\"categories\":[{\"identifier\":\"g\",\"name\":\"\xC0\xAF\"}]," + apps + "}"},
      {"a surrogate",
       "{\"categories\":[{\"identifier\":\"g\",\"name\":\"\xED\xA0\x80\"}]," + apps + "}"},
      {"past U+10FFFF",
       "{\"categories\":[{\"identifier\":\"g\",\"name\":\"\xF4\x90\x80\x80\"}]," + apps + "}"},
      {"a cut sequence",
       "{\"categories\":[{\"identifier\":\"g\",\"name\":\"\xE6\x97\"}]," + apps + "}"},
      {"a control character",
       "{\"categories\":[{\"identifier\":\"g\",\"name\":\"a\tb\"}]," + apps + "}"},
      {"an unknown escape", R"({"categories":[{"identifier":"g","name":"\q"}],)" + apps + "}"},
      {"cut short", R"({"categories":[)" + category + "]," + apps},
      {"empty", ""},
      {"a list", "[]"},
  };
}

TEST(CatalogueReader, LeavesEveryOtherTextToTheDecoder) {
  for (const auto& [what, text] : declinedCases()) {
    EXPECT_EQ(CatalogueReader::read(text), std::nullopt) << what;
  }
}

// Whichever way a file is read, the device's catalogue is the one the general decoder gives for
// it, or the defaults when that decoder cannot read it.
TEST(CatalogueReader, TheDevicesCatalogueIsTheDecodersForEveryFile) {
  // Takes the accepted and the declined texts together, and adds the default catalogue as it looks
  // when written with an indent of two.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& c : readCases()) files.emplace_back(c.what, c.text);
  for (const auto& [what, text] : declinedCases()) files.emplace_back(what, text);
  files.emplace_back("the default catalogue",
                     foundation::Json(InstalledApps::defaultCatalogue()).dump(2) + "\n");
  for (const auto& [what, text] : files) {
    // A new directory for each text, so nothing from the case before can be loaded.
    foundation::ScopedDeviceDirectory device;
    foundation::writeFileAtomically(DeviceDirectory::file("apps.json"), text);
    // This catches a reader that accepts too much: for the member named twice, answering "G" would
    // differ from the decoder's "H". Unreadable texts make both sides the default catalogue.
    EXPECT_EQ(InstalledApps::load(), foundation::decodeFromString<InstalledApps>(text).value_or(
                                         InstalledApps::defaultCatalogue()))
        << what;
  }
}

// Compares with fixed values, because the test above would still pass if the decoder's own answers
// changed. The last of two equal names wins, and an extra number is ignored.
TEST(CatalogueReader, TheDecoderKeepsItsAnswersForTheTextsLeftToIt) {
  const std::string apps = R"("apps":[{"bundleIdentifier":"b","name":"N","category":"g"}])";
  // One directory serves all cases: each overwrites apps.json, so load has to see the new text
  // every time.
  foundation::ScopedDeviceDirectory device;
  const struct {
    const char* what;
    std::string text;
    std::string categoryName;
  } cases[] = {
      {"a \\u escape", R"({"categories":[{"identifier":"g","name":"Caf\u00e9"}],)" + apps + "}",
       "Caf\xC3\xA9"},
      {"a member named twice",
       R"({"categories":[{"identifier":"g","name":"G","name":"H"}],)" + apps + "}", "H"},
      {"a number among other members",
       R"({"categories":[{"identifier":"g","name":"G","order":1}],)" + apps + "}", "G"},
  };
  for (const auto& c : cases) {
    foundation::writeFileAtomically(DeviceDirectory::file("apps.json"), c.text);
    auto catalogue = InstalledApps::load();
    ASSERT_EQ(catalogue.categories.size(), 1u) << c.what;
    EXPECT_EQ(catalogue.categories[0].name, c.categoryName) << c.what;
    // Also shows that the text was decoded, since a fallback to the defaults would not give this
    // single app.
    EXPECT_EQ(catalogue.apps, (std::vector<InstalledApp>{{"b", "N", "g"}})) << c.what;
  }
}

}  // namespace
}  // namespace platform::screentime
