// A store query declared by a screen: fetched once, and again only after a save, a change by
// another process, or a change of its inputs.
#include "platform/ui/query.h"

#include <gtest/gtest.h>

#include "platform/foundation/sqlite_database.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/data/test_models.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using testmodels::Folder;

struct FolderList {
  platform::data::ModelContext* context = nullptr;
  std::shared_ptr<int> rowsRead;  // rows the predicate looked at: one fetch reads them all
  View body(Context& ctx) const {
    auto search = ctx.state<std::string>("search", "");
    auto redraws = ctx.state<int>("redraws", 0);
    auto counted = rowsRead;
    const std::string text = search.get();
    platform::data::FetchDescriptor<Folder> descriptor;
    descriptor.predicate = platform::data::Predicate::custom([counted, text](const auto& m) {
      ++*counted;
      return static_cast<const Folder&>(m).name().find(text) != std::string::npos;
    });
    descriptor.sortBy = {{Folder::kOrder}};
    auto folders = query<Folder>(ctx, *context, descriptor, Json(text));
    std::vector<View> rows;
    for (const auto& f : folders) rows.push_back(Text(f->name()));
    return VStack({
        VStack(rows).identifier("rows"),
        Button("Redraw", [redraws] { redraws.set(redraws.get() + 1); }).identifier("redraw"),
        TextField("Search", search).identifier("search"),
    });
  }
};

struct QueryTest : UiFixture {
  std::unique_ptr<platform::data::ModelContainer> container =
      std::make_unique<platform::data::ModelContainer>(testmodels::testSchema());
  std::shared_ptr<int> rowsRead = std::make_shared<int>(0);
  void add(const std::string& name, std::int64_t order) {
    container->mainContext().insert(Folder::make(name, order));
    container->mainContext().save();
  }
};

TEST_F(QueryTest, TheQueryFetchesAgainAfterASaveAndNotOnOtherRedraws) {
  add("Work", 1);
  add("Home", 0);
  Runtime runtime(embed(FolderList{&container->mainContext(), rowsRead}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Home Work");
  EXPECT_EQ(*rowsRead, 2);

  const std::size_t evaluations = runtime.evaluationCount();
  ui.findIdentifier("redraw").tap();
  ui.settle();
  EXPECT_GT(runtime.evaluationCount(), evaluations);
  EXPECT_EQ(*rowsRead, 2);  // redrawn from the rows it had

  // A save elsewhere in the program (not an input of this screen) redraws it.
  add("Gym", 2);
  ui.settle();
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Home Work Gym");
  EXPECT_EQ(*rowsRead, 2 + 3);

  // An unsaved insert is not in the store yet.
  container->mainContext().insert(Folder::make("Draft", 3));
  ui.findIdentifier("redraw").tap();
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Home Work Gym");
}

TEST_F(QueryTest, AChangeByAnotherProcessAndANewSearchTextFetchAgain) {
  add("Work", 1);
  Runtime runtime(embed(FolderList{&container->mainContext(), rowsRead}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Work");

  {
    // Another process: its own connection to the store file.
    platform::foundation::SqliteDatabase other(container->database().path());
    other.exec("INSERT INTO \"Folder\" (\"id\", \"name\", \"order\") VALUES ('X', 'Workshop', 2)");
  }
  ui.settle();
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Work Workshop");
  const int reads = *rowsRead;

  ui.findIdentifier("search").type("shop");
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Workshop");
  EXPECT_EQ(*rowsRead, reads + 2);
}

// A frame reads the store's version once for all its queries. Another process's commit that
// lands while a frame is evaluated is fetched by the next frame, which the screen's watch asks
// for after the frame.
TEST_F(QueryTest, ACommitOfAnotherProcessDuringAFrameIsDrawnByTheNext) {
  add("Work", 1);
  auto commit = std::make_shared<bool>(true);
  struct Committing {
    platform::data::ModelContext* context = nullptr;
    std::shared_ptr<bool> commit;
    View body(Context& ctx) const {
      platform::data::FetchDescriptor<Folder> descriptor;
      descriptor.sortBy = {{Folder::kOrder}};
      auto folders = query<Folder>(ctx, *context, descriptor);
      if (*commit) {
        *commit = false;
        platform::foundation::SqliteDatabase other(context->container().database().path());
        other.exec(
            "INSERT INTO \"Folder\" (\"id\", \"name\", \"order\") VALUES ('X', 'Workshop', 2)");
      }
      std::vector<View> rows;
      for (const auto& f : folders) rows.push_back(Text(f->name()));
      return VStack(rows).identifier("rows");
    }
  };
  Runtime runtime(embed(Committing{&container->mainContext(), commit}));
  Inspector ui(runtime);
  ui.settle();
  EXPECT_FALSE(*commit);
  EXPECT_EQ(ui.findIdentifier("rows").text(), "Work Workshop");
}

}  // namespace
}  // namespace platform::ui
