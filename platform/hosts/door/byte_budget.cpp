#include "platform/hosts/door/byte_budget.h"

#include <algorithm>

void ByteBudget::Spent(size_t bytes, int64_t nowUs) {
  readyUs_ = std::max(readyUs_, nowUs - kMostSavedUs) + int64_t(bytes) * 1'000'000 / kBytesPerSecond;
}
