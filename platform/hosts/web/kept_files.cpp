#include "platform/hosts/web/kept_files.h"

#include <dirent.h>
#include <sys/stat.h>

// The page's side (page/bcv_page_library.js).
extern "C" void page_keep_file(const char* name);

namespace {
constexpr int64_t kKeepIntervalUs = 1'000'000;
}  // namespace

KeptFiles::KeptFiles(int64_t nowUs) : keptUs_(nowUs) { Scan(false); }

void KeptFiles::AtWait(int64_t nowUs) {
  if (keysSinceKept_ || nowUs - keptUs_ >= kKeepIntervalUs) Keep(nowUs);
}

void KeptFiles::Keep(int64_t nowUs) {
  Scan(true);
  keysSinceKept_ = false;
  keptUs_ = nowUs;
}

void KeptFiles::Scan(bool keep) {
  DIR* folder = opendir(".");
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    struct stat status {};
    if (stat(entry->d_name, &status) != 0 || !S_ISREG(status.st_mode)) continue;
    const std::pair<int64_t, int64_t> stamp{
        int64_t(status.st_size), int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
    auto [seen, added] = seen_.try_emplace(entry->d_name, stamp);
    if (!added && seen->second == stamp) continue;
    seen->second = stamp;
    if (keep) page_keep_file(entry->d_name);
  }
  closedir(folder);
}
