#include "toolkit/extended_keys.h"

#include <gtest/gtest.h>

namespace {

struct Mapping {
  int scan;
  int code;
};

KeyCode Mapped(int scan) {
  KeyCode code = KeyCode(scan);
  MapExtendedKey(code);
  return code;
}

TEST(MapExtendedKey, NamedKeys) {
  const Mapping rows[] = {
      {15, 212},                                              // Shift-Tab
      {71, 196}, {72, 180}, {73, 178}, {75, 191}, {77, 192},  // Home Up PgUp Left Right
      {79, 197}, {80, 181}, {81, 179}, {82, 198}, {83, 199},  // End Down PgDn Ins Del
  };
  for (const Mapping& row : rows) EXPECT_EQ(Mapped(row.scan), row.code) << "scan " << row.scan;
}

TEST(MapExtendedKey, FunctionKeyRuns) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Mapped(59 + i), 127 + i) << "F" << i + 1;
    EXPECT_EQ(Mapped(94 + i), 200 + i) << "Ctrl-F" << i + 1;
    EXPECT_EQ(Mapped(104 + i), 139 + i) << "Alt-F" << i + 1;
  }
}

TEST(MapExtendedKey, AltLetters) {
  const Mapping rows[] = {
      {30, 151}, {48, 152}, {46, 153}, {32, 154}, {18, 155}, {33, 156}, {34, 157}, {35, 158}, {23, 159},
      {36, 160}, {37, 161}, {38, 162}, {50, 163}, {49, 164}, {24, 165}, {25, 166}, {16, 167}, {19, 168},
      {31, 169}, {20, 170}, {22, 171}, {47, 172}, {17, 173}, {45, 174}, {21, 175}, {44, 176},
  };
  for (const Mapping& row : rows) EXPECT_EQ(Mapped(row.scan), row.code) << "scan " << row.scan;
}

TEST(MapExtendedKey, UnmappedScanCodesStay) {
  // Shift-F1..Shift-F10, the Alt digits, Ctrl-Left/Right, Ctrl-PgUp, and
  // the codes just outside the mapped runs.
  const int unmapped[] = {0, 1, 14, 58, 69, 70, 74, 76, 78, 84, 93, 114, 115, 116, 120, 131, 132, 255};
  for (int scan : unmapped) EXPECT_EQ(Mapped(scan), scan) << "scan " << scan;
}

}  // namespace
