/*
 * Keeps purchases as rows of one SQLite table; every operation goes through withLedger, which
 * lends it a connection. The reads share query() and read(), while record, approve and revoke give
 * the row they touch a fresh sequence number. A caller that remembers the highest sequence it has
 * seen can pass it to changedSince to get the rows changed later. The rules for changing state are
 * conditions in the SQL itself: a pending row can become purchased and a purchased one revoked,
 * but not the other way.
 */
#include "platform/store/transaction_ledger.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/sqlite_connection_cache.h"

namespace platform::store {

using foundation::SqliteDatabase;
using foundation::SqliteStatement;

namespace {

// read() fetches these by position, from id at 0 to sequence at 7, so a change of order here must
// be made there too.
constexpr const char* kColumns =
    "id, productID, purchaseDate, revocationDate, state, verificationError, finished, sequence";

template <class F>
auto withLedger(F&& body) {
  static foundation::SqliteConnectionCache cache(
      "store.sqlite",
      "CREATE TABLE IF NOT EXISTS transactions ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, productID TEXT NOT NULL,"
      " purchaseDate REAL NOT NULL, revocationDate REAL, state TEXT NOT NULL,"
      " verificationError TEXT, finished INTEGER NOT NULL DEFAULT 0,"
      " sequence INTEGER NOT NULL)");
  return cache.with(std::forward<F>(body));
}

LedgerEntry read(const SqliteStatement& s) {
  LedgerEntry e;
  e.transaction.id = static_cast<std::uint64_t>(s.int64(0));
  e.transaction.productID = s.text(1);
  e.transaction.purchaseDate = foundation::Date(s.real(2));
  if (!s.isNull(3)) e.transaction.revocationDate = foundation::Date(s.real(3));
  e.state = s.text(4);
  if (!s.isNull(5)) e.verificationError = s.text(5);
  e.finished = s.int64(6) != 0;
  e.sequence = s.int64(7);
  return e;
}

// The value is bound only when the clause holds a placeholder; all() has none, and its 0 goes
// unused.
std::vector<LedgerEntry> query(SqliteDatabase& db, const std::string& where, std::int64_t value) {
  auto s = db.prepare(std::string("SELECT ") + kColumns + " FROM transactions " + where);
  if (where.find('?') != std::string::npos) s.bind(1, value);
  std::vector<LedgerEntry> out;
  while (s.step()) out.push_back(read(s));
  return out;
}

// One more than the highest sequence in the whole table: 8 after 7, and 1 for an empty table,
// where MAX gives null.
constexpr const char* kNextSequence = "(SELECT COALESCE(MAX(sequence), 0) + 1 FROM transactions)";

}  // namespace

LedgerEntry TransactionLedger::record(const std::string& productID, const std::string& state,
                                      std::optional<std::string> verificationError) {
  return withLedger([&](SqliteDatabase& db) {
    return db.transaction([&] {
      auto s = db.prepare(std::string("INSERT INTO transactions (productID, purchaseDate, state, "
                                      "verificationError, sequence) VALUES (?, ?, ?, ?, ") +
                          kNextSequence + ")");
      s.bind(1, productID)
          .bind(2, foundation::Clock::now().timeIntervalSinceReferenceDate)
          .bind(3, state);
      if (verificationError)
        s.bind(4, *verificationError);
      else
        s.bindNull(4);
      s.run();
      // Read back inside the same transaction, so the entry carries the id and sequence just
      // assigned and front() has a row to return.
      return query(db, "WHERE id = ?", db.lastInsertRowId()).front();
    });
  });
}

std::vector<LedgerEntry> TransactionLedger::all() {
  return withLedger([&](SqliteDatabase& db) { return query(db, "ORDER BY id", 0); });
}

std::vector<LedgerEntry> TransactionLedger::changedSince(std::int64_t sequence) {
  return withLedger([&](SqliteDatabase& db) {
    return query(db, "WHERE sequence > ? ORDER BY sequence", sequence);
  });
}

std::optional<LedgerEntry> TransactionLedger::entry(std::uint64_t id) {
  return withLedger([&](SqliteDatabase& db) -> std::optional<LedgerEntry> {
    auto rows = query(db, "WHERE id = ?", static_cast<std::int64_t>(id));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  });
}

// The state condition makes this work once: a second call, or an unknown id, changes no row and
// returns false.
bool TransactionLedger::approve(std::uint64_t id) {
  return withLedger([&](SqliteDatabase& db) {
    return db.transaction([&] {
      db.prepare(std::string("UPDATE transactions SET state = 'purchased', sequence = ") +
                 kNextSequence + " WHERE id = ? AND state = 'pending'")
          .bind(1, static_cast<std::int64_t>(id))
          .run();
      return db.changes() == 1;
    });
  });
}

bool TransactionLedger::revoke(std::uint64_t id) {
  return withLedger([&](SqliteDatabase& db) {
    return db.transaction([&] {
      // The date takes placeholder 1 because it stands before the id in the text. A pending
      // purchase is left alone, and a second call does not overwrite the first revocation date.
      db.prepare(std::string("UPDATE transactions SET revocationDate = ?, sequence = ") +
                 kNextSequence + " WHERE id = ? AND state = 'purchased' AND revocationDate IS NULL")
          .bind(1, foundation::Clock::now().timeIntervalSinceReferenceDate)
          .bind(2, static_cast<std::int64_t>(id))
          .run();
      return db.changes() == 1;
    });
  });
}

// Leaves the sequence as it was, so finishing alone does not bring the row back through
// changedSince. An unknown id changes nothing.
void TransactionLedger::finish(std::uint64_t id) {
  withLedger([&](SqliteDatabase& db) {
    db.prepare("UPDATE transactions SET finished = 1 WHERE id = ?")
        .bind(1, static_cast<std::int64_t>(id))
        .run();
  });
}

}  // namespace platform::store
