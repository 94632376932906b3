#include "platform/data/model_context.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

#include "platform/data/model_container.h"
#include "platform/data/model_error.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/utf8_text.h"

namespace platform::data {

namespace {

Signal<DidSaveNotification>& didSaveSignal() {
  static Signal<DidSaveNotification> signal;
  return signal;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// `SELECT "_pk","name",... FROM "Entity"`, the start of every read of an entity's rows, made
// in one buffer with room for the condition and order that follow.
std::string selectColumns(const EntityDescription& e, const std::vector<std::size_t>& columns) {
  std::size_t size = e.name.size() + 160;
  for (auto c : columns) size += e.properties[c].name.size() + 3;
  std::string sql;
  sql.reserve(size);
  sql += "SELECT \"_pk\"";
  for (auto c : columns) {
    sql += ",\"";
    sql += e.properties[c].name;
    sql += '"';
  }
  sql += " FROM \"";
  sql += e.name;
  sql += '"';
  return sql;
}

void bindValue(foundation::SqliteStatement& statement, int index, const StoredValue& value) {
  switch (value.index()) {
    case 0:
      statement.bindNull(index);
      break;
    case 1:
      statement.bind(index, std::get<std::int64_t>(value));
      break;
    case 2:
      statement.bind(index, std::get<double>(value));
      break;
    case 3:
      statement.bind(index, std::string_view(std::get<std::string>(value)));
      break;
    default: {
      const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
      statement.bindBlob(index, bytes.data(), bytes.size());
    }
  }
}

// A stored column read back with the in-memory type its property uses, whatever the column
// happened to hold (an integer default in a date column, say).
StoredValue readColumn(foundation::SqliteStatement& row, int column, AttributeType type) {
  if (row.isNull(column)) return {};
  switch (type) {
    case AttributeType::boolean:
    case AttributeType::integer:
      return row.int64(column);
    case AttributeType::real:
    case AttributeType::date:
      return row.real(column);
    case AttributeType::data:
      return row.blob(column);
    default:
      // A text property is a string, and a string is always UTF-8: bytes a damaged store left
      // in the column are replaced here, so that no save of this or another record stops at the
      // JSON encoder, which refuses them.
      return foundation::replacingInvalidUtf8(row.text(column));
  }
}

// The order in which rows that compare equal on every sort key come back: stored rows in the
// store's order, then unsaved inserts in the order they were inserted.
std::int64_t tieOrder(const PersistentModel& m, std::uint64_t insertionSequence) {
  if (m.persistentIdentifier() != 0) return m.persistentIdentifier();
  return std::numeric_limits<std::int64_t>::max() / 2 +
         static_cast<std::int64_t>(insertionSequence);
}

std::atomic<std::uint64_t> nextContextSerial{1};

}  // namespace

ModelContext::ModelContext(ModelContainer& container)
    : container_(container),
      serial_(nextContextSerial.fetch_add(1, std::memory_order_relaxed)),
      self_(std::make_shared<ModelContext*>(this)) {}

ModelContext::~ModelContext() {
  auto detach = [](const std::shared_ptr<PersistentModel>& m) {
    if (m) m->context_ = nullptr;
  };
  for (auto& [entity, rows] : registered_) {
    for (auto& [row, weak] : rows) detach(weak.lock());
  }
  for (auto& m : inserted_) detach(m);
  for (auto& m : changed_) detach(m);
  for (auto& m : deleted_) detach(m);
}

Connection ModelContext::observeDidSave(std::function<void(const DidSaveNotification&)> cb) {
  return didSaveSignal().connect(std::move(cb));
}

bool ModelContext::hasChanges() const {
  return !inserted_.empty() || !changed_.empty() || !deleted_.empty();
}

void ModelContext::insert(const std::shared_ptr<PersistentModel>& model) {
  if (!model || model->context_ == this) return;
  if (model->context_) throw ModelError("The object belongs to another model context");
  container_.schema().entity(model->entity().name);  // throws for a model of another schema
  model->context_ = this;
  model->isDeleted_ = false;
  model->isPendingInsert_ = true;
  model->insertionSequence_ = nextInsertionSequence_++;
  inserted_.push_back(model);
  // Objects linked to this one before it had a context come along, as related objects do.
  for (auto& list : model->detachedRelated_) {
    for (auto& weak : list) {
      if (auto other = weak.lock()) insert(other);
    }
    list.clear();
  }
  for (std::size_t i = 0; i < model->links_.size(); ++i) {
    if (model->links_[i] && !model->links_[i]->context_) insert(model->links_[i]);
  }
  scheduleAutosave();
}

void ModelContext::deleteModel(const std::shared_ptr<PersistentModel>& model) {
  if (!model || model->isDeleted_) return;
  if (model->context_ != this) throw ModelError("The object does not belong to this context");
  model->isDeleted_ = true;
  if (model->isPendingInsert_) {
    std::erase(inserted_, model);
    model->isPendingInsert_ = false;
    model->context_ = nullptr;
    return;
  }
  deleted_.push_back(model);
  scheduleAutosave();
}

void ModelContext::modelDidChange(PersistentModel& model) {
  if (model.isPendingInsert_ || model.isDeleted_ || model.hasUnsavedChanges_) return;
  model.hasUnsavedChanges_ = true;
  changed_.push_back(model.shared_from_this());
  scheduleAutosave();
}

void ModelContext::scheduleAutosave() {
  if (!autosaveEnabled_ || autosaveScheduled_ || container_.isReadOnly()) return;
  autosaveScheduled_ = true;
  std::weak_ptr<ModelContext*> weak = self_;
  foundation::RunLoop::main().post([weak] {
    auto self = weak.lock();
    if (!self) return;
    (*self)->autosaveScheduled_ = false;
    try {
      (*self)->save();
    } catch (const ModelError&) {
      // Ignored: an automatic save has nobody to report to; the changes stay pending and the
      // next explicit save reports the error.
    }
  });
}

namespace {

// The model's properties that are stored in columns, in schema order.
std::vector<std::size_t> columnsOf(const EntityDescription& e) {
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < e.properties.size(); ++i) {
    if (e.properties[i].hasColumn()) columns.push_back(i);
  }
  return columns;
}

}  // namespace

void ModelContext::save() {
  if (!hasChanges()) return;
  if (container_.isReadOnly()) throw ModelError("The store was opened read-only");
  auto& db = container_.database();

  std::vector<std::int64_t> newRowIds;
  try {
    db.transaction([&] {
      newRowIds = writeInsertions(db);
      writeUpdates(db);
      writeDeletions(db);
    });
  } catch (const foundation::SqliteError& e) {
    throw ModelError(std::string("The changes could not be saved: ") + e.what());
  }
  didSaveSignal().emit(settleSaved(newRowIds));
}

std::vector<std::int64_t> ModelContext::writeInsertions(foundation::SqliteDatabase& db) {
  std::vector<std::int64_t> newRowIds;
  // One prepared statement per model, reused for every object.
  std::unordered_map<std::string, foundation::SqliteStatement> inserts;
  for (const auto& m : inserted_) {
    const auto& e = m->entity();
    auto columns = columnsOf(e);
    auto it = inserts.find(e.name);
    if (it == inserts.end()) {
      std::string names, marks;
      for (auto c : columns) {
        names += (names.empty() ? "" : ",") + quoted(e.properties[c].name);
        marks += marks.empty() ? "?" : ",?";
      }
      it = inserts
               .emplace(e.name, db.prepare("INSERT INTO " + quoted(e.name) + " (" + names +
                                           ") VALUES (" + marks + ")"))
               .first;
    }
    auto& statement = it->second;
    statement.reset();
    int index = 1;
    for (auto c : columns) bindValue(statement, index++, m->values_[c]);
    statement.run();
    newRowIds.push_back(db.lastInsertRowId());
  }
  return newRowIds;
}

void ModelContext::writeUpdates(foundation::SqliteDatabase& db) {
  // One prepared statement per model, reused for every object.
  std::unordered_map<std::string, foundation::SqliteStatement> updates;
  for (const auto& m : changed_) {
    if (m->isDeleted_ || m->rowId_ == 0) continue;
    const auto& e = m->entity();
    auto columns = columnsOf(e);
    auto it = updates.find(e.name);
    if (it == updates.end()) {
      std::string sets;
      for (auto c : columns) {
        sets += (sets.empty() ? "" : ",") + quoted(e.properties[c].name) + "=?";
      }
      it = updates
               .emplace(e.name, db.prepare("UPDATE " + quoted(e.name) + " SET " + sets +
                                           " WHERE \"_pk\"=?"))
               .first;
    }
    auto& statement = it->second;
    statement.reset();
    int index = 1;
    for (auto c : columns) bindValue(statement, index++, m->values_[c]);
    statement.bind(index, m->rowId_);
    statement.run();
  }
}

void ModelContext::writeDeletions(foundation::SqliteDatabase& db) {
  const Schema& schema = container_.schema();
  for (const auto& m : deleted_) {
    const auto& e = m->entity();
    db.prepare("DELETE FROM " + quoted(e.name) + " WHERE \"_pk\"=?").bind(1, m->rowId_).run();
    // Delete rule nullify: links that pointed at the deleted object are cleared.
    auto unique = e.uniqueProperty();
    if (!unique || isNull(m->values_[*unique])) continue;
    for (const auto& other : schema.entities()) {
      for (const auto& p : other.description.properties) {
        if (p.type != AttributeType::toOne || p.destination != e.name) continue;
        auto statement = db.prepare("UPDATE " + quoted(other.description.name) + " SET " +
                                    quoted(p.name) + "=NULL WHERE " + quoted(p.name) + "=?");
        bindValue(statement, 1, m->values_[*unique]);
        statement.run();
      }
    }
  }
}

DidSaveNotification ModelContext::settleSaved(const std::vector<std::int64_t>& newRowIds) {
  DidSaveNotification note;
  note.context = this;
  for (std::size_t i = 0; i < inserted_.size(); ++i) {
    auto& m = inserted_[i];
    m->rowId_ = newRowIds[i];
    m->isPendingInsert_ = false;
    m->hasUnsavedChanges_ = false;
    registered_[m->entity().name][m->rowId_] = m;
    note.inserted.push_back({m->entity().name, m->rowId_});
  }
  for (auto& m : changed_) {
    m->hasUnsavedChanges_ = false;
    if (!m->isDeleted_ && m->rowId_ != 0) note.updated.push_back({m->entity().name, m->rowId_});
  }
  auto deleted = std::move(deleted_);
  inserted_.clear();
  changed_.clear();
  deleted_.clear();
  for (auto& m : deleted) {
    note.deleted.push_back({m->entity().name, m->rowId_});
    registered_[m->entity().name].erase(m->rowId_);
    m->context_ = nullptr;
    if (auto unique = m->entity().uniqueProperty()) {
      nullifyLinksTo(m->entity().name, m->values_[*unique]);
    }
  }
  return note;
}

void ModelContext::rollback() {
  for (auto& m : inserted_) {
    m->isPendingInsert_ = false;
    m->hasUnsavedChanges_ = false;
    m->context_ = nullptr;
  }
  inserted_.clear();
  std::vector<std::shared_ptr<PersistentModel>> stale = std::move(changed_);
  changed_.clear();
  for (auto& m : deleted_) {
    m->isDeleted_ = false;
    stale.push_back(m);
  }
  deleted_.clear();
  for (auto& m : stale) m->hasUnsavedChanges_ = false;
  for (auto& m : stale) {
    if (m->rowId_ != 0) reload(m);
  }
}

void ModelContext::reload(const std::shared_ptr<PersistentModel>& model) {
  const auto& entity = container_.schema().entity(model->entity().name);
  const auto& columns = container_.storedColumns(model->entity().name);
  std::string sql = selectColumns(entity.description, columns) + " WHERE \"_pk\"=?";
  try {
    auto lease = container_.database().cached(sql);
    auto& statement = *lease;
    statement.bind(1, model->rowId_);
    // A clean registered object takes the row's values.
    if (statement.step()) materialize(entity, statement, columns);
  } catch (const foundation::SqliteError& e) {
    throw ModelError(std::string("The store could not be read: ") + e.what());
  }
}

void ModelContext::nullifyLinksTo(const std::string& entity, const StoredValue& identifier) {
  if (isNull(identifier)) return;
  for (const auto& other : container_.schema().entities()) {
    const auto& props = other.description.properties;
    for (std::size_t p = 0; p < props.size(); ++p) {
      if (props[p].type != AttributeType::toOne || props[p].destination != entity) continue;
      auto clear = [&](const std::shared_ptr<PersistentModel>& m) {
        if (!m || isNull(m->values_[p]) || compareStoredValues(m->values_[p], identifier) != 0) {
          return;
        }
        m->values_[p] = StoredValue{};
        m->links_[p].reset();
      };
      for (auto& [row, weak] : registered_[other.description.name]) clear(weak.lock());
      for (auto& m : inserted_) {
        if (m->entity().name == other.description.name) clear(m);
      }
    }
  }
}

std::shared_ptr<PersistentModel> ModelContext::findUnique(const std::string& entity,
                                                          const StoredValue& identifier) {
  const auto& description = container_.schema().entity(entity).description;
  auto unique = description.uniqueProperty();
  if (!unique) return nullptr;
  auto found = fetch(entity, Predicate::equal(*unique, identifier), {}, 1);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<PersistentModel> ModelContext::materialize(
    const Schema::Entity& entity, foundation::SqliteStatement& row,
    const std::vector<std::size_t>& columns) {
  const auto& description = entity.description;
  std::int64_t rowId = row.int64(0);
  auto& rows = registered_[description.name];
  std::vector<StoredValue> values;
  std::shared_ptr<PersistentModel> existing;
  if (auto it = rows.find(rowId); it != rows.end()) existing = it->second.lock();
  if (existing) {
    // A clean object takes what the store holds now (another process may have written it);
    // one with unsaved changes keeps them.
    if (!existing->hasUnsavedChanges_ && !existing->isDeleted_) {
      values = existing->values_;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        values[columns[i]] =
            readColumn(row, static_cast<int>(i) + 1, description.properties[columns[i]].type);
      }
      existing->adopt(std::move(values), true);
    }
    return existing;
  }
  auto model = entity.makeForRestore();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    model->values_[columns[i]] =
        readColumn(row, static_cast<int>(i) + 1, description.properties[columns[i]].type);
  }
  model->rowId_ = rowId;
  model->context_ = this;
  rows[rowId] = model;
  return model;
}

