#include "platform/ui/props.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace platform::ui {

namespace {

const Json& nullJson() {
  static const Json null;
  return null;
}

const std::vector<Prop>& noProps() {
  // Never destroyed: nothing to register for the program's exit.
  static const std::vector<Prop>& none = *new std::vector<Prop>();
  return none;
}

// The list is kept in the order of its keys: lookups stop early and iteration matches the
// order of the JSON form.
auto keyLess = [](const Prop& p, std::string_view key) { return p.key < key; };

}  // namespace

PropValue::PropValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      break;
    case Json::value_t::boolean:
      value_ = value.get<bool>();
      break;
    case Json::value_t::number_integer:
      value_ = value.get<std::int64_t>();
      break;
    case Json::value_t::number_unsigned:
      if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
        value_ = value.get<std::int64_t>();
      else
        value_ = std::make_shared<const Json>(value);
      break;
    case Json::value_t::number_float:
      value_ = value.get<double>();
      break;
    case Json::value_t::string:
      value_ = value.get<std::string>();
      break;
    default:
      value_ = std::make_shared<const Json>(value);
  }
}

PropValue::PropValue(Json&& value) {
  if (value.is_string())
    value_ = std::move(value.get_ref<std::string&>());
  else if (value.is_structured())
    value_ = std::make_shared<const Json>(std::move(value));
  else
    *this = PropValue(std::as_const(value));
}

const std::string& PropValue::emptyString() {
  static const std::string empty;
  return empty;
}

const Json& PropValue::nested() const {
  auto j = std::get_if<std::shared_ptr<const Json>>(&value_);
  return j ? **j : nullJson();
}

Json PropValue::toJson() const {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<T, std::shared_ptr<const Json>>)
          return *v;
        else
          return v;
      },
      value_);
}

bool operator==(const PropValue& a, const PropValue& b) {
  if (a.isNested() && b.isNested()) {
    const auto& x = std::get<std::shared_ptr<const Json>>(a.value_);
    const auto& y = std::get<std::shared_ptr<const Json>>(b.value_);
    return x == y || *x == *y;
  }
  if (a.isNested() || b.isNested()) return a.toJson() == b.toJson();
  // A whole number and a number of the same value are equal, as in the JSON form.
  if (a.isNumber() && b.isNumber()) return a.as<double>(0) == b.as<double>(0);
  return a.value_ == b.value_;
}

Props::Props(std::initializer_list<Prop> props) {
  if (props.size() == 0) return;
  // Views list their few properties once per frame: copied in one go, then put in order.
  list_ = std::make_shared<std::vector<Prop>>(props);
  auto& l = *list_;
  auto byKey = [](const Prop& a, const Prop& b) { return a.key < b.key; };
  if (!std::is_sorted(l.begin(), l.end(), byKey)) {
    // An insertion sort: as stable as a stable sort, without the buffer that one allocates for
    // a list this short.
    for (std::size_t i = 1; i < l.size(); ++i) {
      for (std::size_t j = i; j > 0 && byKey(l[j], l[j - 1]); --j) std::swap(l[j], l[j - 1]);
    }
  }
  // A key given twice keeps its last value, as setting it twice would.
  auto sameKey = [](const Prop& a, const Prop& b) { return a.key == b.key; };
  if (std::adjacent_find(l.begin(), l.end(), sameKey) != l.end()) {
    std::vector<Prop> unique;
    for (auto& p : l) {
      if (!unique.empty() && unique.back().key == p.key)
        unique.back() = std::move(p);
      else
        unique.push_back(std::move(p));
    }
    l = std::move(unique);
  }
}

Props::Props(const Json& object) {
  if (!object.is_object() || object.empty()) return;
  // The object's members come in the order of their keys already.
  list_ = std::make_shared<std::vector<Prop>>();
  list_->reserve(object.size());
  for (const auto& [key, value] : object.items()) list_->push_back({key, PropValue(value)});
}

const std::vector<Prop>& Props::list() const { return list_ ? *list_ : noProps(); }

std::vector<Prop>& Props::mut() {
  if (!list_)
    list_ = std::make_shared<std::vector<Prop>>();
  else if (list_.use_count() > 1)
    list_ = std::make_shared<std::vector<Prop>>(*list_);
  return *list_;
}

const PropValue* Props::find(std::string_view key) const {
  const auto& l = list();
  auto it = std::lower_bound(l.begin(), l.end(), key, keyLess);
  return it != l.end() && it->key == key ? &it->value : nullptr;
}

const Json& Props::nested(std::string_view key) const {
  const PropValue* v = find(key);
  return v ? v->nested() : nullJson();
}

Json Props::json(std::string_view key) const {
  const PropValue* v = find(key);
  return v ? v->toJson() : Json();
}

Json Props::toJson() const {
  Json out = Json::object();
  for (const Prop& p : list()) out[p.key] = p.value.toJson();
  return out;
}

std::string Props::dump() const { return toJson().dump(); }

void Props::set(std::string_view key, PropValue value) {
  auto& l = mut();
  auto it = std::lower_bound(l.begin(), l.end(), key, keyLess);
  if (it != l.end() && it->key == key)
    it->value = std::move(value);
  else
    l.insert(it, {std::string(key), std::move(value)});
}

void Props::erase(std::string_view key) {
  if (!contains(key)) return;
  auto& l = mut();
  auto it = std::lower_bound(l.begin(), l.end(), key, keyLess);
  l.erase(it);
}

}  // namespace platform::ui
