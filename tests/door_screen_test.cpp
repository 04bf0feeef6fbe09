// The caller's screen in the door, with a scripted board and caller: the
// bytes a second while the bands roll on a fast link, and a terminal with
// fewer rows than the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bbs_caller.h"
#include "tests/support/door_title.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr char kNoticeShown[] = "This door draws 80 columns by 25 rows;";
constexpr char kCtermAnswer[] = "\x1b[=67;84;101;114;109;1;316c";
constexpr char kVt102Answer[] = "\x1b[?6c";

class DoorScreenTest : public TemporaryDirectoryTest, public testing::WithParamInterface<DoorLink> {};

// However fast the link, the bands go out at no more than 15 KB/s, to a
// CTerm caller and to a VT102 one (whose frames have no repeats), and they
// keep moving: frames keep coming, each whole.
TEST_P(DoorScreenTest, TheBandsStayWithinTheBudgetAndKeepMoving) {
  for (const char* answer : {kCtermAnswer, kVt102Answer}) {
    SCOPED_TRACE(answer + 1);
    BbsCaller caller(GetParam(), {});
    caller.attributesAnswer = answer;
    ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
    caller.Run(500ms);
    const size_t from = caller.wire.size();
    const auto start = BbsCaller::Clock::now();
    caller.Run(2s);
    const double seconds = std::chrono::duration<double>(BbsCaller::Clock::now() - start).count();
    const std::string bands = caller.wire.substr(from);
    size_t frames = 0;
    for (size_t at = 0; (at = bands.find("\x1b[c", at)) != std::string::npos; at += 3) ++frames;
    EXPECT_LE(double(bands.size()) / seconds, 15'000.0);
    EXPECT_GE(double(frames) / seconds, 3.0);
  }
}

// A terminal of 80x24 (SyncTERM with its status line). A CTerm that hides
// its status line when asked gets the whole page; one that does not, and a
// terminal that is not CTerm (asked nothing), get a notice of what to
// change, and the page once it fits: told by telnet, or seen when the size
// is asked again after a key. An end gives the status line back.
TEST_P(DoorScreenTest, ATerminalOf24RowsGetsThePageOrANotice) {
  struct Caller {
    const char* answer;
    bool hidesStatusLine;
  };
  for (const Caller& kind : {Caller{kCtermAnswer, true}, Caller{kCtermAnswer, false}, Caller{kVt102Answer, false}}) {
    SCOPED_TRACE(testing::Message() << (kind.answer + 1) << " hides " << kind.hidesStatusLine);
    BbsCaller caller(GetParam(), {});
    caller.attributesAnswer = kind.answer;
    caller.hidesStatusLine = kind.hidesStatusLine;
    caller.Resize(24);
    if (!kind.hidesStatusLine) {
      ASSERT_TRUE(caller.RunUntilText(kNoticeShown, 10s));
      caller.Run(1s);
      EXPECT_EQ(caller.wire.find(kLogoShown), std::string::npos) << "no page while it does not fit";
      EXPECT_NE(caller.Row(12).find("In SyncTERM: the 80x25 screen mode"), std::string::npos) << caller.Row(12);
      caller.Type(" ");
      caller.Run(500ms);
      EXPECT_EQ(caller.wire.find(kLogoShown), std::string::npos) << "a key alone does not make it fit";
      caller.Resize(25);
      if (GetParam() == DoorLink::Pty) caller.Type(" ");
    }
    ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
    const bool asked = kind.answer == kCtermAnswer;
    EXPECT_EQ(caller.wire.find("\x1b[0$~") != std::string::npos, asked);
    ASSERT_TRUE(EndTheBandsWithX(caller));
    const Page title = TitleAfterX();
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_TRUE(caller.LookAt(col, row) == LookOnPage(title, col, row)) << "col " << col << " row " << row;
      }
    }
    kill(caller.pid(), SIGTERM);
    caller.WaitForEnd(5s);
    EXPECT_EQ(caller.wire.find("\x1b[1$~") != std::string::npos, asked) << "the status line given back";
  }
}

class DoorResizeTest : public TemporaryDirectoryTest {};

// A telnet caller whose window shrinks below the page while the bands roll
// gets the notice and no frames, its keys going to nobody (an x would end
// the bands); grown again, the bands come back, and the page after them
// stands whole.
TEST_F(DoorResizeTest, AWindowMadeTooSmallMidRunGetsTheNoticeThenThePage) {
  BbsCaller caller(DoorLink::Telnet, {});
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.searchFrom = caller.wire.size();
  caller.Resize(24);
  ASSERT_TRUE(caller.RunUntilText(kNoticeShown, 5s));
  EXPECT_NE(caller.wire.find("The door goes on once it is.", caller.searchFrom), std::string::npos);
  const size_t noticeAt = caller.wire.find(kNoticeShown, caller.searchFrom);
  caller.Type("x");
  caller.Run(1s);
  EXPECT_EQ(caller.wire.find("\x1b[c", noticeAt), std::string::npos) << "no frame while it does not fit";
  caller.Resize(25);
  caller.searchFrom = caller.wire.size();
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 5s)) << "the bands again";
  ASSERT_TRUE(EndTheBandsWithX(caller));
  const Page title = TitleAfterX();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_TRUE(caller.LookAt(col, row) == LookOnPage(title, col, row)) << "col " << col << " row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Links, DoorScreenTest, testing::Values(DoorLink::Pty, DoorLink::Telnet),
                         [](const testing::TestParamInfo<DoorLink>& link) {
                           return link.param == DoorLink::Pty ? "Pty" : "Telnet";
                         });

}  // namespace
