/*
 * Runs a ModelContext against a real store and checks what it shows before a save, what reaches
 * the file, and what a failed save or a rollback leaves. A typical test inserts Folder and Note
 * objects, saves, and reopens the store so that the next fetch reads the file instead of objects
 * already in memory. Other tests watch save notifications and property reads and writes, let the
 * main loop save, or compare the store's predicate results with evaluation in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/data/model_container.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"
#include "tests/platform/data/test_models.h"

using namespace testmodels;
using platform::foundation::ScopedDeviceDirectory;

namespace {

// The directory is declared before the container, so it is in place when the container opens and
// outlives it at the end.
struct Store {
  ScopedDeviceDirectory device;
  std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(testSchema());
  ModelContext& context() { return container->mainContext(); }
  void reopen() {
    // The old container is closed first; assigning directly would open the second while the first
    // still had the store. References taken from context() before this call dangle after it.
    container.reset();
    container = std::make_unique<ModelContainer>(testSchema());
  }
};

// The false sorts in descending order and the 1 is the limit: with open notes created at 100 and
// 200, only the one at 200 comes back.
FetchDescriptor<Note> openNotesNewestFirst() {
  return {Predicate::isNull(Note::kEndedAt), {{Note::kCreatedAt, false}}, 1};
}

// Keeps the order of the notes, so comparing titles also checks sorting.
std::vector<std::string> titles(const std::vector<std::shared_ptr<Note>>& notes) {
  std::vector<std::string> out;
  for (auto& n : notes) out.push_back(n->title());
  return out;
}

}  // namespace

TEST(ModelContext, SavedObjectsComeBackAfterReopeningWithTheirLinks) {
  Store store;
  auto folder = Folder::make("Work", 3);
  store.context().insert(folder);
  // The note needs no insert of its own: linking it to a folder in the context brings it in.
  auto note = Note::make("plan", 100, folder);
  // The fraction would show if the end time were cut to a whole number on its way through the
  // store.
  note->setEndedAt(250.5);
  store.context().save();
  auto folderId = folder->id();

  store.reopen();
  auto folders = store.context().fetch<Folder>();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->id(), folderId);
  EXPECT_EQ(folders[0]->order(), 3);
  auto notes = folders[0]->notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->title(), "plan");
  EXPECT_EQ(notes[0]->endedAt(), 250.5);
  EXPECT_EQ(notes[0]->folder(), folders[0]) << "the link resolves to the same object";
}

TEST(ModelContext, FetchingARowTwiceGivesTheSameObject) {
  Store store;
  store.context().insert(Folder::make("A"));
  store.context().save();
  store.reopen();
  auto first = store.context().fetch<Folder>();
  auto second = store.context().fetch<Folder>();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].get(), second[0].get());
}

// The running-note fetch (no end, newest first, limit 1) must reflect what the context holds
// before it is saved.
TEST(ModelContext, FetchSeesUnsavedInsertsEditsAndDeletes) {
  struct Case {
    const char* name;
    std::function<void(ModelContext&, std::vector<std::shared_ptr<Note>>&,
                       std::shared_ptr<Folder>&)>
        change;
    // Holds one title at most, because the fetch has a limit of 1, and is empty when no note is
    // open.
    std::vector<std::string> expected;
  };
  // Each case starts from a (100, open), b (200, open) and c (400, ended at 450). Unchanged, the
  // answer is b, since c is newer but ended; ending or deleting b leaves a, and reopening c puts
  // it first.
  const std::vector<Case> cases = {
      {"no change", [](auto&, auto&, auto&) {}, {"b"}},
      {"unsaved insert newer than all",
       [](ModelContext& c, auto&, auto& f) { c.insert(Note::make("new", 500, f)); },
       {"new"}},
      {"newest stored note ended without saving",
       [](ModelContext&, auto& n, auto&) { n[1]->setEndedAt(300); },
       {"a"}},
      {"ended note reopened without saving",
       [](ModelContext&, auto& n, auto&) { n[2]->setEndedAt(std::nullopt); },
       {"c"}},
      {"newest stored note deleted",
       [](ModelContext& c, auto& n, auto&) { c.deleteModel(n[1]); },
       {"a"}},
      {"start time moved past the newest",
       [](ModelContext&, auto& n, auto&) { n[0]->setCreatedAt(999); },
       {"a"}},
      {"every open note ended",
       [](ModelContext&, auto& n, auto&) {
         // An end before the creation time still counts as ended, because the fetch only asks
         // whether the value is absent.
         n[0]->setEndedAt(1);
         n[1]->setEndedAt(1);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A store per case keeps one case's unsaved changes out of the next.
    Store store;
    auto folder = Folder::make("F");
    store.context().insert(folder);
    std::vector<std::shared_ptr<Note>> notes = {
        Note::make("a", 100, folder), Note::make("b", 200, folder), Note::make("c", 400, folder)};
    notes[2]->setEndedAt(450);
    store.context().save();
    // Nothing is saved before the fetch, so the rows are out of date. With b ended only in memory,
    // its row still looks open, and a limit of 1 applied to the rows alone would find b and miss
    // a.
    c.change(store.context(), notes, folder);
    EXPECT_EQ(titles(store.context().fetch(openNotesNewestFirst())), c.expected);
  }
}

TEST(ModelContext, SortsByEveryKeyThenByStoreOrderWithUnsavedInsertsLast) {
  Store store;
  auto older = Folder::make("older", 1);
  auto tied = Folder::make("tied", 0);
  store.context().insert(older);
  store.context().insert(tied);
  store.context().save();
  auto fresh = Folder::make("fresh", 0);
  store.context().insert(fresh);
  // The two folders with order 0 come first: tied has a row and so precedes fresh, which has none
  // yet. The folder older was inserted first, but its order of 1 puts it last.
  auto sorted = store.context().fetch<Folder>({std::nullopt, {{Folder::kOrder, true}}, {}});
  std::vector<std::string> names;
  for (auto& f : sorted) names.push_back(f->name());
  EXPECT_EQ(names, (std::vector<std::string>{"tied", "fresh", "older"}));
}

TEST(ModelContext, AFailedSaveWritesNothingAndKeepsTheChangesPending) {
  Store store;
  auto a = Note::make("a", 1, nullptr);
  store.context().insert(a);
  store.context().save();

  auto renamed = store.context().fetch<Note>()[0];
  renamed->setTitle("renamed");
  auto clash = Note::make("clash", 2, nullptr);
  // The repeated id makes the save fail. The new title is valid by itself, so what becomes of it
  // shows whether both changes are written as one unit.
  clash->setId(a->id());
  store.context().insert(clash);
  EXPECT_THROW(store.context().save(), ModelError);
  EXPECT_TRUE(store.context().hasChanges());
  // An object without a row has identifier 0, and the failed save must not leave it with another.
  EXPECT_EQ(clash->persistentIdentifier(), 0);

  Store* s = &store;
  // Drops the container with its changes still pending, so the next one shows only what reached
  // the file.
  s->container.reset();
  s->container = std::make_unique<ModelContainer>(testSchema());
  auto stored = s->context().fetch<Note>();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->title(), "a") << "the edit saved with the clash was rolled back";
}

TEST(ModelContext, DeletingTheLinkTargetNullifiesTheLinksAndKeepsTheLinkedObjects) {
  Store store;
  auto folder = Folder::make("F");
  store.context().insert(folder);
  auto loaded = Note::make("loaded", 1, folder);
  store.context().save();
  store.context().deleteModel(folder);
  store.context().save();

  // The object in memory loses its link without a new fetch; the reopened store then shows that
  // the saved link was cleared too.
  EXPECT_EQ(loaded->folder(), nullptr);
  store.reopen();
  auto notes = store.context().fetch<Note>();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->folder(), nullptr);
  EXPECT_TRUE(store.context().fetch<Folder>().empty());
}

TEST(ModelContext, LinkingToAnObjectInAContextInsertsTheNewObjectAndListsItOnTheOtherSide) {
  Store store;
  auto folder = Folder::make("F");
  store.context().insert(folder);
  store.context().save();
  auto note = Note::make("n", 1, folder);
  EXPECT_EQ(note->modelContext(), &store.context());
  EXPECT_EQ(folder->notes(), (std::vector<std::shared_ptr<Note>>{note}));

  // Links also work outside a context: the folder lists its note before either has been inserted.
  auto detached = Folder::make("D");
  auto child = Note::make("c", 1, detached);
  EXPECT_EQ(detached->notes(), (std::vector<std::shared_ptr<Note>>{child}));
  // Inserting the folder brings in the note already linked to it.
  store.context().insert(detached);
  EXPECT_EQ(child->modelContext(), &store.context());
}

TEST(ModelContext, DidSaveNamesTheSavingContextAndWhatChanged) {
  Store store;
  std::vector<DidSaveNotification> seen;
  // The observer is registered on the class and not on one context, so it also hears the save of
  // the second context below.
  auto connection =
      ModelContext::observeDidSave([&](const DidSaveNotification& n) { seen.push_back(n); });
  auto folder = Folder::make("F");
  store.context().insert(folder);
  store.context().save();
  folder->setName("G");
  store.context().save();
  store.context().save();  // nothing to write: no notification

  // A second context on the same container finds the folder because it has been saved.
  ModelContext other(*store.container);
  auto mine = other.fetch<Folder>()[0];
  other.deleteModel(mine);
  other.save();

  // Four saves give three notifications: the insert, the rename and the delete. The save with no
  // changes gives none.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].context, &store.context());
  EXPECT_EQ(seen[0].inserted.size(), 1u);
  EXPECT_EQ(seen[1].updated,
            (std::vector<PersistentIdentifier>{{"Folder", folder->persistentIdentifier()}}));
  EXPECT_EQ(seen[2].context, &other);
  EXPECT_EQ(seen[2].deleted.size(), 1u);
}

TEST(PersistentModel, ReportsEveryWriteAndEveryObservedRead) {
  auto folder = Folder::make("F");
  std::vector<std::size_t> writes;
  // The callback gets the index of the written property, the same number as the Folder constants.
  // No context or store is needed for this.
  auto connection = folder->observe([&](std::size_t p) { writes.push_back(p); });
  folder->setOrder(2);
  folder->setOrder(2);  // same value: still an observed write
  folder->setName("G");
  EXPECT_EQ(writes, (std::vector<std::size_t>{Folder::kOrder, Folder::kOrder, Folder::kName}));

  std::vector<std::size_t> reads;
  {
    // The callback is told which object was read, so reads of other models can be left out by
    // address.
    PersistentModel::AccessScope scope([&](const PersistentModel& m, std::size_t p) {
      if (&m == folder.get()) reads.push_back(p);
    });
    (void)folder->name();
    (void)folder->order();
  }
  (void)folder->name();  // outside the scope: not reported
  EXPECT_EQ(reads, (std::vector<std::size_t>{Folder::kName, Folder::kOrder}));

  connection.disconnect();
  folder->setOrder(5);
  // Still the three writes from before, as the one after disconnect() is not reported.
  EXPECT_EQ(writes.size(), 3u);
}

TEST(ModelContext, AutosaveWritesChangesWhenTheMainLoopRuns) {
  Store store;
  // The main loop is shared by the whole process, so it is reset before the insert gives it work.
  platform::foundation::RunLoop::main().reset();
  store.context().insert(Folder::make("auto"));
  // There is no call to save() here; running the loop is what has to write the insert.
  platform::foundation::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(store.context().hasChanges());
  store.reopen();
  EXPECT_EQ(store.context().fetch<Folder>().size(), 1u);
}

// Whatever the predicate, the store's SQL and the in-memory evaluation must pick the same
// objects; an unsaved copy of every stored object is checked in memory.
TEST(Predicate, StoreAndMemoryAgreeIncludingAbsentValues) {
  Store store;
  auto folder = Folder::make("F");
  store.context().insert(folder);
  auto a = Note::make("a", 100, folder);
  auto b = Note::make("b", 200, folder);
  b->setEndedAt(250);
  auto c = Note::make("c", 300, nullptr);
  store.context().save();

  // Negation is the delicate case. In SQL a comparison with NULL is neither true nor false, and
  // NOT leaves it so, while in C++ the negation of false is true. Note a has no end, so it shows
  // whether both sides treat an absent value alike.
  const std::vector<std::pair<const char*, Predicate>> cases = {
      {"ended after 240", Predicate::greater(Note::kEndedAt, 240.0)},
      {"not ended after 240", !Predicate::greater(Note::kEndedAt, 240.0)},
      {"not equal to a", Predicate::notEqual(Note::kTitle, std::string("a"))},
      {"in folder", Predicate::equal(Note::kFolder, folder->id())},
      {"no folder or late",
       Predicate::isNull(Note::kFolder) || Predicate::greaterOrEqual(Note::kCreatedAt, 200.0)},
      {"title in list", Predicate::in(Note::kTitle, {std::string("a"), std::string("c")})},
      {"empty list", Predicate::in(Note::kTitle, {})},
      {"open and before 250",
       Predicate::isNull(Note::kEndedAt) && Predicate::less(Note::kCreatedAt, 250.0)},
      // The store evaluates the first half only, then gives the whole to memory.
      {"open and a test only memory can make",
       Predicate::isNull(Note::kEndedAt) && Predicate::custom([](const PersistentModel& m) {
         // Note a passes both halves, while b is already out because it ended at 250. std::get
         // throws if the title is not a string.
         return std::get<std::string>(m.storedValue(Note::kTitle)) != "c";
       })},
  };
  for (const auto& [name, predicate] : cases) {
    SCOPED_TRACE(name);
    // Starts each case with a new context, so the fetch has no loaded objects or pending changes
    // to draw on.
    store.reopen();
    auto fromStore = titles(store.context().fetch<Note>({predicate, {}, {}}));
    auto all = store.context().fetch<Note>();
    std::vector<std::string> inMemory;
    for (auto& n : all) {
      if (predicate.evaluate(*n)) inMemory.push_back(n->title());
    }
    // The titles are compared in order, which relies on both unsorted fetches listing the rows in
    // the same order.
    EXPECT_EQ(fromStore, inMemory);
  }
}

TEST(ModelContext, RollbackDiscardsPendingInsertsEditsAndDeletes) {
  Store store;
  auto folder = Folder::make("Work");
  store.context().insert(folder);
  auto kept = Note::make("kept", 100, folder);
  auto edited = Note::make("draft", 200, folder);
  store.context().save();

  // A delete, an edit and an insert are all pending when the rollback comes, so one call has to
  // undo the three kinds together.
  store.context().deleteModel(kept);
  edited->setTitle("changed");
  auto added = Note::make("added", 300, folder);
  store.context().rollback();

  EXPECT_FALSE(store.context().hasChanges());
  EXPECT_FALSE(kept->isDeleted());
  EXPECT_EQ(edited->title(), "draft");
  // The object itself survives the undone insert, but belongs to no context.
  EXPECT_EQ(added->modelContext(), nullptr);
  EXPECT_EQ(titles(store.context().fetch<Note>({std::nullopt, {{Note::kCreatedAt, true}}, {}})),
            (std::vector<std::string>{"kept", "draft"}));
}

TEST(ModelContext, AFailedSaveRolledBackLeavesTheObjectsAsStored) {
  Store store;
  auto folder = Folder::make("Work");
  store.context().insert(folder);
  auto note = Note::make("plan", 100, folder);
  store.context().save();
  // The trigger makes the database refuse a delete that is otherwise valid, so the failure comes
  // in the middle of the save and not from the context's own checks.
  store.container->database().exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON \"Note\" BEGIN SELECT RAISE(ABORT, 'disk full'); "
      "END");

  store.context().deleteModel(note);
  EXPECT_THROW(store.context().save(), ModelError);
  store.context().rollback();

  EXPECT_EQ(titles(store.context().fetch<Note>()), std::vector<std::string>{"plan"});
  // The note must return to its folder's list as well as to the fetch.
  EXPECT_EQ(folder->notes().size(), 1u);
}

TEST(ModelContext, SavedRowsAreReadWithoutObjectsOrUnsavedChanges) {
  Store store;
  auto work = Folder::make("Work");
  auto home = Folder::make("Home");
  store.context().insert(work);
  store.context().insert(home);
  auto first = Note::make("first", 100, work);
  first->setEndedAt(150);
  // The test keeps no pointer to these two notes; their links to folders in the context are enough
  // to have them saved.
  Note::make("second", 200, work);
  Note::make("elsewhere", 300, home);
  store.context().save();
  const std::string workId = work->id();
  store.reopen();
  auto& context = store.context();
  auto folders = context.fetch<Folder>({Predicate::equal(Folder::kId, workId), {}, {}});
  ASSERT_EQ(folders.size(), 1u);
  // Matches the folder predicate below but has no row, so its absence from the result shows that
  // only saved rows are read.
  Note::make("unsaved", 400, folders[0]);

  std::vector<std::pair<std::string, std::optional<double>>> rows;
  int objectsRead = 0;
  {
    // Counts property reads on any model while the rows are visited; zero means that the values
    // came without going through objects.
    PersistentModel::AccessScope reads(
        [&objectsRead](const PersistentModel&, std::size_t) { ++objectsRead; });
    context.forEachSavedRow("Note", Predicate::equal(Note::kFolder, workId),
                            {Note::kTitle, Note::kEndedAt}, [&rows](const auto& values) {
                              // Values arrive in the order the properties were asked for: title,
                              // then end. An absent end holds no double, so get_if gives null and
                              // the row gets nullopt.
                              const auto* ended = std::get_if<double>(&values[1]);
                              rows.emplace_back(
                                  std::get<std::string>(values[0]),
                                  ended ? std::optional<double>(*ended) : std::nullopt);
                            });
  }
  // No order was asked for, so the rows are sorted by title before they are compared.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::optional<double>>>{
                      {"first", 150.0}, {"second", std::nullopt}}));
  EXPECT_EQ(objectsRead, 0);
  // A custom test needs an object to look at, and this call makes none. It is refused as a
  // caller's mistake, with logic_error instead of ModelError.
  EXPECT_THROW(context.forEachSavedRow(
                   "Note", Predicate::custom([](const PersistentModel&) { return true; }),
                   {Note::kTitle}, [](const auto&) {}),
               std::logic_error);
  // A store that cannot be read says so.
  store.container->database().exec("DROP TABLE \"Note\"");
  // The store can evaluate this predicate itself, so the call gets past the refusal above and
  // fails on the dropped table.
  EXPECT_THROW(context.forEachSavedRow("Note", Predicate::notNull(Note::kTitle), {Note::kTitle},
                                       [](const auto&) {}),
               ModelError);
}
