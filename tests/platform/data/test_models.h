/*
 * Defines two linked model types on top of PersistentModel, and a schema that holds both. A folder
 * reaches its notes through a to-many link whose inverse is the note's to-one "folder" link. Typed
 * getters and setters go through value() and setValue() by property position, so the enums, the
 * property lists and the types named in std::get have to agree. New objects come from make(),
 * which fills in a fresh id on top of what makeForRestore() builds.
 */
#pragma once
// Two small models for the store's tests: folders holding notes, linked like profiles and
// their sessions.

#include <optional>
#include <string>

#include "platform/data/model_container.h"
#include "platform/data/persistent_model.h"
#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace testmodels {

using namespace platform::data;
using platform::foundation::Date;

class Note;

class Folder : public PersistentModel {
 public:
  // Positions in the property list below, counted from 0: kNotes is 3, the fourth entry.
  // Reordering one without the other would make the accessors use the wrong property.
  enum : std::size_t { kId, kName, kOrder, kNotes };
  static const EntityDescription& entityDescription() {
    static const EntityDescription d{
        "Folder",
        {Property::attribute("id", AttributeType::uuid).unique(),
         Property::attribute("name", AttributeType::text),
         Property::attribute("order", AttributeType::integer).defaultsTo(std::int64_t{0}),
         Property::toManyLink("notes", "Note", "folder")},
        {}};
    return d;
  }
  // The constructor is private and out of std::make_shared's reach, hence the plain new. No id or
  // name is set here; make() does that.
  static std::shared_ptr<Folder> makeForRestore() { return std::shared_ptr<Folder>(new Folder()); }
  static std::shared_ptr<Folder> make(const std::string& name, std::int64_t order = 0) {
    auto f = makeForRestore();
    f->setValue(kId, platform::foundation::UUID().uuidString());
    f->setName(name);
    f->setOrder(order);
    return f;
  }
  std::string id() const { return std::get<std::string>(value(kId)); }
  std::string name() const { return std::get<std::string>(value(kName)); }
  void setName(const std::string& n) { setValue(kName, n); }
  std::int64_t order() const { return std::get<std::int64_t>(value(kOrder)); }
  void setOrder(std::int64_t o) { setValue(kOrder, o); }
  std::vector<std::shared_ptr<Note>> notes() const;

 private:
  Folder() : PersistentModel(entityDescription()) {}
};

class Note : public PersistentModel {
 public:
  enum : std::size_t { kId, kTitle, kCreatedAt, kEndedAt, kFolder };
  static const EntityDescription& entityDescription() {
    // The last entry covers notes without an end: its condition holds for the rows where endedAt()
    // gives nullopt.
    static const EntityDescription d{
        "Note",
        {Property::attribute("id", AttributeType::text).unique(),
         Property::attribute("title", AttributeType::text),
         Property::attribute("createdAt", AttributeType::date),
         Property::attribute("endedAt", AttributeType::date).optional(),
         Property::toOneLink("folder", "Folder")},
        {{"Note_open", {"createdAt"}, "\"endedAt\" IS NULL"}}};
    return d;
  }
  static std::shared_ptr<Note> makeForRestore() { return std::shared_ptr<Note>(new Note()); }
  static std::shared_ptr<Note> make(const std::string& title, double createdAt,
                                    const std::shared_ptr<Folder>& folder) {
    auto n = makeForRestore();
    n->setValue(kId, platform::foundation::UUID().uuidString());
    n->setTitle(title);
    n->setValue(kCreatedAt, createdAt);
    // Without a folder the link is left unset.
    if (folder) n->setRelatedObject(kFolder, folder);
    return n;
  }
  std::string id() const { return std::get<std::string>(value(kId)); }
  void setId(const std::string& id) { setValue(kId, id); }
  std::string title() const { return std::get<std::string>(value(kTitle)); }
  void setTitle(const std::string& t) { setValue(kTitle, t); }
  double createdAt() const { return std::get<double>(value(kCreatedAt)); }
  void setCreatedAt(double t) { setValue(kCreatedAt, t); }
  std::optional<double> endedAt() const {
    const auto& v = value(kEndedAt);
    return isNull(v) ? std::nullopt : std::optional<double>(std::get<double>(v));
  }
  void setEndedAt(std::optional<double> t) {
    // An empty StoredValue stands for null, which endedAt() turns back into nullopt.
    setValue(kEndedAt, t ? StoredValue{*t} : StoredValue{});
  }
  std::shared_ptr<Folder> folder() const {
    // The cast is unchecked; it relies on the link being declared with "Folder" as its target.
    return std::static_pointer_cast<Folder>(relatedObject(kFolder));
  }

 private:
  Note() : PersistentModel(entityDescription()) {}
};

// Defined after Note because the cast needs the complete type.
inline std::vector<std::shared_ptr<Note>> Folder::notes() const {
  std::vector<std::shared_ptr<Note>> out;
  for (auto& m : relatedObjects(kNotes)) out.push_back(std::static_pointer_cast<Note>(m));
  return out;
}

inline Schema testSchema(int version = 1) { return Schema::of<Folder, Note>(version); }

}  // namespace testmodels
