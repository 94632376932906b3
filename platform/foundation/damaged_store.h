#pragma once
// The device's auxiliary stores (defaults, key-value store, activities, widgets, notifications,
// background tasks, managed settings, purchases) as a program checks them at launch: a file that
// exists but is no readable database, or a store the program could not write, is named with the
// reason, so that the program can say so instead of stopping at its first use. Nothing is
// created or replaced; a store is opened for writing only where a writer ended mid-write left
// work that a read-only connection may not recover, as the next program to open it would.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::foundation {

// What to tell the user about the first damaged store of the device in use (its path in the
// device and the reason), or else the first device file a reader the program holds refuses
// (damagedDeviceFile); none when every existing store and file reads.
std::optional<std::string> damagedStore();

// What to tell the user about the first store, of the device's and of `others` (paths below
// the device), that cannot be written (a device directory mounted read-only, a file the
// program may not write): its path in the device and the reason. A store not made yet counts
// when its folder cannot be written. None when every write can go through.
std::optional<std::string> unwritableStore(const std::vector<std::filesystem::path>& others = {});

// Whether `error` is a write refused because the device's disk is full (a store's or a file's).
bool reportsFullDisk(const std::exception& error);

}  // namespace platform::foundation
