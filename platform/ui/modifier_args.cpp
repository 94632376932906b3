/*
 * Turns the typed arguments of view modifiers into JSON and back, and writes the same JSON as text
 * without building it first. typeOf packs the functions for one argument type into a
 * ModifierArgumentType entry that works on untyped pointers; the constants in args are those
 * entries. Shapes with several fields mostly list them once in fieldsOf, and the reader, the
 * writer and the text writer all follow that list, while shapes with special rules have functors
 * of their own. ModifierArguments pairs a value with its entry and keeps its JSON, once read or
 * made, behind one mutex shared by all instances. Input of the wrong shape throws
 * WrongModifierArguments.
 */
#include "platform/ui/modifier_args.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <tuple>

#include "platform/foundation/json_text_writer.h"
#include "platform/ui/modifier_table.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

// Readers call this as a guard and then use the value with no further check, so it must not
// return.
[[noreturn]] void refuse(std::string_view what, const Json& json) {
  throw WrongModifierArguments("modifier arguments " + json.dump() + " are not " +
                               std::string(what));
}

// A missing key and a null one both give nullptr, so for the callers null means "not given". The
// pointer leads into `json` and lasts no longer than it does.
const Json* field(const Json& json, std::string_view key) {
  if (!json.is_object()) refuse("an object", json);
  auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

template <class Enum, std::size_t N>
Enum enumNamed(const Json& json, const Enum (&values)[N], Enum fallback, std::string_view what) {
  // Names are compared through toString, so reading accepts exactly what writing produces for the
  // listed values. A name that matches none throws; `fallback` is not returned in its place.
  if (!json.is_string()) refuse(what, json);
  for (Enum v : values)
    if (toString(v) == json.get_ref<const std::string&>()) return v;
  (void)fallback;
  refuse(what, json);
}

// The values enumNamed can find. An alignment added to the enum but not here would be written and
// then refused on reading.
constexpr Alignment kAlignments[] = {
    Alignment::center,      Alignment::leading,       Alignment::trailing,
    Alignment::top,         Alignment::bottom,        Alignment::topLeading,
    Alignment::topTrailing, Alignment::bottomLeading, Alignment::bottomTrailing};

Alignment alignmentOf(const Json& json) {
  const Json* a = field(json, "alignment");
  return a ? enumNamed(*a, kAlignments, Alignment::center, "an alignment") : Alignment::center;
}

// The text of a type's JSON form by way of its Json value: for the shapes few trees carry.
template <class T, class Write>
struct TextOfJson {
  void operator()(const T& value, std::string_view key, foundation::JsonTextWriter& out) const {
    out.value(Write{}(value, key));
  }
};

template <class T, class Read, class Write, class Text = TextOfJson<T, Write>>
constexpr ModifierArgumentType typeOf() {
  // The lambdas capture nothing, which lets the whole entry be a compile-time constant. For the
  // same reason Read, Write and Text have to be stateless: a fresh one is made for each call.
  return ModifierArgumentType{
      typeid(T),
      [](const Json& json, std::string_view key) -> std::shared_ptr<const void> {
        // The shared pointer still destroys the value as a T after it has become a pointer to
        // void.
        return std::make_shared<const T>(Read{}(json, key));
      },
      [](const void* value, std::string_view key) {
        return Write{}(*static_cast<const T*>(value), key);
      },
      [](const void* a, const void* b) {
        // Neither cast is checked. Both pointers must hold a T, which sameAs makes sure of by
        // comparing the entries' addresses first.
        return *static_cast<const T*>(a) == *static_cast<const T*>(b);
      },
      [](const void* value, std::string_view key, foundation::JsonTextWriter& out) {
        Text{}(*static_cast<const T*>(value), key, out);
      }};
}

Json lengthOrNull(const std::optional<double>& v) { return v ? lengthJson(*v) : Json(); }

// A key the shape does not have is a misspelt one: taken quietly, it would draw nothing.
void onlyKeys(const Json& json, std::initializer_list<std::string_view> keys) {
  if (!json.is_object()) refuse("an object", json);
  // The key alone decides: an unknown key is refused even when its value is null.
  for (const auto& [key, value] : json.items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      refuse("an object without \"" + key + "\"", json);
}

// The two arrays run in parallel, name i standing for edge i, and putEdges writes in this order.
// Reorder or extend them only together, and keep edgeNames in the same order.
constexpr const char* kEdgeNames[] = {"top", "leading", "bottom", "trailing"};
constexpr Edge kEdges[] = {Edge::top, Edge::leading, Edge::bottom, Edge::trailing};

// Combines the named edges bit by bit, so a repeated name changes nothing and an empty list gives
// the empty set. An element that is not a string equals none of the names and is refused. `json`
// serves only for the error message.
Edge edgeSetOf(const Json& edges, const Json& json, std::string_view what) {
  if (!edges.is_array()) refuse(what, json);
  unsigned set = 0;
  for (const auto& e : edges) {
    const auto* at = std::find_if(std::begin(kEdgeNames), std::end(kEdgeNames),
                                  [&](const char* n) { return e == n; });
    if (at == std::end(kEdgeNames)) refuse(what, json);
    set |= unsigned(kEdges[at - std::begin(kEdgeNames)]);
  }
  return static_cast<Edge>(set);
}

// ---- one field of a recorded shape, by its C++ type ----
// `json` is the whole argument object, named in the error.

void readField(const Json& v, double& out, const Json& json) {
  // Whole numbers pass as well: 3 is read as 3.0.
  if (!v.is_number()) refuse("a number where one is recorded", json);
  out = v.get<double>();
}
void readField(const Json& v, int& out, const Json& json) {
  // This goes by how the number was written: 3 passes, while 3.0 is a floating-point value to the
  // JSON library and is refused.
  if (!v.is_number_integer()) refuse("a whole number where one is recorded", json);
  out = v.get<int>();
}
void readField(const Json& v, bool& out, const Json& json) {
  if (!v.is_boolean()) refuse("a switch where one is recorded", json);
  out = v.get<bool>();
}
void readField(const Json& v, std::string& out, const Json& json) {
  if (!v.is_string()) refuse("a name where one is recorded", json);
  out = v.get<std::string>();
}
// Any JSON is taken as it is, since a field of this type has no fixed shape to check.
void readField(const Json& v, Json& out, const Json&) { out = v; }
void readField(const Json& v, Color& out, const Json& json) {
  // The recorded form of a colour (color.h): a name or four components, at an opacity.
  double opacity = 1;
  if (!v.is_object()) refuse("a colour where one is recorded", json);
  if (const Json* o = field(v, "opacity")) readField(*o, opacity, json);
  // A name wins over components when both are there. A name that is not a string is passed over,
  // and the colour must then have its four components.
  if (const Json* name = field(v, "name"); name && name->is_string()) {
    out = Color::named(name->get<std::string>()).opacity(opacity);
    return;
  }
  const Json* rgb = field(v, "rgb");
  if (!rgb || !rgb->is_array() || rgb->size() != 4) refuse("a colour where one is recorded", json);
  double c[4];
  for (int i = 0; i < 4; ++i) readField((*rgb)[i], c[i], json);
  out = Color::rgb(c[0], c[1], c[2], c[3]).opacity(opacity);
}
void readField(const Json& v, UnitPoint& out, const Json& json) {
  if (!v.is_object()) refuse("a unit point where one is recorded", json);
  // A coordinate that is not given keeps the value `out` came with, which in a record is the
  // default of that field.
  if (const Json* x = field(v, "x")) readField(*x, out.x, json);
  if (const Json* y = field(v, "y")) readField(*y, out.y, json);
}
void readField(const Json& v, Alignment& out, const Json&) {
  out = enumNamed(v, kAlignments, Alignment::center, "an alignment");
}
// Takes exactly one edge as a plain string, unlike edgeSetOf, which takes a list.
void readField(const Json& v, Edge& out, const Json& json) {
  if (!v.is_string()) refuse("an edge where one is recorded", json);
  const auto* at = std::find(std::begin(kEdgeNames), std::end(kEdgeNames), v.get<std::string>());
  if (at == std::end(kEdgeNames)) refuse("an edge where one is recorded", json);
  out = kEdges[at - std::begin(kEdgeNames)];
}
void readField(const Json& v, ContentMode& out, const Json& json) {
  // A value that is not a string differs from both words and so is refused here as well.
  if (v != "fit" && v != "fill") refuse("a content mode (fit or fill)", json);
  out = v == "fit" ? ContentMode::fit : ContentMode::fill;
}
void readField(const Json& v, Detent& out, const Json& json) {
  if (!v.is_object()) refuse("a detent where one is recorded", json);
  if (const Json* kind = field(v, "kind")) readField(*kind, out.kind, json);
  if (const Json* value = field(v, "value")) readField(*value, out.value, json);
}
void readField(const Json& v, std::vector<Detent>& out, const Json& json) {
  if (!v.is_array()) refuse("a list of detents", json);
  // Elements are added behind whatever `out` already holds, so the list read equals the list given
  // only if the field starts out empty.
  for (const auto& d : v) readField(d, out.emplace_back(), json);
}
template <class V>
void readField(const Json& v, std::optional<V>& out, const Json& json) {
  // The value is created first and then filled in place by the overload for its own type. A null
  // does not get this far, because field() has already dropped it, and the optional then keeps its
  // default.
  readField(v, out.emplace(), json);
}

template <class V>
Json writeField(const V& v) {
  // Leaves the conversion to the JSON library; the specialisations below cover types whose
  // recorded form is a name.
  return Json(v);
}
template <>
Json writeField(const Alignment& v) {
  return toString(v);
}
template <>
Json writeField(const Edge& v) {
  // edgesJson gives a list, and the first name in it stands for the field. The member must
  // therefore hold one edge, not an empty or combined set.
  return edgesJson(v)[0];
}
template <>
Json writeField(const ContentMode& v) {
  return v == ContentMode::fit ? "fit" : "fill";
}
template <class V>
Json writeField(const std::optional<V>& v) {
  // An unset value becomes null rather than a missing key; leaving out the key is decided in
  // writeFrom. Reading null back gives the field's default again.
  return v ? writeField(*v) : Json();
}

// A field of a recorded shape: its key and member. `omitted` leaves the key out of the JSON
// form while the member holds its default, as the shape has always been recorded.
template <class T, class M>
struct Field {
  // Keys are string literals, so the views taken of them in readRecord and TextRecord stay valid.
  const char* key;
  M T::*member;
  bool omitted = false;
};

// A recorded shape: the fields of T, read from and written to an object of those keys.
template <class T>
auto fieldsOf();

template <class T, class M>
void readInto(const Json& json, const Field<T, M>& f, T& out) {
  // A key that is missing or null leaves the member as T{} set it, so the defaults of a recorded
  // shape are those of its C++ type.
  if (const Json* v = field(json, f.key)) readField(*v, out.*(f.member), json);
}

template <class T, class M>
bool isDefault(const T& value, const Field<T, M>& f) {
  // The defaults are built once and then shared; a function-local static is initialised safely
  // even when several threads arrive together.
  static const T defaults{};
  return value.*(f.member) == defaults.*(f.member);
}

template <class T, class M>
void writeFrom(const T& value, const Field<T, M>& f, Json& j) {
  // A field not marked as omitted is written even at its default. A LineLimit without a limit
  // gives {"lines": null}, while an Underline at its default colour has no "color" key.
  if (!f.omitted || !isDefault(value, f)) j[f.key] = writeField(value.*(f.member));
}

template <class T>
T readRecord(const Json& json) {
  T out{};
  std::apply(
      [&](const auto&... f) {
        // The keys are checked before anything is read, so a misspelt one is reported instead of
        // quietly leaving its field at the default.
        onlyKeys(json, {std::string_view(f.key)...});
        (readInto(json, f, out), ...);
      },
      fieldsOf<T>());
  return out;
}

template <class T>
Json writeRecord(const T& value) {
  Json j = Json::object();
  std::apply([&](const auto&... f) { (writeFrom(value, f, j), ...); }, fieldsOf<T>());
  return j;
}

template <class T>
struct ReadRecord {
  T operator()(const Json& json, std::string_view) const { return readRecord<T>(json); }
};
template <class T>
struct WriteRecord {
  Json operator()(const T& value, std::string_view) const { return writeRecord(value); }
};

// A shape of one value under the table's first argument name.
template <class T, class V, V T::*Member>
struct ReadKeyed {
  T operator()(const Json& json, std::string_view key) const {
    // The one allowed key comes from the modifier's declaration, not from T, so several modifiers
    // can share a shape under different names.
    onlyKeys(json, {key});
    T out{};
    if (const Json* v = field(json, key)) readField(*v, out.*Member, json);
    return out;
  }
};
template <class T, class V, V T::*Member>
struct WriteKeyed {
  Json operator()(const T& value, std::string_view key) const {
    Json j = Json::object();
    j[std::string(key)] = writeField(value.*Member);
    return j;
  }
};

// ---- the text of the shapes most trees carry ----
// Written as Json::dump writes the Write functors' values, members in the order of their names;
// the modifier argument tests hold each to its Json.

void putText(foundation::JsonTextWriter& out, bool v) { out.boolean(v); }
void putText(foundation::JsonTextWriter& out, double v) { out.number(v); }
void putText(foundation::JsonTextWriter& out, int v) { out.integer(v); }
void putText(foundation::JsonTextWriter& out, const std::string& v) { out.text(v); }
void putText(foundation::JsonTextWriter& out, const Json& v) { out.value(v); }
void putText(foundation::JsonTextWriter& out, Alignment v) { out.plainText(toString(v)); }
void putText(foundation::JsonTextWriter& out, ContentMode v) {
  out.raw(v == ContentMode::fit ? "\"fit\"" : "\"fill\"");
}
// The fields few trees carry (colours, points, detents), through their JSON form.
template <class V>
void putText(foundation::JsonTextWriter& out, const V& v) {
  // The plain overloads above win for the types they name exactly. Other types, such as Color,
  // land here and not in the Json overload, because an exact template match beats a conversion.
  out.value(writeField(v));
}
template <class V>
void putText(foundation::JsonTextWriter& out, const std::optional<V>& v) {
  // Must agree with writeField, which turns an unset value into null.
  if (!v) return out.raw("null");
  putText(out, *v);
}

// One value under the table's first argument name.
template <class T, auto Member>
struct TextOne {
  void operator()(const T& value, std::string_view key, foundation::JsonTextWriter& out) const {
    // The value is written even at its default, as WriteKeyed and writeOne do: a Flag that is on
    // under the key "on" gives {"on":true}.
    out.raw('{');
    out.plainKey(key);
    putText(out, value.*Member);
    out.raw('}');
  }
};

// Calls `write` with the field of `fields` at `index`.
template <class Fields, class Write>
void withField(const Fields& fields, std::size_t index, Write&& write) {
  std::apply(
      [&](const auto&... f) {
        // The fields have different types, so a run-time index cannot pick one from the tuple. The
        // fold walks over all of them, counting, and calls `write` where the count matches.
        // `write` must therefore compile for each field type, and an index past the end calls
        // nothing.
        std::size_t i = 0;
        ((i++ == index ? write(f) : void()), ...);
      },
      fields);
}

// A recorded shape as writeRecord writes it.
template <class T>
struct TextRecord {
  void operator()(const T& value, std::string_view, foundation::JsonTextWriter& out) const {
    const auto fields = fieldsOf<T>();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    // The fields in the order of their keys, as the JSON object keeps them.
    static const auto order = [&] {
      // Worked out once for each T and then reused. AspectRatio lists "ratio" before
      // "contentMode", so its order is {1, 0}: the text has to follow the sorted keys of the JSON
      // object, not the order in fieldsOf.
      std::array<std::size_t, count> indices;
      std::array<std::string_view, count> keys;
      std::apply(
          [&](const auto&... f) {
            std::size_t i = 0;
            ((indices[i] = i, keys[i++] = f.key), ...);
          },
          fields);
      std::sort(indices.begin(), indices.end(),
                [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
      return indices;
    }();
    // Holds what goes before the next member: the opening brace for the first one, a comma
    // afterwards. If it is still a brace after the loop, each field was left out, and the brace
    // has yet to be written.
    char separator = '{';
    for (std::size_t index : order) {
      withField(fields, index, [&](const auto& f) {
        // The same test as in writeFrom. If the two differed, the text would depend on whether the
        // JSON had been made before.
        if (f.omitted && isDefault(value, f)) return;
        out.raw(separator);
        separator = ',';
        out.plainKey(f.key);
        putText(out, value.*(f.member));
      });
    }
    if (separator == '{') out.raw('{');
    out.raw('}');
  }
};

// A set of edges as edgesJson records it.
void putEdges(foundation::JsonTextWriter& out, Edge edges) {
  out.raw('[');
  bool first = true;
  // The result follows the order of kEdges, however the set was put together: bottom and top give
  // ["top","bottom"], no edges give [].
  for (std::size_t i = 0; i < std::size(kEdges); ++i) {
    if (!contains(edges, kEdges[i])) continue;
    if (!first) out.raw(',');
    first = false;
    out.raw('"');
    out.raw(kEdgeNames[i]);
    out.raw('"');
  }
  out.raw(']');
}

}  // namespace

// The names come in a fixed order and point to string literals, so they need no owner. A set
// without edges gives an empty list.
std::vector<const char*> edgeNames(Edge edges) {
  std::vector<const char*> out;
  if (contains(edges, Edge::top)) out.push_back("top");
  if (contains(edges, Edge::leading)) out.push_back("leading");
  if (contains(edges, Edge::bottom)) out.push_back("bottom");
  if (contains(edges, Edge::trailing)) out.push_back("trailing");
  return out;
}

namespace args {

namespace {
struct ReadNone {
  None operator()(const Json& json, std::string_view) const {
    // Only an empty object passes. Null arguments get through as well, because
    // ModifierArguments::read has turned them into an empty object by then.
    if (!json.is_object() || !json.empty()) refuse("empty", json);
    return {};
  }
};
struct WriteNone {
  Json operator()(const None&, std::string_view) const { return Json::object(); }
};
struct TextNone {
  void operator()(const None&, std::string_view, foundation::JsonTextWriter& out) const {
    out.raw("{}");
  }
};

// The one-value shapes: the value under the table's first argument name.
template <class T, auto Member, class V>
T readOne(const Json& json, std::string_view key, V fallback,
          bool (Json::*accepts)() const noexcept, std::string_view what) {
  // `accepts` is the Json test for the wanted type, applied only when a value is given. A missing
  // or null value takes `fallback`, which overwrites whatever default T has.
  onlyKeys(json, {key});
  const Json* v = field(json, key);
  if (v && !(v->*accepts)()) refuse(what, json);
  T out{};
  out.*Member = v ? v->get<V>() : std::move(fallback);
  return out;
}

template <class T, auto Member>
Json writeOne(const T& value, std::string_view key) {
  Json j = Json::object();
  j[std::string(key)] = value.*Member;
  return j;
}

struct ReadFlag {
  Flag operator()(const Json& json, std::string_view key) const {
    // Without a value the flag is on, so empty arguments switch the modifier on.
    return readOne<Flag, &Flag::on>(json, key, true, &Json::is_boolean, "a switch");
  }
};
struct WriteFlag {
  Json operator()(const Flag& f, std::string_view key) const {
    return writeOne<Flag, &Flag::on>(f, key);
  }
};

struct ReadNumber {
  Number operator()(const Json& json, std::string_view key) const {
    return readOne<Number, &Number::value>(json, key, 0.0, &Json::is_number, "a number");
  }
};
struct WriteNumber {
  Json operator()(const Number& n, std::string_view key) const {
    return writeOne<Number, &Number::value>(n, key);
  }
};

struct ReadName {
  Name operator()(const Json& json, std::string_view key) const {
    // A missing name becomes the empty string; OptionalName is the shape that keeps "not given"
    // apart from a name.
    return readOne<Name, &Name::value>(json, key, std::string(), &Json::is_string, "a name");
  }
};
struct WriteName {
  Json operator()(const Name& n, std::string_view key) const {
    return writeOne<Name, &Name::value>(n, key);
  }
};

struct ReadEdgeLength {
  EdgeLength operator()(const Json& json, std::string_view) const {
    // Starts from no edges and length 0, so missing edges mean none here, whereas ReadEdges takes
    // them to mean all. Keys other than the two are not looked at.
    EdgeLength out{static_cast<Edge>(0), 0};
    if (const Json* edges = field(json, "edges")) {
      if (!edges->is_array()) refuse("edges and a length", json);
      unsigned set = 0;
      for (const auto& e : *edges) {
        if (e == "top")
          set |= unsigned(Edge::top);
        else if (e == "leading")
          set |= unsigned(Edge::leading);
        else if (e == "bottom")
          set |= unsigned(Edge::bottom);
        else if (e == "trailing")
          set |= unsigned(Edge::trailing);
        else
          refuse("edges and a length", json);
      }
      out.edges = static_cast<Edge>(set);
    }
    if (const Json* length = field(json, "length")) {
      if (!length->is_number()) refuse("edges and a length", json);
      out.length = length->get<double>();
    }
    return out;
  }
};
struct WriteEdgeLength {
  Json operator()(const EdgeLength& e, std::string_view) const {
    return Json{{"edges", edgesJson(e.edges)}, {"length", e.length}};
  }
};
struct TextEdgeLength {
  void operator()(const EdgeLength& e, std::string_view, foundation::JsonTextWriter& out) const {
    // The members stand in alphabetical order, as the JSON object sorts them.
    out.raw("{\"edges\":");
    putEdges(out, e.edges);
    out.raw(",\"length\":");
    out.number(e.length);
    out.raw('}');
  }
};

struct ReadFrame {
  Frame operator()(const Json& json, std::string_view) const {
    Frame f;
    f.alignment = alignmentOf(json);
    auto read = [&](const char* key, std::optional<double>& v) {
      if (const Json* l = field(json, key)) {
        // A string is let through because JSON has no number for infinity; lengthFromJson
        // interprets it. A side that is missing or null stays unset, which is different from 0.
        if (!l->is_number() && !l->is_string()) refuse("a frame", json);
        v = lengthFromJson(*l);
      }
    };
    read("width", f.width);
    read("height", f.height);
    read("minWidth", f.minWidth);
    read("idealWidth", f.idealWidth);
    read("maxWidth", f.maxWidth);
    read("minHeight", f.minHeight);
    read("idealHeight", f.idealHeight);
    read("maxHeight", f.maxHeight);
    return f;
  }
};
struct TextFrame {
  void operator()(const Frame& f, std::string_view, foundation::JsonTextWriter& out) const {
    out.raw("{\"alignment\":");
    out.plainText(toString(f.alignment));
    // The alignment is always written first, so each length can begin with its comma and needs no
    // check for being the first member.
    auto put = [&](std::string_view key, const std::optional<double>& v) {
      if (!v) return;
      out.raw(',');
      out.plainKey(key);
      // As lengthJson records it.
      if (std::isinf(*v)) return out.raw(*v > 0 ? "\"infinity\"" : "\"-infinity\"");
      out.number(*v);
    };
    // This must stay in alphabetical order to match the text of the JSON object. WriteFrame can
    // use any order, since the object sorts its keys itself.
    put("height", f.height);
    put("idealHeight", f.idealHeight);
    put("idealWidth", f.idealWidth);
    put("maxHeight", f.maxHeight);
    put("maxWidth", f.maxWidth);
    put("minHeight", f.minHeight);
    put("minWidth", f.minWidth);
    put("width", f.width);
    out.raw('}');
  }
};
struct WriteFrame {
  Json operator()(const Frame& f, std::string_view) const {
    // The inner braces form a pair that begins with a string, which the JSON library takes as an
    // object with one member, not as an array.
    Json j{{"alignment", toString(f.alignment)}};
    auto put = [&](const char* key, const std::optional<double>& v) {
      if (v) j[key] = lengthOrNull(v);
    };
    put("width", f.width);
    put("height", f.height);
    put("minWidth", f.minWidth);
    put("idealWidth", f.idealWidth);
    put("maxWidth", f.maxWidth);
    put("minHeight", f.minHeight);
    put("idealHeight", f.idealHeight);
    put("maxHeight", f.maxHeight);
    return j;
  }
};

// The three lists hold the names ReadFont can find, and enumNamed searches them in the order
// given. A value missing here is refused on reading.
constexpr TextStyle kTextStyles[] = {
    TextStyle::largeTitle, TextStyle::title,       TextStyle::title2,  TextStyle::title3,
    TextStyle::headline,   TextStyle::subheadline, TextStyle::body,    TextStyle::callout,
    TextStyle::footnote,   TextStyle::caption,     TextStyle::caption2};
constexpr Weight kWeights[] = {Weight::ultraLight, Weight::thin,   Weight::light,
                               Weight::regular,    Weight::medium, Weight::semibold,
                               Weight::bold,       Weight::heavy,  Weight::black};
constexpr Design kDesigns[] = {Design::standard, Design::rounded, Design::serif,
                               Design::monospaced};

struct ReadFont {
  Font operator()(const Json& json, std::string_view) const {
    Font f;
    // A missing key keeps the value a new Font has. Style and size are read independently, so both
    // can be set at once; TextFont then writes the style alone.
    if (const Json* s = field(json, "style"))
      f.style = enumNamed(*s, kTextStyles, TextStyle::body, "a font");
    if (const Json* s = field(json, "size")) {
      if (!s->is_number()) refuse("a font", json);
      f.size = s->get<double>();
    }
    if (const Json* w = field(json, "weight"))
      f.weight = enumNamed(*w, kWeights, Weight::regular, "a font");
    if (const Json* d = field(json, "design"))
      f.design = enumNamed(*d, kDesigns, Design::standard, "a font");
    // This switch and the italic one are lenient: a value that is not a boolean counts as off,
    // where the other keys would throw.
    if (const Json* m = field(json, "monospacedDigit"))
      f.monospacedDigit = m->is_boolean() && m->get<bool>();
    if (const Json* i = field(json, "italic")) f.italic = i->is_boolean() && i->get<bool>();
    return f;
  }
};
struct WriteFont {
  Json operator()(const Font& f, std::string_view) const { return Json(f); }
};
// As to_json(Font) writes it (font.cpp).
struct TextFont {
  void operator()(const Font& f, std::string_view, foundation::JsonTextWriter& out) const {
    // Works as in TextRecord but needs no special case for an empty object: either style or size
    // is always written, so the opening brace always appears.
    char separator = '{';
    auto key = [&](std::string_view name) {
      out.raw(separator);
      separator = ',';
      out.plainKey(name);
    };
    if (f.design != Design::standard) {
      key("design");
      out.plainText(toString(f.design));
    }
    if (f.italic) {
      key("italic");
      out.boolean(true);
    }
    if (f.monospacedDigit) {
      key("monospacedDigit");
      out.boolean(true);
    }
    // Only one of the two is written, and a style takes precedence over a size. Both keys sort
    // between "monospacedDigit" and "weight", so the order holds either way.
    if (f.style) {
      key("style");
      out.plainText(toString(*f.style));
    } else {
      key("size");
      out.number(f.size);
    }
    if (f.weight) {
      key("weight");
      out.plainText(toString(*f.weight));
    }
    out.raw('}');
  }
};

struct ReadStyle {
  Style operator()(const Json& json, std::string_view) const {
    const Json* s = field(json, "style");
    // The style is required: missing, null or anything but an object throws, where most shapes
    // would fall back to a default.
    if (!s || !s->is_object()) refuse("a shape style", json);
    return Style{*s};
  }
};
struct WriteStyle {
  Json operator()(const Style& s, std::string_view) const { return Json{{"style", s.style()}}; }
};
struct TextStyle {
  void operator()(const Style& s, std::string_view, foundation::JsonTextWriter& out) const {
    out.raw("{\"style\":");
    // Many views draw with the same few styles, shared from the ShapeStyle they came from.
    out.sharedValue(s.shared);
    out.raw('}');
  }
};

struct ReadBackground {
  Background operator()(const Json& json, std::string_view) const {
    Background b;
    if (const Json* s = field(json, "style")) b.style = *s;
    if (const Json* s = field(json, "shape")) b.shape = *s;
    // The alignment matters only to a background without a style. With a style it is not read and
    // keeps its default, so an alignment given beside a style does not reach the typed value.
    if (b.style.is_null()) b.alignment = alignmentOf(json);
    return b;
  }
};
struct WriteBackground {
  Json operator()(const Background& b, std::string_view) const {
    // A background without a style is recorded by its alignment alone, and a shape it may hold is
    // left out. TextBackground makes the same choice.
    if (b.style.is_null()) return Json{{"alignment", toString(b.alignment)}};
    Json j{{"style", b.style}};
    if (!b.shape.is_null()) j["shape"] = b.shape;
    return j;
  }
};
struct TextBackground {
  void operator()(const Background& b, std::string_view, foundation::JsonTextWriter& out) const {
    if (b.style.is_null()) {
      out.raw("{\"alignment\":");
      out.plainText(toString(b.alignment));
      return out.raw('}');
    }
    out.raw('{');
    // "shape" sorts before "style", so the optional member comes first and brings the comma after
    // it.
    if (!b.shape.is_null()) {
      out.raw("\"shape\":");
      out.value(b.shape);
      out.raw(',');
    }
    out.raw("\"style\":");
    out.value(b.style);
    out.raw('}');
  }
};

struct ReadShape {
  Shape operator()(const Json& json, std::string_view key) const {
    onlyKeys(json, {key});
    const Json* v = field(json, key);
    if (v && !v->is_object()) refuse("a shape's properties", json);
    // Without properties the shape becomes an empty object, not null. That is why it has a reader
    // of its own instead of ReadKeyed, which would keep the default of Shape.
    return Shape{v ? *v : Json::object()};
  }
};

struct ReadEdges {
  Edges operator()(const Json& json, std::string_view) const {
    onlyKeys(json, {"edges"});
    const Json* edges = field(json, "edges");
    // No "edges" key means all edges, while an empty list means none.
    return Edges{edges ? edgeSetOf(*edges, json, "a set of edges") : Edge::all};
  }
};
struct WriteEdges {
  Json operator()(const Edges& e, std::string_view) const {
    return Json{{"edges", edgesJson(e.edges)}};
  }
};
struct TextEdges {
  void operator()(const Edges& e, std::string_view, foundation::JsonTextWriter& out) const {
    out.raw("{\"edges\":");
    putEdges(out, e.edges);
    out.raw('}');
  }
};
}  // namespace
}  // namespace args

namespace {
// The specialisations have to stand in the namespace that declares fieldsOf, so args is closed
// before them and opened again afterwards. They also have to come before the first recordType that
// uses them, because the return type is deduced from the body.
template <>
auto fieldsOf<args::Aligned>() {
  return std::tuple{Field{"alignment", &args::Aligned::alignment}};
}
template <>
auto fieldsOf<args::Axes>() {
  return std::tuple{Field{"horizontal", &args::Axes::horizontal},
                    Field{"vertical", &args::Axes::vertical}};
}
template <>
auto fieldsOf<args::LineLimit>() {
  return std::tuple{Field{"lines", &args::LineLimit::lines}};
}
template <>
auto fieldsOf<args::Point>() {
  return std::tuple{Field{"x", &args::Point::x}, Field{"y", &args::Point::y}};
}
template <>
auto fieldsOf<args::AspectRatio>() {
  return std::tuple{Field{"ratio", &args::AspectRatio::ratio},
                    Field{"contentMode", &args::AspectRatio::contentMode}};
}
template <>
auto fieldsOf<args::SafeAreaInset>() {
  // The third value marks a field whose key is left out at its default, here the spacing; the edge
  // and the alignment are always written.
  return std::tuple{Field{"edge", &args::SafeAreaInset::edge},
                    Field{"spacing", &args::SafeAreaInset::spacing, true},
                    Field{"alignment", &args::SafeAreaInset::alignment}};
}
template <>
auto fieldsOf<args::Underline>() {
  return std::tuple{Field{"on", &args::Underline::on},
                    Field{"color", &args::Underline::color, true}};
}
template <>
auto fieldsOf<args::Shadow>() {
  return std::tuple{Field{"color", &args::Shadow::color}, Field{"radius", &args::Shadow::radius},
                    Field{"x", &args::Shadow::x}, Field{"y", &args::Shadow::y}};
}
template <>
auto fieldsOf<args::Scale>() {
  return std::tuple{Field{"x", &args::Scale::x}, Field{"y", &args::Scale::y},
                    Field{"anchor", &args::Scale::anchor}};
}
template <>
auto fieldsOf<args::Rotation>() {
  return std::tuple{Field{"degrees", &args::Rotation::degrees},
                    Field{"anchor", &args::Rotation::anchor}};
}
template <>
auto fieldsOf<args::Glass>() {
  // A tint at its default leaves no key, while "shape" and "interactive" are always there.
  // Changing such a mark, or the default itself, changes the recorded JSON.
  return std::tuple{Field{"shape", &args::Glass::shape}, Field{"tint", &args::Glass::tint, true},
                    Field{"interactive", &args::Glass::interactive}};
}
template <>
auto fieldsOf<args::Stroke>() {
  return std::tuple{Field{"style", &args::Stroke::style},
                    Field{"lineWidth", &args::Stroke::lineWidth},
                    Field{"lineCap", &args::Stroke::lineCap, true}};
}
template <>
auto fieldsOf<args::Trim>() {
  return std::tuple{Field{"from", &args::Trim::from}, Field{"to", &args::Trim::to}};
}
template <>
auto fieldsOf<args::ButtonStyle>() {
  return std::tuple{Field{"style", &args::ButtonStyle::style},
                    Field{"custom", &args::ButtonStyle::custom, true}};
}
template <>
auto fieldsOf<args::ScrollBounce>() {
  return std::tuple{Field{"behavior", &args::ScrollBounce::behavior},
                    Field{"axes", &args::ScrollBounce::axes}};
}
template <>
auto fieldsOf<EdgeInsets>() {
  // The order here sets only the order of reading. Written text has the keys sorted: bottom,
  // leading, top, trailing.
  return std::tuple{Field{"top", &EdgeInsets::top}, Field{"leading", &EdgeInsets::leading},
                    Field{"bottom", &EdgeInsets::bottom}, Field{"trailing", &EdgeInsets::trailing}};
}
template <>
auto fieldsOf<args::Search>() {
  return std::tuple{Field{"prompt", &args::Search::prompt}, Field{"text", &args::Search::text}};
}
template <>
auto fieldsOf<args::LongPress>() {
  return std::tuple{Field{"minimumDuration", &args::LongPress::minimumDuration},
                    Field{"maximumDistance", &args::LongPress::maximumDistance, true}};
}
template <>
auto fieldsOf<args::Drag>() {
  return std::tuple{Field{"kind", &args::Drag::kind},
                    Field{"minimumDistance", &args::Drag::minimumDistance},
                    Field{"coordinateSpace", &args::Drag::coordinateSpace}};
}
template <>
auto fieldsOf<args::Feedback>() {
  return std::tuple{Field{"feedback", &args::Feedback::feedback},
                    Field{"trigger", &args::Feedback::trigger},
                    Field{"intensity", &args::Feedback::intensity, true}};
}
template <>
auto fieldsOf<args::SwipeActions>() {
  return std::tuple{Field{"edge", &args::SwipeActions::edge},
                    Field{"allowsFullSwipe", &args::SwipeActions::allowsFullSwipe}};
}
template <>
auto fieldsOf<args::Preference>() {
  return std::tuple{Field{"key", &args::Preference::key}, Field{"value", &args::Preference::value}};
}
template <>
auto fieldsOf<args::PreferenceChange>() {
  // The JSON key and the member may differ, as here, where "default" is a C++ keyword and cannot
  // name a member.
  return std::tuple{Field{"key", &args::PreferenceChange::key},
                    Field{"default", &args::PreferenceChange::defaultValue}};
}
template <>
auto fieldsOf<args::Change>() {
  return std::tuple{Field{"value", &args::Change::value}, Field{"initial", &args::Change::initial}};
}
template <>
auto fieldsOf<args::Animated>() {
  return std::tuple{Field{"animation", &args::Animated::animation},
                    Field{"value", &args::Animated::value}};
}
template <>
auto fieldsOf<args::Presentation>() {
  return std::tuple{Field{"kind", &args::Presentation::kind},
                    Field{"presented", &args::Presentation::presented}};
}
template <>
auto fieldsOf<args::Detents>() {
  return std::tuple{Field{"detents", &args::Detents::detents},
                    Field{"selection", &args::Detents::selection, true}};
}

template <class T>
constexpr ModifierArgumentType recordType() {
  // Reader, JSON writer and text writer all draw on the same fieldsOf list, so a new field is
  // added in one place.
  return typeOf<T, ReadRecord<T>, WriteRecord<T>, TextRecord<T>>();
}
template <class T, class V, V T::*Member>
constexpr ModifierArgumentType keyedType() {
  return typeOf<T, ReadKeyed<T, V, Member>, WriteKeyed<T, V, Member>, TextOne<T, Member>>();
}
}  // namespace

namespace args {
const Json& Style::style() const {
  // A style holding nothing reads as null. The static gives the returned reference something to
  // refer to that outlives the call.
  static const Json none;
  return shared ? *shared : none;
}

// constinit makes the compiler reject an entry that would need code at start-up, so other static
// data can refer to these constants whatever the order of initialisation. Each entry is also an
// identity: sameAs compares their addresses, so two entries for the same C++ type would count as
// different.
constinit const ModifierArgumentType none = typeOf<None, ReadNone, WriteNone, TextNone>();
constinit const ModifierArgumentType flag =
    typeOf<Flag, ReadFlag, WriteFlag, TextOne<Flag, &Flag::on>>();
constinit const ModifierArgumentType number =
    typeOf<Number, ReadNumber, WriteNumber, TextOne<Number, &Number::value>>();
constinit const ModifierArgumentType name =
    typeOf<Name, ReadName, WriteName, TextOne<Name, &Name::value>>();
constinit const ModifierArgumentType edgeLength =
    typeOf<EdgeLength, ReadEdgeLength, WriteEdgeLength, TextEdgeLength>();
constinit const ModifierArgumentType frame = typeOf<Frame, ReadFrame, WriteFrame, TextFrame>();
constinit const ModifierArgumentType font = typeOf<Font, ReadFont, WriteFont, TextFont>();
constinit const ModifierArgumentType style = typeOf<Style, ReadStyle, WriteStyle, TextStyle>();
constinit const ModifierArgumentType background =
    typeOf<Background, ReadBackground, WriteBackground, TextBackground>();
// Takes any JSON under its key, as the member is itself a Json; null is treated like a missing
// key.
constinit const ModifierArgumentType value =
    typeOf<Value, ReadKeyed<Value, Json, &Value::value>, WriteKeyed<Value, Json, &Value::value>,
           TextOne<Value, &Value::value>>();
constinit const ModifierArgumentType shape =
    typeOf<Shape, ReadShape, WriteKeyed<Shape, Json, &Shape::shape>,
           TextOne<Shape, &Shape::shape>>();
// Missing and null both leave the value unset, and an unset value is written as null under its
// key.
constinit const ModifierArgumentType optionalName =
    keyedType<OptionalName, std::optional<std::string>, &OptionalName::value>();
constinit const ModifierArgumentType tint = keyedType<Tint, Color, &Tint::color>();
constinit const ModifierArgumentType optionalTint =
    keyedType<OptionalTint, std::optional<Color>, &OptionalTint::color>();
// Has its own reader because a missing list means all edges, which the keyed reader would leave to
// the type's default.
constinit const ModifierArgumentType edges = typeOf<Edges, ReadEdges, WriteEdges, TextEdges>();
constinit const ModifierArgumentType aligned = recordType<Aligned>();
constinit const ModifierArgumentType axes = recordType<Axes>();
constinit const ModifierArgumentType lineLimit = recordType<LineLimit>();
constinit const ModifierArgumentType point = recordType<Point>();
constinit const ModifierArgumentType aspectRatio = recordType<AspectRatio>();
constinit const ModifierArgumentType safeAreaInset = recordType<SafeAreaInset>();
constinit const ModifierArgumentType underline = recordType<Underline>();
constinit const ModifierArgumentType shadow = recordType<Shadow>();
constinit const ModifierArgumentType scale = recordType<Scale>();
constinit const ModifierArgumentType rotation = recordType<Rotation>();
constinit const ModifierArgumentType glass = recordType<Glass>();
constinit const ModifierArgumentType stroke = recordType<Stroke>();
constinit const ModifierArgumentType trim = recordType<Trim>();
constinit const ModifierArgumentType buttonStyle = recordType<ButtonStyle>();
constinit const ModifierArgumentType scrollBounce = recordType<ScrollBounce>();
constinit const ModifierArgumentType insets = recordType<EdgeInsets>();
constinit const ModifierArgumentType search = recordType<Search>();
constinit const ModifierArgumentType longPress = recordType<LongPress>();
constinit const ModifierArgumentType drag = recordType<Drag>();
constinit const ModifierArgumentType feedback = recordType<Feedback>();
constinit const ModifierArgumentType swipeActions = recordType<SwipeActions>();
constinit const ModifierArgumentType preference = recordType<Preference>();
constinit const ModifierArgumentType preferenceChange = recordType<PreferenceChange>();
constinit const ModifierArgumentType change = recordType<Change>();
constinit const ModifierArgumentType animated = recordType<Animated>();
constinit const ModifierArgumentType presentation = recordType<Presentation>();
constinit const ModifierArgumentType detents = recordType<Detents>();

}  // namespace args

// ---- ModifierArguments ----

namespace {
// The JSON form is made on first use from any thread that reads a shared tree.
std::mutex& jsonMutex() {
  // One mutex serves all instances, and it is not recursive. While json() holds it, a type's
  // toJson must not ask another ModifierArguments for its JSON, or the thread would wait for
  // itself.
  static std::mutex m;
  return m;
}

std::string_view firstKey(const ModifierDeclaration& d) {
  // Takes the text before the first colon: "x: number, y: number" gives "x". Without a colon, find
  // returns npos and the whole text is the key.
  return d.arguments.substr(0, d.arguments.find(':'));
}
}  // namespace

ModifierArguments ModifierArguments::read(Json json, const ModifierDeclaration& declaration) {
  // Null stands for "no arguments"; the readers refuse anything but an object.
  if (json.is_null()) json = Json::object();
  ModifierArguments a;
  a.type_ = &declaration.type;
  a.key_ = firstKey(declaration);
  // Reading comes before the move on the next line, which empties `json`. If it throws, the caller
  // gets no half-filled object.
  a.typed_ = a.type_->fromJson(json, a.key_);
  // Keeping the given form means that json() returns it without the defaults filled in: a flag
  // read from {} stays {} even though its typed value is on.
  a.json_ = std::make_shared<const Json>(std::move(json));  // kept as given
  a.given_ = true;
  return a;
}

ModifierArguments::ModifierArguments(const ModifierArguments& other)
    : typed_(other.typed_), type_(other.type_), key_(other.key_), given_(other.given_) {
  // Another thread may be making the JSON of `other` at this moment, so only json_ is copied under
  // the lock. The typed value is shared, not copied, which works because it is const.
  std::lock_guard lock(jsonMutex());
  json_ = other.json_;
}

ModifierArguments& ModifierArguments::operator=(const ModifierArguments& other) {
  if (this == &other) return *this;
  typed_ = other.typed_;
  type_ = other.type_;
  key_ = other.key_;
  given_ = other.given_;
  std::lock_guard lock(jsonMutex());
  json_ = other.json_;
  return *this;
}

const Json& ModifierArguments::json() const {
  // The lock is held while the JSON is made, so two threads cannot both make it. The reference
  // returned afterwards stays good until this object is assigned to or destroyed.
  std::lock_guard lock(jsonMutex());
  if (!json_) {
    json_ =
        std::make_shared<const Json>(type_ ? type_->toJson(typed_.get(), key_) : Json::object());
  }
  return *json_;
}

void ModifierArguments::writeJson(foundation::JsonTextWriter& out) const {
  // Holding a share of the JSON lets the lock go before the writing starts, so a long write does
  // not hold up other threads.
  std::shared_ptr<const Json> made;
  {
    std::lock_guard lock(jsonMutex());
    made = json_;
  }
  // Made before, or read as given: that is the text.
  if (made) return out.value(*made);
  if (!type_) return out.raw("{}");
  // Writes straight from the typed value and does not keep any JSON, so writing a tree does not
  // fill json_ in its nodes.
  type_->writeJson(typed_.get(), key_, out);
}

bool ModifierArguments::sameAs(const ModifierArguments& other) const {
  if (type_ != other.type_ || key_ != other.key_) return false;
  // Copies share their typed value, so the usual comparison of a copy with its source ends here
  // without looking at the contents.
  if (typed_ == other.typed_ && given_ == other.given_) return true;
  // JSON read is kept as it came, which equal values need not share.
  if (type_ && typed_ && other.typed_ && !given_ && !other.given_)
    return type_->equal(typed_.get(), other.typed_.get());
  // Reached when at least one side was read from JSON or a typed value is missing. The forms
  // decide, not the values: a flag read as {} differs from one built as on, whose form names its
  // key. Each json() call releases the lock before the other takes it.
  return json() == other.json();
}

void ModifierArguments::wrongType() const {
  throw WrongModifierArguments("modifier arguments " + json().dump() + " are not of the type read");
}

void to_json(Json& j, const ModifierArguments& a) { j = a.json(); }

void ModifierArguments::bind(const ModifierDeclaration& declaration) {
  // Only the key changes; JSON already made keeps the old one. Bind therefore belongs before the
  // first call of json().
  key_ = firstKey(declaration);
}

}  // namespace platform::ui
