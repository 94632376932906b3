#include "device/folder_fingerprint.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace murvi::device {

std::string folderFingerprint(std::initializer_list<std::filesystem::path> folders) {
  std::string out;
  std::vector<std::string> names;
  for (const auto& folder : folders) {
    out += folder.string();
    out += '\n';
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;  // a folder not made yet fingerprints as empty
    names.clear();
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::string_view name(entry->d_name);
      // A store's shared-memory index is written by readers too (their read marks): it holds
      // nothing of the store's content.
      if (name.size() > 4 && name.substr(name.size() - 4) == "-shm") continue;
      names.emplace_back(name);
    }
    ::closedir(dir);
    // The order a folder lists its files in may change when one is added and removed again.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      struct stat s {};
      if (::stat((folder / name).c_str(), &s) != 0 || !S_ISREG(s.st_mode)) continue;
      out += name + ' ' + std::to_string(s.st_size) + ' ' + std::to_string(s.st_mtim.tv_sec) + '.' +
             std::to_string(s.st_mtim.tv_nsec) + ' ' + std::to_string(s.st_ino) + '\n';
    }
  }
  return out;
}

}  // namespace murvi::device