// The rows the store holds that may match, filtered, sorted and limited by the store as far as
// SQL can; `staleRows` is how many of them unsaved changes may take out again.
std::vector<std::shared_ptr<PersistentModel>> ModelContext::fetchFromStore(
    const Schema::Entity& entity, const std::vector<std::size_t>& columns,
    const std::optional<Predicate>& predicate, const std::vector<SortDescriptor>& sortBy,
    std::optional<std::size_t> fetchLimit, std::size_t staleRows) {
  const auto& description = entity.description;
  std::vector<std::shared_ptr<PersistentModel>> candidates;
  std::string sql = selectColumns(description, columns);
  std::vector<StoredValue> bindings;
  bool filteredByStore = true;
  if (predicate) {
    const std::size_t select = sql.size();
    sql += " WHERE ";
    filteredByStore = predicate->appendSql(description, sql, bindings);
    if (!filteredByStore) {
      sql.resize(select);
      bindings.clear();
    }
  }
  const std::size_t unordered = sql.size();
  sql += " ORDER BY ";
  bool sortedByStore = true;
  for (const auto& s : sortBy) {
    const auto& p = description.properties.at(s.property);
    if (!p.hasColumn() || std::find(columns.begin(), columns.end(), s.property) == columns.end()) {
      sortedByStore = false;
      sql.resize(unordered);
      sql += " ORDER BY ";
      break;
    }
    sql += '"';
    sql += p.name;
    sql += s.ascending ? "\" ASC," : "\" DESC,";
  }
  sql += "\"_pk\" ASC";
  // The store may return rows that unsaved changes take out again, so it is asked for that
  // many more than the limit.
  if (fetchLimit && filteredByStore && sortedByStore) {
    sql += " LIMIT ";
    sql += std::to_string(*fetchLimit + staleRows);
  }
  try {
    // Prepared once per connection: a screen fetches the same shapes on every frame.
    auto lease = container_.database().cached(sql);
    auto& statement = *lease;
    int index = 1;
    for (const auto& b : bindings) bindValue(statement, index++, b);
    while (statement.step()) candidates.push_back(materialize(entity, statement, columns));
  } catch (const foundation::SqliteError& e) {
    throw ModelError(std::string("The store could not be read: ") + e.what());
  }
  return candidates;
}

