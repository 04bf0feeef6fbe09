// A notice laid out in whatever size the terminal has: its lines centred,
// each cut to the columns, as many as there are rows; empty lines keep
// their row.
#pragma once

#include <string>
#include <vector>

// The cursor moves and text that show lines centred in cols x rows.
std::string CentredLines(const std::vector<std::string>& lines, int cols, int rows);
