#include "screens/stored_screens.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "screens/crunch_encoder.h"
#include "screens/screen_description.h"

namespace {

struct TextRow {
  int row;
  int firstCol;
  std::string_view text;
};

// A screen of text: the title bar with its caption, then rows in the colour rule.
constexpr ScreenDescription TextScreen(std::string_view caption, int captionCol,
                                       std::span<const TextRow> rows) {
  ScreenDescription screen{};
  PutTitleBar(screen, caption, captionCol);
  for (const TextRow& row : rows) PutColourRuleRow(screen, row.row, row.firstCol, row.text);
  return screen;
}

constexpr TextRow kTitleRows[] = {
    {14, 16, "BRINECOVE APPLiCATiON GENERATOR BY: CORVEX [PREZ]"},
    {15, 26, "- Coded For Use of BRINECOVE -"},
    {16, 21, "- Version 1.00 - Made In Canada - 1994 -"},
};

constexpr std::string_view kFormCaption = "BRINECOVE APPLiCATiON GENERATOR BY: BCV PRODUCTiONS '94!";

// Each label ends two columns before the place of its answer.
constexpr TextRow kFormPage1Rows[] = {
    {6, 2, "Handle:"},
    {7, 2, "First Name:"},
    {8, 2, "REAL Voice Number:"},
    {9, 2, "Data Number:"},
    {10, 2, "Date Of Birth:"},
    {11, 1, "- DEFiNE -"},
    {12, 1, "DNC:"},
    {13, 1, "PTG:"},
    {14, 1, "PWA:"},
    {15, 1, "TiF:"},
    {16, 1, "CPU:"},
    {17, 2, "List 3 Vochers (1 Line):"},
    {18, 2, "List 3 BBS's AND Number -"},
    {19, 1, "1:"},
    {20, 1, "2:"},
    {21, 1, "3:"},
    {22, 2, "Other Affils:"},
};

constexpr TextRow kFormPage2Rows[] = {
    {7, 2, "Years BBS'in:"},
    {8, 2, "Years Pirating:"},
    {9, 2, "What Postion Are You applying for -"},
    {10, 2, "[ARTiST] - [CODER] - [COURiER] - [OTHER] (Must Specify)"},
    {11, 2, ":"},
    {12, 2, "Do You Run a Board:"},
    {13, 2, "If So Would Your Board Like To Become a BCV Site:"},
    {14, 2, "What Can Your Board Offer Us:"},
    {15, 2, "What is The Day Limit Of Your System:"},
    {16, 2, "How Many GOOD Users Do You Have:"},
    {17, 2, "On 5 Lines Enter a Discription About Yourself, and Why We Should Pick You -"},
    {19, 1, "1:"},
    {20, 1, "2:"},
    {21, 1, "3:"},
    {22, 1, "4:"},
    {23, 1, "5:"},
};

// Row 10 stays unwritten: the closing scroller runs there.
constexpr TextRow kReadThisRows[] = {
    {7, 9, "- Now Zip This File With The First two Letters of your Handle -"},
    {8, 17, "- E.G - For BRINE COVE it Would Be BR-BCV.ZIP -"},
    {9, 19, "- E.G - For CORVEX it Would Be CO-BCV.ZIP -"},
    {11, 5, "- Now Upload The ZIP'D Application Files With 5 Examples of your Work -"},
    {12, 16, "- To The WHQ - Tidal Station BBS [ASK] SOMEONE! -"},
    {13, 15, "- Do TO SECUiTY The Number is Not Avalible To You -"},
    {14, 20, "- Get The Number From Any Member Of BCV -"},
    {19, 29, "- BCV - BRINECOVE '94 -"},
    {22, 28, "- PAUSiNG FOR 10 SECONDS -"},
};

constexpr ScreenDescription DescribeTitle() {
  return TextScreen("BRINECOVE PRODUCTiONS PRESENTS: BCV-APP.EXE", 18, kTitleRows);
}
constexpr ScreenDescription DescribeFormPage1() { return TextScreen(kFormCaption, 11, kFormPage1Rows); }
constexpr ScreenDescription DescribeFormPage2() { return TextScreen(kFormCaption, 11, kFormPage2Rows); }
constexpr ScreenDescription DescribeReadThis() {
  return TextScreen("BRINECOVE APPLiCATiON GENERAToR - READ THIS -", 15, kReadThisRows);
}

// Three blades leaning to the right, pointed at the top, in white on black.
constexpr std::array<std::string_view, 12> kLogoEmblem = {
    "                 ▄                ▄               ▄",
    "               ▄███▄            ▄███▄           ▄███▄",
    "             ▄███████▄        ▄███████▄       ▄███████▄",
    "           ▄███████████▄    ▄███████████▄   ▄███████████▄",
    "          ▀██████████████▄ ▀██████████████▄ ▀█████████████▄",
    "            ▀██████████████▄ ▀██████████████▄ ▀█████████████▄",
    "              ▀██████████████▄ ▀██████████████▄ ▀█████████████▄",
    "                ▀██████████████▄ ▀██████████████▄ ▀█████████████",
    "                  ▀██████████████▄ ▀██████████████▄ ▀███████▀▀",
    "                     ██████████████▄ ▀██████████████▄ ▀▀▀",
    "                      ▀██████████████▄ ▀██████████████▄",
    "                        ▀█████████▀▀",
};
constexpr int kLogoFirstRow = 3;

constexpr ScreenDescription DescribeLogo() {
  ScreenDescription screen{};
  for (int i = 0; i < static_cast<int>(kLogoEmblem.size()); ++i)
    PutBlockRow(screen, kLogoFirstRow + i, kLogoEmblem[i], 0x0F);
  PutText(screen, 45, 14, "P R O D U C T i O N S", 0x0F);
  return screen;
}

constexpr ScreenDescription DescribeCredit() {
  ScreenDescription screen{};
  PutRun(screen, 1, 1, 25, kBlank, 0x08);
  PutText(screen, 26, 1, "Programmed By: Corvex", 0x08);
  return screen;
}

// The crunched bytes of a description, in an array of their exact length.
template <ScreenDescription (*describe)()>
constexpr auto CrunchedBytes() {
  constexpr CrunchedStream stream = Crunch(describe());
  std::array<uint8_t, stream.length> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = stream.bytes[i];
  return bytes;
}

constexpr auto kTitleBytes = CrunchedBytes<DescribeTitle>();
constexpr auto kLogoBytes = CrunchedBytes<DescribeLogo>();
constexpr auto kFormPage1Bytes = CrunchedBytes<DescribeFormPage1>();
constexpr auto kFormPage2Bytes = CrunchedBytes<DescribeFormPage2>();
constexpr auto kReadThisBytes = CrunchedBytes<DescribeReadThis>();
constexpr auto kCreditBytes = CrunchedBytes<DescribeCredit>();

}  // namespace

constinit const CrunchedImage titleImage{kTitleBytes.data(), kTitleBytes.size()};
constinit const CrunchedImage logoImage{kLogoBytes.data(), kLogoBytes.size()};
constinit const CrunchedImage formPage1Image{kFormPage1Bytes.data(), kFormPage1Bytes.size()};
constinit const CrunchedImage formPage2Image{kFormPage2Bytes.data(), kFormPage2Bytes.size()};
constinit const CrunchedImage readThisImage{kReadThisBytes.data(), kReadThisBytes.size()};
constinit const CrunchedImage creditImage{kCreditBytes.data(), kCreditBytes.size()};
