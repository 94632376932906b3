/*
 * Checks that a document offered by a file exporter ends up in the device's Files folder, or
 * nowhere when the export is cancelled. A small screen opens the exporter at once and passes its
 * outcome to a string owned by the test. The tests send the export message with or without a name,
 * then compare that outcome with what is on disk.
 */
#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/ui/inspector.h"
#include "platform/ui/runtime.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using FileExporterTest = UiFixture;

struct ExportScreen {
  std::string* result;
  View body(Context& ctx) const {
    auto shown = ctx.state<bool>("shown", true);
    // The pointer is copied for the handler, which then does not depend on the view object. The
    // string it points to must outlive the runtime.
    auto* out = result;
    return Text("Data").fileExporter(shown, "a,b\n1,2", "public.comma-separated-values-text",
                                     "sessions_1", [out](const std::string& r) { *out = r; });
  }
};

TEST_F(FileExporterTest, SavesTheDocumentUnderTheChosenNameInTheDevicesFiles) {
  struct Case {
    std::string chosen;
    std::string savedAs;
  };
  // The extension is added unless the name already has it. Slashes become underscores and a name
  // starting with a dot gets one in front, so "../../escape" turns into "_.._.._escape.csv". An
  // empty name becomes "_" plus the extension.
  const Case cases[] = {
      {"sessions_1", "sessions_1.csv"},
      {"report.csv", "report.csv"},
      // A name is never a way out of the folder.
      {"../../escape", "_.._.._escape.csv"},
      {"", "_.csv"},
  };
  for (const auto& c : cases) {
    std::string result;
    Runtime runtime(embed(ExportScreen{&result}));
    Inspector ui(runtime);
    ui.findKind("FileExporterContent").send("export", c.chosen);
    const auto expected = foundation::DeviceDirectory::file("Files") / c.savedAs;
    EXPECT_EQ(result, expected.string()) << c.chosen;
    EXPECT_EQ(foundation::readFile(expected), "a,b\n1,2") << c.chosen;
    EXPECT_TRUE(ui.presentations().empty());
  }
}

TEST_F(FileExporterTest, ACancelledExportSavesNothing) {
  std::string result;
  Runtime runtime(embed(ExportScreen{&result}));
  Inspector ui(runtime);
  // No value at all means cancelled, which is different from the empty name above: that one still
  // saves a file.
  ui.findKind("FileExporterContent").send("export");
  EXPECT_EQ(result, "error:cancelled");
  EXPECT_FALSE(std::filesystem::exists(foundation::DeviceDirectory::file("Files")));
}

}  // namespace
}  // namespace platform::ui
