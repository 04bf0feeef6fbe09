// The six pictures the program carries, as crunched streams. All but the
// credit are drawn at row 1 onto a cleared screen; the credit is drawn at
// column 1 of any row.
#pragma once

#include "screens/crunched_image.h"

extern const CrunchedImage titleImage;
extern const CrunchedImage logoImage;
extern const CrunchedImage formPage1Image;
extern const CrunchedImage formPage2Image;
extern const CrunchedImage readThisImage;
extern const CrunchedImage creditImage;
