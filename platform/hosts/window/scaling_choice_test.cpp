#include "platform/hosts/window/scaling_choice.h"

#include <gtest/gtest.h>

namespace {

// GL_RENDERER as drivers give it: Mesa's rasterisers, Chromium's and
// Windows' software GL, and GPUs.
TEST(ScalingChoiceTest, SoftwareGlRenderersAreKnownByName) {
  struct Case {
    const char* name;
    bool software;
  };
  for (const Case& test :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
        Case{"Google SwiftShader", true}, Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device))", true},
        Case{"Software Rasterizer", true}, Case{"GDI Generic", true},
        Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        Case{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, Case{"", false}}) {
    EXPECT_EQ(SoftwareGlRenderer(test.name), test.software) << test.name;
  }
}

}  // namespace
