/*
 * Turns one command line of the widget extension into one JSON answer. The arguments are parsed
 * into a Request, and its command picks the function that answers. The home widget's three
 * commands share one path: build the entries, draw their trees, then write the text piece by piece
 * to the sink. The other commands build a whole Json value that is written in one call. A request
 * that cannot be served throws std::invalid_argument on the way.
 */
#include "extensions/widget/murvi_widget_bundle.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/model/murvi_widget_attributes.h"
#include "extensions/widget/controls/live_activity_state_values.h"
#include "extensions/widget/controls/murvi_live_activity_views.h"
#include "extensions/widget/controls/session_controls.h"
#include "extensions/widget/home_widget/profile_control_widget.h"
#include "extensions/widget/home_widget/profile_selection_intent.h"
#include "extensions/widget/home_widget/profile_widget_entry_view.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json_text_writer.h"
#include "platform/widgets/live_activity.h"
#include "platform/widgets/widget_snapshot.h"
#include "platform/widgets/widget_tree_text.h"

namespace murvi {

namespace foundation = platform::foundation;
namespace widgets = platform::widgets;
namespace ui = platform::ui;
using foundation::Json;

namespace {

// The arguments once parsed, with the defaults that hold when an option is absent. The parser
// checks the form of the options only; whether the command, kind, family or parameter keys exist
// is decided by the functions that use them.
struct Request {
  std::string command;
  // Arguments after the command that do not start with two dashes. The functions below read only
  // the first, as a kind.
  std::vector<std::string> positional;
  std::map<std::string, std::string> params;
  widgets::WidgetFamily family = widgets::WidgetFamily::systemSmall;
  ui::ColorScheme scheme = ui::ColorScheme::light;
  bool preview = false;
};

// Walks the arguments once, with options and positional arguments in any order after the command.
// A repeated option overwrites the earlier one, so the last wins.
Request parse(const std::vector<std::string>& args) {
  if (args.empty())
    throw std::invalid_argument(
        "Which request? timeline, control, liveActivity, entities or widgets.");
  Request r;
  r.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const auto& a = args[i];
    // Takes the option's value by moving the loop's own index, so the loop does not see the value
    // again. Whatever follows is taken, even another option: "--family --preview" is refused as an
    // unknown family named "--preview".
    auto next = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value.");
      return args[++i];
    };
    if (a == "--family") {
      auto f = widgets::widgetFamilyFromRawValue(next());
      // next() has already advanced i, so args[i] is the refused value here, not the option's
      // name.
      if (!f) throw std::invalid_argument("Unknown widget family \"" + args[i] + "\".");
      r.family = *f;
    } else if (a == "--scheme") {
      const auto& s = next();
      if (s != "light" && s != "dark") throw std::invalid_argument("The scheme is light or dark.");
      r.scheme = s == "dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
    } else if (a == "--preview") {
      r.preview = true;
    } else if (a == "--param") {
      const auto& kv = next();
      // The first equals sign splits the pair, so a value may hold more of them: "a=b=c" sets "a"
      // to "b=c". "a=" stores an empty value, which is not the same as leaving the parameter out.
      auto eq = kv.find('=');
      if (eq == std::string::npos) throw std::invalid_argument("A parameter reads key=value.");
      r.params[kv.substr(0, eq)] = kv.substr(eq + 1);
    } else if (a.rfind("--", 0) == 0) {
      // This test must follow the known options, since they start with two dashes as well.
      throw std::invalid_argument("Unknown option \"" + a + "\".");
    } else {
      r.positional.push_back(a);
    }
  }
  return r;
}

// Texts and numbers of the answer, written as Json::dump writes them, without setting up the
// library's writer (and its search for a whole date's shortest digits) for each.
void append(std::string& out, const Json& value) { foundation::JsonTextWriter(out).value(value); }

widgets::WidgetRenderRequest renderRequest(const ProfileWidgetEntry& e, const Request& r) {
  widgets::WidgetRenderRequest render;
  render.family = r.family;
  render.size = widgets::displaySize(r.family);
  render.colorScheme = r.scheme;
  // The entry's own date, not the clock's: the entries of a timeline are drawn ahead of the
  // moments they stand for.
  render.date = e.date;
  return render;
}

widgets::WidgetTreeText drawn(const ProfileWidgetEntry& e, const Request& r) {
  return widgets::WidgetTreeText::render(ProfileControlWidget::content(e), renderRequest(e, r));
}

