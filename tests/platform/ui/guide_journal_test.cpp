// The second worked screen of platform/ui/README.md (date picker, stored setting, store query,
// typed navigation path, search field), kept compiling and passing here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/html_renderer.h"
#include "platform/ui/inspector.h"
#include "platform/ui/query.h"
#include "platform/ui/ui.h"
#include "tests/platform/data/test_models.h"
#include "tests/platform/ui/ui_fixture.h"

namespace guide {

using namespace platform::ui;
using platform::data::FetchDescriptor;
using platform::data::ModelContext;
using platform::data::Predicate;
using platform::foundation::Date;
using platform::foundation::UserDefaults;
using testmodels::Note;

// A journal: the notes written since a chosen day, newest first, filtered by a search text;
// tapping one opens it. Whether the day picker shows is a setting in the app group.
struct Journal {
  // Borrowed, not owned: the context must outlive the screen. The null default has to be replaced
  // before the body runs, which dereferences it.
  ModelContext* context = nullptr;

  View body(Context& ctx) const {
    auto path = ctx.state<NavigationPath>("path", NavigationPath());
    auto search = ctx.state<std::string>("search", "");
    // Seven days before now is just the first value. After a pick the state holds the chosen date,
    // and later evaluations do not move it along with the clock.
    auto since = ctx.state<Date>("since", ctx.now().addingTimeInterval(-7 * 86400));
    auto showsPicker = ctx.appStorage<bool>("journalShowsPicker", true, UserDefaults::group());

    FetchDescriptor<Note> recent;
    // Creation times are compared as seconds since the reference date, and a note written exactly
    // at the chosen moment is included.
    recent.predicate =
        Predicate::greaterOrEqual(Note::kCreatedAt, since.get().timeIntervalSinceReferenceDate);
    // false means descending, which puts the newest note first.
    recent.sortBy = {{Note::kCreatedAt, false}};
    // The predicate is built from `since`: it is the query's input.
    auto notes =
        query<Note>(ctx, *context, recent, Json(since.get().timeIntervalSinceReferenceDate));

    // The search filters the query's result in memory and is no part of the query. It is a
    // case-sensitive match anywhere in the title; an empty search is found at position 0 of every
    // title, so it lets all notes through.
    std::vector<View> rows;
    for (const auto& note : notes)
      if (note->title().find(search.get()) != std::string::npos)
        rows.push_back(NavigationLink(note->title(), note->id()).identifier("note." + note->id()));

    // A link carries the note's id as a std::string, and the destination below is registered for
    // that same type. The two types have to stay in step for a tap to open the note.
    return NavigationStack(
        path, VStack({
                         showsPicker.get()
                             ? DatePicker("Since", since, DateRange{std::nullopt, ctx.now()},
                                          DatePickerComponents::date)
                                   .datePickerStyle("graphical")
                                   .identifier("since")
                             : EmptyView(),
                         Toggle("Show the calendar", showsPicker).identifier("showsPicker"),
                         List(rows).identifier("notes").searchable(search, "Search notes"),
                     })
                  .navigationTitle("Journal")
                  .navigationDestination<std::string>([](const std::string& id) {
                    return Text("Note " + id).identifier("opened");
                  }));
  }
};

struct JournalTest : UiFixture {
  platform::foundation::ScopedTimeZone zone{"America/New_York"};
  std::unique_ptr<platform::data::ModelContainer> container =
      std::make_unique<platform::data::ModelContainer>(testmodels::testSchema());
  // Stores a note created the given number of days ago. The id argument is used both as the title
  // and as the id, so a test can find the row "Old" as "note.Old".
  void write(const std::string& id, double daysAgo) {
    auto note = Note::make(
        id, platform::foundation::Clock::now().timeIntervalSinceReferenceDate - daysAgo * 86400,
        nullptr);
    note->setId(id);
    container->mainContext().insert(note);
    container->mainContext().save();
  }
};

TEST_F(JournalTest, TheJournalListsFiltersOpensAndHidesItsCalendar) {
  // The screen starts with a window of seven days: a note from 3 days ago falls inside it and one
  // from 20 days ago outside.
  write("Monday", 3);
  write("Old", 20);
  Runtime runtime(embed(Journal{&container->mainContext()}));
  Inspector ui(runtime);
  EXPECT_EQ(ui.findIdentifier("notes").text(), "Monday");

  write("Today", 0);  // a save shows it
  // The write did not come through the screen's controls, so the runtime gets a chance to notice
  // the change before the list is read.
  ui.settle();
  EXPECT_EQ(ui.findIdentifier("notes").text(), "Today Monday");

  ui.findKind("SearchField").type("Mon");
  EXPECT_EQ(ui.findIdentifier("notes").text(), "Monday");
  // Clears the filter again; otherwise the later check for all three notes would see just Monday.
  ui.findKind("SearchField").type("");

  // The calendar opens on the month of the date seven days ago. The 1st of the month before is at
  // least 28 days earlier still, so about 35 days back or more, which brings in the 20-day-old
  // note on whatever day the test runs.
  ui.findIdentifier("since").showMonth(-1);  // further back: the old note comes in
  ui.findIdentifier("since").pickDay(1);
  EXPECT_EQ(ui.findIdentifier("notes").text(), "Today Monday Old");

  // For a person to look at in a browser: the page in both palettes.
  const auto artifacts = std::filesystem::path(MURVI_BIN_DIR).parent_path() / "artifacts";
  std::filesystem::create_directories(artifacts);
  // The sample pickers get a binding of their own, so drawing them leaves the journal's state
  // alone.
  auto when = Binding<Date>::variable(platform::foundation::Clock::now());
  Runtime styles(Form({Section({DatePicker("Compact", when)}),
                       Section({DatePicker("Wheel", when).datePickerStyle("wheel")}),
                       Section({DatePicker("Graphical", when).datePickerStyle("graphical")})}));
  // Writes two pages for each palette, four files in all. The journal is drawn as it stands at
  // this point, with the calendar showing and all three notes listed.
  for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
    HtmlOptions options;
    options.scheme = scheme;
    const std::string suffix = scheme == ColorScheme::dark ? "-dark.html" : "-light.html";
    std::ofstream(artifacts / ("journal" + suffix))
        << HtmlRenderer(options).document(runtime.tree(), "Journal");
    std::ofstream(artifacts / ("date-pickers" + suffix))
        << HtmlRenderer(options).document(styles.tree(), "Date pickers");
  }

  // This row exists because the date was moved back above; with the first window there would be
  // nothing to tap.
  ui.findIdentifier("note.Old").tap();
  EXPECT_EQ(ui.findIdentifier("opened").text(), "Note Old");
  // Goes back to the journal's own page, which holds the toggle used next.
  ui.findIdentifier("opened").dismiss();

  // The toggle and the calendar share one stored setting, so switching it off must remove the
  // picker from the tree and also leave false in the app group's defaults.
  ui.findIdentifier("showsPicker").setOn(false);
  EXPECT_FALSE(ui.hasIdentifier("since"));
  EXPECT_FALSE(UserDefaults::group().boolValue("journalShowsPicker"));
}

}  // namespace guide
