// Which bodies a change evaluates again: those that read what changed, and what they show. The
// tree a frame gets that way is the tree a whole evaluation gives.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/model_container.h"
#include "platform/ui/inspector.h"
#include "platform/ui/ui.h"
#include "tests/platform/data/test_models.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::ui {
namespace {

using testmodels::Folder;

// How often each body was evaluated, by name.
using Evaluations = std::shared_ptr<std::map<std::string, int>>;

class Weather : public Observable {
 public:
  Published<int> degrees{this, 20};
};

// A counter whose state a test may also set from outside an input, as a task would.
struct Tally {
  std::string name;
  Evaluations evaluations;
  std::shared_ptr<Binding<int>> outside;
  View body(Context& ctx) const {
    ++(*evaluations)[name];
    auto count = ctx.state<int>("count", 0);
    if (outside) *outside = count;
    return HStack(
        {Text(name + " " + std::to_string(count.get())).identifier(name),
         Button("Add", [count] { count.set(count.get() + 1); }).identifier(name + ".add")});
  }
};

struct WeatherReader {
  Evaluations evaluations;
  View body(Context& ctx) const {
    ++(*evaluations)["reader"];
    return Text(std::to_string(ctx.environment<Weather>().degrees.get()) + " degrees")
        .identifier("degrees");
  }
};

// A screen of two tallies and a weather reader, with a sheet of its own tally.
struct Screen {
  Evaluations evaluations;
  std::shared_ptr<Binding<int>> outside;
  View body(Context& ctx) const {
    ++(*evaluations)["screen"];
    auto shown = ctx.state<bool>("shown", false);
    auto evaluations = this->evaluations;
    return VStack({embed(Tally{"left", evaluations, outside}),
                   embed(Tally{"right", evaluations, nullptr}), embed(WeatherReader{evaluations}),
                   Button("Open", [shown] { shown.set(true); }).identifier("open")})
        .sheet(shown, [evaluations] {
          return NavigationStack(embed(Tally{"inSheet", evaluations, nullptr}));
        });
  }
};

struct PartialEvaluationTest : UiFixture {
  Evaluations evaluations = std::make_shared<std::map<std::string, int>>();
  std::shared_ptr<Binding<int>> outside = std::make_shared<Binding<int>>(Binding<int>::constant(0));
  Weather weather;
  Runtime runtime{embed(Screen{evaluations, outside})};
  Inspector ui{runtime};

  PartialEvaluationTest() { runtime.environmentObject(weather); }