// The provider steps copies of its first entry through the minutes of a running timer. Such a
// copy draws what the first draws, but for its timer texts and rings, as long as it falls on the
// same day (the charts mark today) and the family's other texts do not count time (the circular
// accessory writes a long session's time as text): its tree is then the first's with the timers
// set for its date, rather than the same view evaluated and written out again.
bool drawsAsFirstButForTimers(const ProfileWidgetEntry& first, const ProfileWidgetEntry& entry,
                              const Request& r, const foundation::Calendar& calendar) {
  // This family is never stepped, so each of its entries gets a tree of its own.
  if (r.family == widgets::WidgetFamily::accessoryCircular) return false;
  if (!calendar.isDate(entry.date, first.date)) return false;
  // Setting the copy's date to the first's leaves every other compared field to decide. Entries at
  // 10:00 and 10:01 that are otherwise equal share a tree; a differing field makes the comparison
  // fail and the entry is drawn afresh. A field added to the entry that changes the drawing has to
  // take part in its operator==.
  auto moved = entry;
  moved.date = first.date;
  return moved == first;
}

// Answers timeline, placeholder and snapshot, which differ only in how the provider is asked for
// entries. Checks of kind, family and parameters come first, so a bad request is refused before
// the provider does any work.
void timeline(const Request& r, const MurviWidgetBundle::TextSink& write) {
  // The kind may be left out, as there is only one home widget.
  if (!r.positional.empty() && r.positional[0] != ProfileControlWidget::kKind) {
    throw std::invalid_argument("This extension has no widget of kind \"" + r.positional[0] +
                                "\".");
  }
  const auto& families = ProfileControlWidget::supportedFamilies();
  if (std::find(families.begin(), families.end(), r.family) == families.end()) {
    throw std::invalid_argument("The widget does not offer the family " +
                                std::string(widgets::rawValue(r.family)) + ".");
  }
  ProfileSelectionIntent configuration;
  auto bindings = configuration.parameters();
  // The bindings write through to the configuration, so it has to be filled before it is handed to
  // the provider below. The map yields the keys sorted, not in the order they were given.
  for (const auto& [key, value] : r.params) {
    auto it =
        std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.key == key; });
    if (it == bindings.end())
      throw std::invalid_argument("The widget has no setting \"" + key + "\".");
    it->assign(value);
  }
  ProfileControlWidget widget;
  auto provider = widget.provider();
  widgets::TimelineProviderContext context{r.family, r.preview, widgets::displaySize(r.family)};
  std::vector<ProfileWidgetEntry> entries;
  Json policy;
  // Both give a single entry that is never reloaded. The placeholder takes no configuration, so
  // parameters are still checked for it but do not change its entry.
  if (r.command == "placeholder" || r.command == "snapshot") {
    entries.push_back(r.command == "placeholder" ? provider.placeholder(context)
                                                 : provider.snapshot(configuration, context));
    policy = widgets::TimelineReloadPolicy::never();
  } else {
    auto t = provider.timeline(configuration, context);
    entries = std::move(t.entries);
    policy = t.policy;
  }
  // Every entry is drawn before anything is written: a request that fails writes nothing.
  struct Drawn {
    // An index and not a pointer, because the vector of trees may move its elements as it grows.
    std::size_t tree;  // in `trees`
    bool stepped;      // the tree with its timers set for the entry's date
  };
  std::vector<Drawn> drawnEntries;
  drawnEntries.reserve(entries.size());
  std::vector<widgets::WidgetTreeText> trees;
  // Made once: each making looks the time zone and the locale up again.
  const auto calendar = foundation::Calendar::current();
  for (const auto& e : entries) {
    // The comparison is with the first entry, not the one before. The first entry finds no trees
    // and is drawn, so tree 0 is its tree, which is what the stepped entries refer to. For entries
    // A, A a minute later, a different B, and A two minutes later, two trees are made and the
    // records read (0, false), (0, true), (1, false), (0, true).
    if (!trees.empty() && drawsAsFirstButForTimers(entries.front(), e, r, calendar)) {
      drawnEntries.push_back({0, true});
      continue;
    }
    trees.push_back(drawn(e, r));
    drawnEntries.push_back({trees.size() - 1, false});
  }

  // Members in the order of their names, as a JSON object of the library keeps them. The trees,
  // most of the text, go out as they are; the few short parts between them are gathered.
  std::string part = "{\"entries\":[";
  // The sink receives a view into this buffer, which is cleared right after, so a sink must use or
  // copy the text before it returns.
  auto flush = [&] {
    write(part);
    part.clear();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const auto& d = drawnEntries[i];
    if (i) part += ',';
    part += "{\"date\":";
    append(part, e.date);
    part += ",\"launchURL\":";
    append(part, e.launchURL());
    part += ",\"status\":";
    append(part, e.statusText());
    part += ",\"tree\":";
    // The gathered text has to go out before the tree, which writes straight to the sink;
    // otherwise the tree would precede its own member name.
    flush();
    if (d.stepped) {
      // The first entry's tree is written again with its timers set for this entry's date; the
      // tree itself serves several entries.
      trees[d.tree].writeAt(write, e.date);
    } else {
      trees[d.tree].write(write);
    }
    part += '}';
  }
  // With no entries the loop adds nothing and the answer still holds an empty array.
  part += "],\"family\":";
  append(part, widgets::rawValue(r.family));
  part += ",\"kind\":";
  append(part, widget.kind);
  part += ",\"policy\":";
  append(part, policy);
  part += '}';
  flush();
}

