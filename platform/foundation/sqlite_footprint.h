#pragma once
// SQLite's memory set-up for one-shot programs (the extensions the system starts for one
// callback), not for the main program, which runs long and gains from SQLite's caches.

namespace platform::foundation {

// Before the first store opens: connections start without SQLite's per-connection lookaside
// and page-cache blocks, which a process that runs a few statements and exits fills only in
// part but pays for in resident memory, SQLite keeps no memory statistics, and connections take
// no locks of their own (each must stay on one thread at a time). Later calls change nothing.
void useSmallSqliteFootprint();

// Whether useSmallSqliteFootprint was called: connections then open without their own lock.
bool usesSmallSqliteFootprint();

}  // namespace platform::foundation