  // The bodies evaluated by `change`, by name, with how often.
  std::map<std::string, int> evaluatedBy(const std::function<void()>& change) {
    ui.settle();
    evaluations->clear();
    change();
    ui.settle();
    return *evaluations;
  }
};

TEST_F(PartialEvaluationTest, AStateChangeEvaluatesTheBodyThatKeepsItAlone) {
  EXPECT_EQ(evaluatedBy([&] { outside->set(3); }), (std::map<std::string, int>{{"left", 1}}));
  EXPECT_EQ(ui.findIdentifier("left").text(), "left 3");
  EXPECT_EQ(ui.findIdentifier("right").text(), "right 0");
}

TEST_F(PartialEvaluationTest, APublishedChangeEvaluatesTheBodiesThatReadTheManagerAlone) {
  EXPECT_EQ(evaluatedBy([&] { weather.degrees = 25; }),
            (std::map<std::string, int>{{"reader", 1}}));
  EXPECT_EQ(ui.findIdentifier("degrees").text(), "25 degrees");
}

TEST_F(PartialEvaluationTest, AnInputInASheetDoesNotEvaluateTheScreenBeneathIt) {
  ui.findIdentifier("open").tap();
  EXPECT_EQ(evaluatedBy([&] { ui.findIdentifier("inSheet.add").tap(); }),
            (std::map<std::string, int>{{"inSheet", 1}}));
  EXPECT_EQ(ui.findIdentifier("inSheet").text(), "inSheet 1");
  // The screen beneath still answers, and a change of what it read still shows.
  EXPECT_EQ(evaluatedBy([&] { weather.degrees = 30; }),
            (std::map<std::string, int>{{"reader", 1}}));
  EXPECT_EQ(ui.findIdentifier("degrees").text(), "30 degrees");
  EXPECT_EQ(ui.findIdentifier("inSheet").text(), "inSheet 1");
}

TEST_F(PartialEvaluationTest, ASheetClosedAndOpenedAgainStartsAfresh) {
  ui.findIdentifier("open").tap();
  ui.findIdentifier("inSheet.add").tap();
  ui.presentation("Sheet").dismiss();
  EXPECT_TRUE(ui.presentations().empty());
  ui.findIdentifier("open").tap();
  EXPECT_EQ(ui.findIdentifier("inSheet").text(), "inSheet 0");
}

TEST_F(PartialEvaluationTest, AnInputOnTheScreenEvaluatesTheWholeWindow) {
  const auto evaluated = evaluatedBy([&] { ui.findIdentifier("right.add").tap(); });
  EXPECT_EQ(evaluated.at("screen"), 1);
  EXPECT_EQ(ui.findIdentifier("right").text(), "right 1");
  EXPECT_EQ(ui.findIdentifier("left").text(), "left 0");
}

// --- The tree of a partial evaluation against the tree of a whole one ---

// Everything a frame carries of a node, one node a line.
void describe(const Node& n, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.id + " " + n.kind + " " +
         n.props.toJson().dump() + (n.disabled ? " disabled" : "") + (n.hidden ? " hidden" : "") +
         " #" + n.identifier + " @" + n.slot;
  for (const auto& m : n.modifiers) out += " ." + std::string(m.name) + m.args.json().dump();
  for (const auto& [name, handler] : n.actions) out += " !" + name;
  out += "\n";
  for (const auto& c : n.children) describe(c, depth + 1, out);
  for (const auto& a : n.attachments) describe(a, depth + 1, out);
  for (const auto& p : n.presentations) describe(p, depth + 1, out);
}

std::string described(const Node& root) {
  std::string out;
  describe(root, 0, out);
  return out;
}

// A row of a folder: its name, read from the model object.
struct FolderRow {
  std::shared_ptr<Folder> folder;
  Evaluations evaluations;
  View body(Context&) const {
    ++(*evaluations)["folder"];
    return Text(folder->name()).identifier("folder");
  }
};

// The colour scheme, read from the environment.
struct SchemeReader {
  Evaluations evaluations;
  View body(Context& ctx) const {
    ++(*evaluations)["scheme"];
    return Text(ctx.colorScheme() == ColorScheme::dark ? "dark" : "light").identifier("scheme");
  }
};

// A name whose length a test sets: in a narrow space a long one does not fit.
struct Growing {
  Evaluations evaluations;
  std::shared_ptr<Binding<int>> outside;
  View body(Context& ctx) const {
    ++(*evaluations)["growing"];
    auto letters = ctx.state<int>("letters", 1);
    *outside = letters;
    return Text(std::string(static_cast<std::size_t>(letters.get()), 'W')).identifier("grown");
  }
};

// Inside a sheet: detents the user moves between, and a way to close.
struct SheetControls {
  Evaluations evaluations;
  std::shared_ptr<Binding<bool>> outside;
  View body(Context& ctx) const {
    ++(*evaluations)["sheet"];
    auto tall = ctx.state<bool>("tall", false);
    *outside = tall;
    auto dismiss = ctx.dismiss();
    return VStack({Button("Taller", [tall] { tall.set(!tall.get()); }).identifier("taller"),
                   Button("Close", [dismiss] { dismiss(); }).identifier("close")})
        .presentationDetents(tall.get() ? std::vector<Detent>{Detent::large()}
                                        : std::vector<Detent>{Detent::medium(), Detent::large()});
  }
};

// A caption that compares its inputs, with a tally inside: what its body makes is kept while
// it is handed the same text and the weather it reads stays. It comes in with a transition of
// its own and counts its appearances.
struct Caption {
  std::string text;
  Evaluations evaluations;
  bool operator==(const Caption&) const = default;
  View body(Context& ctx) const {
    ++(*evaluations)["caption"];
    auto evaluations = this->evaluations;
    return VStack({Text(text + " at " + std::to_string(ctx.environment<Weather>().degrees.get()))
                       .identifier("caption")
                       .onAppear([evaluations] { ++(*evaluations)["caption appeared"]; }),
                   embed(Tally{"captioned", evaluations, nullptr})})
        .transition(Transition::opacity().animation(Animation::linear(1)));
  }
};

// A window with a bit of everything a body's part can sit in: stacks, a fitting choice, a
// navigation stack with a pushed screen, a lazy list, a reader of the rest of the column, and
// a sheet.
struct Window {
  Evaluations evaluations;
  std::shared_ptr<Folder> folder;
  std::shared_ptr<Binding<int>> outside;
  std::shared_ptr<Binding<int>> letters;
  std::shared_ptr<Binding<int>> overlaid;
  std::shared_ptr<Binding<bool>> tall;
  View body(Context& ctx) const {
    ++(*evaluations)["window"];
    auto shown = ctx.state<bool>("shown", false);
    auto evaluations = this->evaluations;
    return VStack({
                      embed(Tally{"left", evaluations, outside}),
                      embed(WeatherReader{evaluations}),
                      embed(FolderRow{folder, evaluations}),
                      embed(SchemeReader{evaluations}),
                      embed(Caption{shown.get() ? "open" : "closed", evaluations}),
                      ViewThatFits({embed(Growing{evaluations, letters}), Text("narrow")},
                                   Axis::horizontal)
                          .frame(120.0, std::nullopt),
                      NavigationStack(VStack(
                          {embed(Tally{"top", evaluations, nullptr}),
                           NavigationLink("Push", embed(Tally{"pushed", evaluations, nullptr}))
                               .identifier("push")})),
                      LazyVStack(
                          30,
                          [evaluations](std::size_t i) {
                            return embed(Tally{"row" + std::to_string(i), evaluations, nullptr});
                          }),
                      VStack({Text("Above"), GeometryReader([](const GeometryProxy& proxy) {
                                return Text(std::to_string(static_cast<int>(proxy.size.height)))
                                    .identifier("rest");
                              })}),
                      Button("Open", [shown] { shown.set(true); }).identifier("open"),
                  })
        .overlay(embed(Tally{"overlaid", evaluations, overlaid}))
        .sheet(shown, [evaluations, tall = tall] {
          return VStack({embed(Tally{"inSheet", evaluations, nullptr}),
                         embed(SheetControls{evaluations, tall})});
        });
  }
};

struct WholeTreeTest : UiFixture {
  Evaluations evaluations = std::make_shared<std::map<std::string, int>>();
  std::shared_ptr<Binding<int>> outside = std::make_shared<Binding<int>>(Binding<int>::constant(0));
  std::shared_ptr<Binding<int>> letters = std::make_shared<Binding<int>>(Binding<int>::constant(0));
  std::shared_ptr<Binding<int>> overlaid =
      std::make_shared<Binding<int>>(Binding<int>::constant(0));
  std::shared_ptr<Binding<bool>> tall =
      std::make_shared<Binding<bool>>(Binding<bool>::constant(false));
  std::unique_ptr<platform::data::ModelContainer> container =
      std::make_unique<platform::data::ModelContainer>(testmodels::testSchema());
  std::shared_ptr<Folder> folder = Folder::make("Inbox");
  Weather weather;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Inspector> ui;