// Without a kind both controls are answered, otherwise the named one. The break control comes
// first here, the reverse of the order in widgetKinds().
Json controls(const Request& r) {
  Json out = Json::array();
  if (r.positional.empty() || r.positional[0] == BreakSessionControl::kKind) {
    BreakSessionControlProvider provider;
    out.push_back(BreakSessionControl::content(r.preview ? provider.previewValue()
                                                         : provider.currentValue()));
  }
  if (r.positional.empty() || r.positional[0] == ProfileSessionControl::kKind) {
    ProfileSessionControlConfiguration configuration;
    // An empty value counts as no choice, so "profile=" leaves the configuration's default
    // profile.
    if (auto p = r.params.find("profile"); p != r.params.end() && !p->second.empty()) {
      configuration.profile = WidgetProfileEntity{p->second, ""};
      // The system hands the gallery the entity the user chose, name and all; here the
      // parameter names it by identifier, so its name comes from the store. A profile that is
      // gone, or a store that cannot be read, leaves the name empty.
      if (r.preview) {
        try {
          auto found = WidgetProfileQuery().entitiesFor({p->second});
          if (!found.empty()) configuration.profile = found.front();
        } catch (const std::exception&) {
        }
      }
    }
    // Checked outside the try below on purpose of the result: an unknown icon refuses the whole
    // request, while a failing value becomes an error entry in the list.
    if (auto i = r.params.find("icon"); i != r.params.end()) {
      auto icon = murviControlIconFromRawValue(i->second);
      if (!icon)
        throw std::invalid_argument("\"" + i->second + "\" is not a valid value for \"Icon\".");
      configuration.icon = *icon;
    }
    ProfileSessionControlProvider provider;
    try {
      auto value =
          r.preview ? provider.previewValue(configuration) : provider.currentValue(configuration);
      out.push_back(ProfileSessionControl::content(value));
    } catch (const std::exception& error) {
      // The system shows a control whose value fails as unavailable; the page says why.
      out.push_back({{"kind", ProfileSessionControl::kKind}, {"error", error.what()}});
    }
  }
  // Nothing was added only if a kind was given and matched neither control, so the first
  // positional argument exists here.
  if (out.empty())
    throw std::invalid_argument("This extension has no control of kind \"" + r.positional[0] +
                                "\".");
  return {{"controls", out}};
}

// Draws each stored activity in its presentations. One reading of the clock serves them all, so
// the timers in one answer agree with each other.
Json liveActivities(const Request& r) {
  MurviWidgetLiveActivity widget;
  auto now = foundation::Clock::now();
  // The family is left unset for presentations that do not belong to a supplemental family.
  auto render = [&](const ui::View& view, ui::Size size, bool fullscreen,
                    std::optional<widgets::ActivityFamily> family = std::nullopt) {
    widgets::WidgetRenderRequest request;
    request.size = size;
    request.colorScheme = r.scheme;
    request.date = now;
    request.isActivityFullscreen = fullscreen;
    request.activityFamily = family;
    return widgets::renderWidgetTree(view, request);
  };
  Json out = Json::array();
  for (const auto& record :
       widgets::LiveActivityCenter::activities(LiveActivityStateValues::kAttributesType)) {
    MurviWidgetAttributes attributes;
    MurviWidgetAttributes::ContentState state;
    try {
      attributes = record.attributes.get<MurviWidgetAttributes>();
      state = record.content.state.get<MurviWidgetAttributes::ContentState>();
    } catch (const std::exception& error) {
      // An activity that does not decode is listed with its identifier and the reason, and the
      // remaining ones are still answered.
      out.push_back(
          {{"id", record.id},
           {"error", std::string("The activity's state does not read: ") + error.what()}});
      continue;
    }
    // The lock-screen presentation in each family the activity supports, at its size.
    Json families = Json::object();
    for (auto family : MurviWidgetLiveActivity::supplementalActivityFamilies()) {
      families[std::string(widgets::rawValue(family))] =
          render(widget.lockScreen(attributes, state), widgets::displaySize(family), false, family);
    }
    out.push_back(
        {{"id", record.id},
         {"activityState", widgets::rawValue(record.state)},
         {"islandURL", MurviWidgetLiveActivity::kIslandURL},
         {"keylineTint", MurviWidgetLiveActivity::keylineTint(state)},
         {"families", std::move(families)},
         {"presentations",
          {{"standBy", render(widget.lockScreen(attributes, state), {360, 200}, true)},
           {"compactLeading", render(widget.compactLeading(state), {40, 36}, false)},
           {"compactTrailing", render(widget.compactTrailing(state), {64, 36}, false)},
           {"minimal", render(widget.minimal(state), {36, 36}, false)},
           {"expandedLeading", render(widget.expandedLeading(attributes, state), {200, 60}, false)},
           {"expandedTrailing", render(widget.expandedTrailing(state), {100, 60}, false)}}}});
  }
  return {{"activities", out}};
}

