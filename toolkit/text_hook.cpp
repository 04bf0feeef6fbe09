#include "toolkit/text_hook.h"

void CallTextHook(TextHook hook, const std::string& text) {
  if (hook == nullptr) return;
  const std::string copy = text.substr(0, 255);
  hook(copy);
}
