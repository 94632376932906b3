#pragma once
// What the files directly in a folder look like from outside (names, sizes, modification times,
// file numbers), read without opening any: two equal fingerprints mean nothing in the folder was
// written in between (a store's journal included; its shared-memory index, which readers write
// too, left out). The host compares them to learn cheaply
// whether the device may have changed, instead of reading its stores again.

#include <filesystem>
#include <initializer_list>
#include <string>

namespace murvi::device {

std::string folderFingerprint(std::initializer_list<std::filesystem::path> folders);

}  // namespace murvi::device
