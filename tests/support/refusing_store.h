#pragma once
// A store that refuses every later insert and update, as on a full disk or a broken store:
// for tests of what the user is told when a save fails.

#include <string>
#include <vector>

#include "platform/data/model_container.h"

namespace murvi::test {

inline void makeStoreRefuseWrites(platform::data::ModelContainer& container) {
  auto& db = container.database();
  auto tables = db.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  std::vector<std::string> names;
  while (tables.step()) names.push_back(tables.text(0));
  for (const auto& name : names) {
    for (const char* op : {"INSERT", "UPDATE"}) {
      db.exec("CREATE TRIGGER refuse_" + std::string(op) + "_" + name + " BEFORE " + op + " ON \"" +
              name + "\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }
  }
}

}  // namespace murvi::test
