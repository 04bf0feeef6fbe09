// The files the program writes in its folder, handed to the page's storage
// as they change. The program writes a line of the application file after a
// key and before it next waits, so the files are looked at in the first wait
// after a key, whatever the wait is for, and at least once a second.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class KeptFiles {
 public:
  // The files in the folder now are the page's own: they are never kept.
  explicit KeptFiles(int64_t nowUs);

  void KeyTaken() { keysSinceKept_ = true; }
  // At a wait of the program: keeps what changed, when that is due.
  void AtWait(int64_t nowUs);
  // Hands every regular file of the folder that changed since it was last
  // kept to the page.
  void Keep(int64_t nowUs);

 private:
  void Scan(bool keep);

  // The files of the folder by name, as last seen: size and time of the
  // last change.
  std::map<std::string, std::pair<int64_t, int64_t>> seen_;
  int64_t keptUs_ = 0;  // when the files were last looked at
  bool keysSinceKept_ = false;
};
