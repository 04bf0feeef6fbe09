#include "platform/hosts/enter_fold.h"

EnterFold::Step EnterFold::Take(char32_t c) {
  const bool afterCr = afterCr_;
  afterCr_ = c == U'\r';
  if (afterCr && (c == U'\n' || c == U'\0')) return Step::Folded;
  return c == U'\r' || c == U'\n' ? Step::Enter : Step::Other;
}
