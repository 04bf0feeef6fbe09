#include "toolkit/text_hook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string received;
int calls = 0;

void RecordingHook(const std::string& text) {
  received = text;
  ++calls;
}

TEST(CallTextHook, CallsASetHookWithACopyOfAtMost255Characters) {
  calls = 0;
  CallTextHook(RecordingHook, "");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(received, "");
  CallTextHook(RecordingHook, std::string(300, 'h'));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(received, std::string(255, 'h'));
}

TEST(CallTextHook, NoHookNoCall) {
  calls = 0;
  CallTextHook(nullptr, "text");
  EXPECT_EQ(calls, 0);
}

}  // namespace
