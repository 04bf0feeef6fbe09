// The bands ended by the key x and the title that follows, as the door's
// caller sees it: the x stays in the page's first cell.
#pragma once

#include "screens/stored_screens.h"
#include "tests/support/bbs_caller.h"
#include "tests/support/stored_screen_page.h"

// Types x into the bands and waits until the title has stood for a moment;
// whether it came.
inline bool EndTheBandsWithX(BbsCaller& caller) {
  using namespace std::chrono_literals;
  caller.Run(500ms);
  caller.Type("x");
  if (!caller.RunUntilText("BRINECOVE PRODUCTiONS PRESENTS", 10s)) return false;
  caller.Run(500ms);
  return true;
}

inline Page TitleAfterX() {
  Page title = StoredScreenOnClearedPage(titleImage, 0x08);
  title[0] = 'x';
  return title;
}
