// The 28 questions of the form pages: where each answer is taken, how, and
// the lines of the application file it gives.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class AnswerKind : uint8_t {
  Line,         // a console line read in a colour
  PhoneNumber,  // masked; both phone numbers edit one variable
  BirthDate,    // masked
};

// One line of the application file: a label, followed by the answer or not.
struct FileLine {
  std::string_view label;
  bool withAnswer = true;
};

struct Question {
  int page;
  int col, row;
  AnswerKind kind;
  uint8_t colour;  // for line answers
  std::array<FileLine, 5> lines;
  int lineCount;
};

constexpr std::string_view kPhoneMask = "(111)x000-0000";
constexpr std::string_view kBirthDateMask = "11/11/11";

constexpr std::string_view kHeaderTitle = "                      - BRINECOVE APPLiCATiON GENERATOR -";
constexpr std::string_view kHeaderCredit = "                          - CODED BY: CORVEX iN '94 -";
constexpr std::string_view kTrailer = "Coded By: Corvex";

constexpr std::array<Question, 28> kQuestions = {{
    {1, 10, 6, AnswerKind::Line, 8,
     {{{kHeaderTitle, false}, {kHeaderCredit, false}, {"", false}, {"", false}, {"Handle: "}}}, 5},
    {1, 14, 7, AnswerKind::Line, 7, {{{"First Name: "}}}, 1},
    {1, 21, 8, AnswerKind::PhoneNumber, 0, {{{"Voice Number: "}}}, 1},
    {1, 15, 9, AnswerKind::PhoneNumber, 0, {{{"Data Number: "}}}, 1},
    {1, 17, 10, AnswerKind::BirthDate, 0, {{{"Date Of Birth: "}}}, 1},
    {1, 6, 12, AnswerKind::Line, 7, {{{" - DEFiNE - ", false}, {"DNC - "}}}, 2},
    {1, 6, 13, AnswerKind::Line, 15, {{{"PTG - "}}}, 1},
    {1, 6, 14, AnswerKind::Line, 7, {{{"PWA - "}}}, 1},
    {1, 6, 15, AnswerKind::Line, 8, {{{"TiF - "}}}, 1},
    {1, 6, 16, AnswerKind::Line, 7, {{{"CPU - "}}}, 1},
    {1, 27, 17, AnswerKind::Line, 15, {{{"3 Vouchers (1 Line): "}}}, 1},
    {1, 4, 19, AnswerKind::Line, 7, {{{"LiST 3 BBS's - "}, {"1: "}}}, 2},
    {1, 4, 20, AnswerKind::Line, 8, {{{"2: "}}}, 1},
    {1, 4, 21, AnswerKind::Line, 7, {{{"3: "}}}, 1},
    {1, 16, 22, AnswerKind::Line, 15, {{{"Other Affils: "}}}, 1},
    {2, 16, 7, AnswerKind::Line, 8, {{{"Years BBS'in "}}}, 1},
    {2, 18, 8, AnswerKind::Line, 7, {{{"Years Pir8'ing "}}}, 1},
    {2, 4, 11, AnswerKind::Line, 15, {{{"Applying As A: "}}}, 1},
    {2, 22, 12, AnswerKind::Line, 7, {{{"Run a BBS: "}}}, 1},
    {2, 52, 13, AnswerKind::Line, 8, {{{"Your Board Become a Site: "}}}, 1},
    {2, 32, 14, AnswerKind::Line, 7, {{{"What Can The Board Offer US: "}}}, 1},
    {2, 40, 15, AnswerKind::Line, 15, {{{"Warez Day: "}}}, 1},
    {2, 35, 16, AnswerKind::Line, 7, {{{"# of GOOD users: "}}}, 1},
    {2, 4, 19, AnswerKind::Line, 8, {{{"Enter in 5 Lines What you Can Do for Us: "}, {": "}}}, 2},
    {2, 4, 20, AnswerKind::Line, 7, {{{": "}}}, 1},
    {2, 4, 21, AnswerKind::Line, 15, {{{": "}}}, 1},
    {2, 4, 22, AnswerKind::Line, 7, {{{": "}}}, 1},
    {2, 4, 23, AnswerKind::Line, 8, {{{": "}}}, 1},
}};