  WholeTreeTest() {
    container->mainContext().insert(folder);
    container->mainContext().save();
    runtime = std::make_unique<Runtime>(
        embed(Window{evaluations, folder, outside, letters, overlaid, tall}));
    runtime->environmentObject(weather);
    ui = std::make_unique<Inspector>(*runtime);
    ui->settle();
  }
};

TEST_F(WholeTreeTest, EveryChangeGivesTheTreeAWholeEvaluationGives) {
  struct Step {
    const char* what;
    std::function<void()> change;
    bool partial;                                // the window's own body is not evaluated again
    std::optional<bool> caption = std::nullopt;  // the caption's body is evaluated again
  };
  auto tap = [&](const char* identifier) {
    ui->findIdentifier(identifier).tap();
    ui->settle();
  };
  const std::vector<Step> steps = {
      {"a tap beneath keeps the caption", [&] { tap("left.add"); }, false, false},
      {"a published change after the caption was kept",
       [&] {
         tap("left.add");
         weather.degrees = 33;
       },
       false, true},
      // What a body inside it read changed: the caption is evaluated again.
      {"a tap in the kept caption",
       [&] {
         tap("left.add");
         tap("captioned.add");
       },
       false, true},
      {"a tap beneath keeps the state inside the caption", [&] { tap("left.add"); }, false, false},
      {"a tap beneath as what the caption reads changes",
       [&] {
         weather.degrees = 34;
         tap("left.add");
       },
       false, true},
      {"a state set from outside an input", [&] { outside->set(4); }, true},
      {"a published change", [&] { weather.degrees = 31; }, true},
      {"a model object's change", [&] { folder->setName("Archive"); }, true},
      {"a state change in an overlay", [&] { overlaid->set(2); }, true},
      // Its size decides which choice shows: the window is evaluated again with it.
      {"a name that no longer fits", [&] { letters->set(40); }, false},
      {"a push in the navigation stack", [&] { ui->findIdentifier("push").tap(); }, false},
      {"a tap on the pushed screen", [&] { ui->findIdentifier("pushed.add").tap(); }, false},
      {"a tap in a lazy row", [&] { ui->findIdentifier("row1.add").tap(); }, false},
      // The caption is handed another text.
      {"the sheet opened", [&] { ui->findIdentifier("open").tap(); }, false, true},
      {"a tap in the sheet", [&] { ui->findIdentifier("inSheet.add").tap(); }, true},
      {"the sheet's detents changed", [&] { ui->findIdentifier("taller").tap(); }, true},
      {"the sheet's detents changed by a part of it", [&] { tall->set(false); }, true},
      {"a published change under the sheet", [&] { weather.degrees = 12; }, true},
      {"a model change under the sheet", [&] { folder->setName("Trash"); }, true},
      {"an environment change",
       [&] {
         runtime->environment().set(env::colorScheme, ColorScheme::dark);
         runtime->invalidate();
       },
       false},
      {"a state set from outside under the sheet", [&] { outside->set(9); }, true},
      {"the sheet closed from inside", [&] { ui->findIdentifier("close").tap(); }, false},
  };
  ASSERT_TRUE(ui->hasIdentifier("grown"));
  int appeared = 0;  // the caption's text never leaves the window
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    evaluations->clear();
    step.change();
    ui->settle();
    EXPECT_EQ(evaluations->count("window") == 0, step.partial);
    if (step.caption) {
      EXPECT_EQ(evaluations->count("caption") == 1, *step.caption);
    }
    const std::string partial = described(runtime->tree());
    runtime->update();
    EXPECT_EQ(partial, described(runtime->tree()));
    appeared += (*evaluations)["caption appeared"];
  }
  EXPECT_EQ(appeared, 0);
  // Nor did it come in again by its transition.
  const Node* caption = runtime->parentOf(ui->findIdentifier("caption").id());
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(caption->props.contains("motion"));
  // The changes did show.
  EXPECT_EQ(ui->findIdentifier("left").text(), "left 9");
  EXPECT_EQ(ui->findIdentifier("captioned").text(), "captioned 1");
  EXPECT_EQ(ui->findIdentifier("caption").text(), "closed at 12");
  EXPECT_EQ(ui->findIdentifier("overlaid").text(), "overlaid 2");
  EXPECT_EQ(ui->findIdentifier("degrees").text(), "12 degrees");
  EXPECT_EQ(ui->findIdentifier("folder").text(), "Trash");
  EXPECT_EQ(ui->findIdentifier("scheme").text(), "dark");
  EXPECT_FALSE(ui->hasIdentifier("grown"));
  EXPECT_TRUE(ui->presentations().empty());
}

}  // namespace
}  // namespace platform::ui