void ModelContext::forEachSavedRow(
    const std::string& entityName, const Predicate& predicate,
    const std::vector<std::size_t>& properties,
    const std::function<void(const std::vector<StoredValue>&)>& row) {
  const auto& description = container_.schema().entity(entityName).description;
  const auto& columns = container_.storedColumns(entityName);
  std::string where;
  std::vector<StoredValue> bindings;
  if (!predicate.appendSql(description, where, bindings))
    throw std::logic_error("forEachSavedRow needs a predicate the store can evaluate");
  // Positions in `properties` of those the store has a column for; the others stay absent.
  std::vector<std::size_t> read;
  std::string sql = "SELECT \"_pk\"";
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (std::find(columns.begin(), columns.end(), properties[i]) == columns.end()) continue;
    read.push_back(i);
    sql += "," + quoted(description.properties.at(properties[i]).name);
  }
  // In no asked order, so that the store walks whichever index serves the predicate (a
  // profile's rows among a store of many) rather than every row in the order of the table.
  sql += " FROM " + quoted(description.name) + " WHERE " + where;
  std::vector<StoredValue> values(properties.size());
  try {
    auto lease = container_.database().cached(sql);
    auto& statement = *lease;
    int index = 1;
    for (const auto& b : bindings) bindValue(statement, index++, b);
    while (statement.step()) {
      for (std::size_t c = 0; c < read.size(); ++c)
        values[read[c]] = readColumn(statement, static_cast<int>(c) + 1,
                                     description.properties[properties[read[c]]].type);
      row(values);
    }
  } catch (const foundation::SqliteError& e) {
    throw ModelError(std::string("The store could not be read: ") + e.what());
  }
}