Json entities() {
  Json list = Json::array();
  for (const auto& e : ProfileControlProvider::fetchProfileEntities()) list.push_back(e);
  return {{"profiles", list}};
}

// Describes what the extension offers without reading a profile or an activity. The entries are in
// the same order as widgetKinds(), so a change to one list belongs in the other too.
Json bundle() {
  Json families = Json::array();
  for (auto f : ProfileControlWidget::supportedFamilies()) families.push_back(widgets::rawValue(f));
  Json settings = Json::array();
  for (const auto& p : ProfileSelectionIntent::parameterInfo()) {
    settings.push_back(
        {{"key", p.key}, {"title", p.title}, {"description", p.description.value_or("")}});
  }
  Json activityFamilies = Json::array();
  for (auto f : MurviWidgetLiveActivity::supplementalActivityFamilies())
    activityFamilies.push_back(widgets::rawValue(f));
  Json icons = Json::array();
  for (auto i : MurviControlIconInfo::allCases) {
    icons.push_back({{"raw", rawValue(i)}, {"title", title(i)}, {"systemImage", systemImage(i)}});
  }
  return {{"widgets",
           {{{"kind", ProfileControlWidget::kKind},
             {"displayName", ProfileControlWidget::kDisplayName},
             {"description", ProfileControlWidget::kDescription},
             {"families", families},
             {"configuration", {{"title", "Select Profile"}, {"parameters", settings}}}},
            {{"kind", LiveActivityStateValues::kAttributesType},
             {"liveActivity", true},
             {"supplementalActivityFamilies", activityFamilies}},
            {{"kind", ProfileSessionControl::kKind},
             {"displayName", ProfileSessionControl::kDisplayName},
             {"description", ProfileSessionControl::kDescription},
             {"configuration",
              {{"title", ProfileSessionControlConfiguration::kTitle}, {"icons", icons}}}},
            {{"kind", BreakSessionControl::kKind},
             {"displayName", BreakSessionControl::kDisplayName},
             {"description", BreakSessionControl::kDescription}}}}};
}

}  // namespace

std::vector<std::string> MurviWidgetBundle::widgetKinds() {
  return {ProfileControlWidget::kKind, LiveActivityStateValues::kAttributesType,
          ProfileSessionControl::kKind, BreakSessionControl::kKind};
}

// Parsing comes before the command is looked at, so a malformed option is reported even when the
// command is unknown as well.
void MurviWidgetBundle::answer(const std::vector<std::string>& arguments, const TextSink& write) {
  auto r = parse(arguments);
  // Returns early because this path has written its own text; falling through would refuse the
  // command as unknown.
  if (r.command == "timeline" || r.command == "placeholder" || r.command == "snapshot")
    return timeline(r, write);
  Json out;
  if (r.command == "control") {
    out = controls(r);
  } else if (r.command == "liveActivity") {
    out = liveActivities(r);
  } else if (r.command == "entities") {
    out = entities();
  } else if (r.command == "widgets") {
    out = bundle();
  } else {
    throw std::invalid_argument("Unknown request \"" + r.command + "\".");
  }
  // Compact output keeps the answer on one line. Bytes that are not valid UTF-8 are replaced,
  // where the library's default would throw.
  write(out.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Joins the parts before parsing, since a single part need not be valid JSON. Exceptions from the
// request pass through to the caller.
Json MurviWidgetBundle::handle(const std::vector<std::string>& arguments) {
  std::string text;
  answer(arguments, [&](std::string_view part) { text += part; });
  return Json::parse(text);
}

}  // namespace murvi
