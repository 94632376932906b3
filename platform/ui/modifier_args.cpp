#include "platform/ui/modifier_args.h"

#include <mutex>

#include "platform/ui/modifier_table.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace {

[[noreturn]] void refuse(std::string_view what, const Json& json) {
  throw WrongModifierArguments("modifier arguments " + json.dump() + " are not " +
                               std::string(what));
}

const Json* field(const Json& json, std::string_view key) {
  if (!json.is_object()) refuse("an object", json);
  auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

template <class Enum, std::size_t N>
Enum enumNamed(const Json& json, const Enum (&values)[N], Enum fallback, std::string_view what) {
  if (!json.is_string()) refuse(what, json);
  for (Enum v : values)
    if (toString(v) == json.get_ref<const std::string&>()) return v;
  (void)fallback;
  refuse(what, json);
}

constexpr Alignment kAlignments[] = {
    Alignment::center,      Alignment::leading,       Alignment::trailing,
    Alignment::top,         Alignment::bottom,        Alignment::topLeading,
    Alignment::topTrailing, Alignment::bottomLeading, Alignment::bottomTrailing};

Alignment alignmentOf(const Json& json) {
  const Json* a = field(json, "alignment");
  return a ? enumNamed(*a, kAlignments, Alignment::center, "an alignment") : Alignment::center;
}

template <class T, class Read, class Write>
constexpr ModifierArgumentType typeOf() {
  return ModifierArgumentType{
      typeid(T),
      [](const Json& json, std::string_view key) -> std::shared_ptr<const void> {
        return std::make_shared<const T>(Read{}(json, key));
      },
      [](const void* value, std::string_view key) {
        return Write{}(*static_cast<const T*>(value), key);
      }};
}

Json lengthOrNull(const std::optional<double>& v) { return v ? lengthJson(*v) : Json(); }

}  // namespace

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
    if (!json.is_object() || !json.empty()) refuse("empty", json);
    return {};
  }
};
struct WriteNone {
  Json operator()(const None&, std::string_view) const { return Json::object(); }
};

// The one-value shapes: the value under the table's first argument name.
template <class T, auto Member, class V>
T readOne(const Json& json, std::string_view key, V fallback,
          bool (Json::*accepts)() const noexcept, std::string_view what) {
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

struct ReadFrame {
  Frame operator()(const Json& json, std::string_view) const {
    Frame f;
    f.alignment = alignmentOf(json);
    auto read = [&](const char* key, std::optional<double>& v) {
      if (const Json* l = field(json, key)) {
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
struct WriteFrame {
  Json operator()(const Frame& f, std::string_view) const {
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
    if (const Json* m = field(json, "monospacedDigit"))
      f.monospacedDigit = m->is_boolean() && m->get<bool>();
    if (const Json* i = field(json, "italic")) f.italic = i->is_boolean() && i->get<bool>();
    return f;
  }
};
struct WriteFont {
  Json operator()(const Font& f, std::string_view) const { return Json(f); }
};

struct ReadStyle {
  Style operator()(const Json& json, std::string_view) const {
    const Json* s = field(json, "style");
    if (!s || !s->is_object()) refuse("a shape style", json);
    return Style{*s};
  }
};
struct WriteStyle {
  Json operator()(const Style& s, std::string_view) const { return Json{{"style", s.style}}; }
};

struct ReadBackground {
  Background operator()(const Json& json, std::string_view) const {
    Background b;
    if (const Json* s = field(json, "style")) b.style = *s;
    if (const Json* s = field(json, "shape")) b.shape = *s;
    if (b.style.is_null()) b.alignment = alignmentOf(json);
    return b;
  }
};
struct WriteBackground {
  Json operator()(const Background& b, std::string_view) const {
    if (b.style.is_null()) return Json{{"alignment", toString(b.alignment)}};
    Json j{{"style", b.style}};
    if (!b.shape.is_null()) j["shape"] = b.shape;
    return j;
  }
};
}  // namespace

constinit const ModifierArgumentType none = typeOf<None, ReadNone, WriteNone>();
constinit const ModifierArgumentType flag = typeOf<Flag, ReadFlag, WriteFlag>();
constinit const ModifierArgumentType number = typeOf<Number, ReadNumber, WriteNumber>();
constinit const ModifierArgumentType name = typeOf<Name, ReadName, WriteName>();
constinit const ModifierArgumentType edgeLength =
    typeOf<EdgeLength, ReadEdgeLength, WriteEdgeLength>();
constinit const ModifierArgumentType frame = typeOf<Frame, ReadFrame, WriteFrame>();
constinit const ModifierArgumentType font = typeOf<Font, ReadFont, WriteFont>();
constinit const ModifierArgumentType style = typeOf<Style, ReadStyle, WriteStyle>();
constinit const ModifierArgumentType background =
    typeOf<Background, ReadBackground, WriteBackground>();

}  // namespace args

// ---- ModifierArguments ----

namespace {
// The JSON form is made on first use from any thread that reads a shared tree.
std::mutex& jsonMutex() {
  static std::mutex m;
  return m;
}

std::string_view firstKey(const ModifierDeclaration& d) {
  return d.arguments.substr(0, d.arguments.find(':'));
}
}  // namespace

ModifierArguments ModifierArguments::untyped(Json json) {
  ModifierArguments a;
  a.json_ = std::make_shared<const Json>(json.is_null() ? Json::object() : std::move(json));
  return a;
}

ModifierArguments ModifierArguments::read(Json json, const ModifierDeclaration* declaration) {
  if (json.is_null()) json = Json::object();
  if (!declaration || !declaration->type) return untyped(std::move(json));
  ModifierArguments a;
  a.type_ = declaration->type;
  a.key_ = firstKey(*declaration);
  a.typed_ = a.type_->fromJson(json, a.key_);
  a.json_ = std::make_shared<const Json>(std::move(json));  // kept as given
  return a;
}

ModifierArguments::ModifierArguments(const ModifierArguments& other)
    : typed_(other.typed_), type_(other.type_), key_(other.key_) {
  std::lock_guard lock(jsonMutex());
  json_ = other.json_;
}

ModifierArguments& ModifierArguments::operator=(const ModifierArguments& other) {
  if (this == &other) return *this;
  typed_ = other.typed_;
  type_ = other.type_;
  key_ = other.key_;
  std::lock_guard lock(jsonMutex());
  json_ = other.json_;
  return *this;
}

const Json& ModifierArguments::json() const {
  std::lock_guard lock(jsonMutex());
  if (!json_) {
    json_ =
        std::make_shared<const Json>(type_ ? type_->toJson(typed_.get(), key_) : Json::object());
  }
  return *json_;
}

void ModifierArguments::set(const std::string& key, Json value) {
  if (type_) throw WrongModifierArguments("typed modifier arguments change only by their type");
  Json j = json();
  j[key] = std::move(value);
  json_ = std::make_shared<const Json>(std::move(j));
}

void ModifierArguments::wrongType() const {
  throw WrongModifierArguments("modifier arguments " + json().dump() + " are not of the type read");
}

void to_json(Json& j, const ModifierArguments& a) { j = a.json(); }

void ModifierArguments::bind(const ModifierDeclaration& declaration) {
  key_ = firstKey(declaration);
}

}  // namespace platform::ui
