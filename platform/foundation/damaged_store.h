#pragma once
// The device's auxiliary stores (defaults, key-value store, activities, widgets, notifications,
// background tasks, managed settings) as a program checks them at launch: a file that exists
// but is no readable database is named with the reason, so that the program can say so instead
// of stopping at its first use. Nothing is opened for writing, created or replaced.

#include <optional>
#include <string>

namespace platform::foundation {

// What to tell the user about the first damaged store of the device in use (its path in the
// device and the reason); none when every existing store reads.
std::optional<std::string> damagedStore();

}  // namespace platform::foundation
