// Where the 720x400 picture goes in a window: at 4:3, as a VGA monitor shows
// it (pixel aspect 20:27), as large as fits, centred with black bars.
#pragma once

struct Extent {
  int width = 0, height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

// The picture shown at 4:3 at its natural size.
constexpr Extent kShownPicture{720, 540};

// The window's first size: the largest whole multiple of the shown picture
// that fits the usable screen, or the largest 4:3 size where none does.
Extent WindowSizeFor(Extent usable);

// The largest 4:3 area inside the window, centred.
Area PictureAreaIn(Extent window);
