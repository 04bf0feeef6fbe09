#include "platform/hosts/door/application_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationNameTest, StampNodeAndTheAliasReducedToSafeCharacters) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 24;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 7;
  struct Case {
    int node;
    std::string alias;
    int copy;
    std::string name;
  };
  for (const Case& c :
       {Case{3, "z3r0 c00l", 1, "20261224-090507-3-z3r0c00l.APP"},
        Case{1, "../../etc/passwd", 1, "20261224-090507-1-etcpasswd.APP"},
        Case{12, "Dark_Lord-2", 1, "20261224-090507-12-Dark_Lord-2.APP"},
        Case{0, "\x8e\x99/.\\", 1, "20261224-090507-0-caller.APP"},
        Case{2, std::string(40, 'a'), 1, "20261224-090507-2-" + std::string(32, 'a') + ".APP"},
        Case{3, "z3r0 c00l", 2, "20261224-090507-3-z3r0c00l.2.APP"},
        Case{3, "Dark_Lord-2", 60, "20261224-090507-3-Dark_Lord-2.60.APP"}}) {
    EXPECT_EQ(ApplicationFileName(time, c.node, c.alias, c.copy), c.name) << c.alias;
  }
}

}  // namespace