std::vector<std::shared_ptr<PersistentModel>> ModelContext::fetch(
    const std::string& entityName, const std::optional<Predicate>& predicate,
    const std::vector<SortDescriptor>& sortBy, std::optional<std::size_t> fetchLimit) {
  const auto& entity = container_.schema().entity(entityName);
  const auto& columns = container_.storedColumns(entityName);

  // Objects whose stored row may no longer tell the truth: they are checked in memory.
  std::vector<std::shared_ptr<PersistentModel>> pending;
  std::size_t staleRows = 0;
  for (auto& m : inserted_) {
    if (m->entity().name == entityName) pending.push_back(m);
  }
  for (auto& m : changed_) {
    if (m->entity().name == entityName && !m->isDeleted_) pending.push_back(m), ++staleRows;
  }
  for (auto& m : deleted_) {
    if (m->entity().name == entityName) ++staleRows;
  }

  std::vector<std::shared_ptr<PersistentModel>> candidates;
  if (!columns.empty())
    candidates = fetchFromStore(entity, columns, predicate, sortBy, fetchLimit, staleRows);

  std::vector<std::shared_ptr<PersistentModel>> result;
  result.reserve(candidates.size() + pending.size());
  auto matches = [&](const std::shared_ptr<PersistentModel>& m) {
    return !m->isDeleted_ && (!predicate || predicate->evaluate(*m));
  };
  for (auto& m : candidates) {
    if (!m->hasUnsavedChanges_ && matches(m)) result.push_back(m);
  }
  for (auto& m : pending) {
    if (matches(m)) result.push_back(m);
  }

  std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
    for (const auto& s : sortBy) {
      int c = compareStoredValues(a->values_[s.property], b->values_[s.property]);
      if (c != 0) return s.ascending ? c < 0 : c > 0;
    }
    return tieOrder(*a, a->insertionSequence_) < tieOrder(*b, b->insertionSequence_);
  });
  if (fetchLimit && result.size() > *fetchLimit) result.resize(*fetchLimit);
  return result;
}

}  // namespace platform::data
