#include "app/questionnaire.h"

#include <string>

#include "app/generator_state.h"
#include "app/questions.h"
#include "platform/dos/console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_program.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"
#include "toolkit/field_editor.h"

namespace {

// Every line of the file is tested at once.
void WriteAnswerLine(std::string_view text) {
  WriteTextLine(generator.applicationFile, text.substr(0, 255));
  CheckIo();
}

// Takes the answer the question's way; the result is the text that goes
// into the file behind the labels.
const std::string& TakeAnswer(const Question& question) {
  switch (question.kind) {
    case AnswerKind::Line:
      SetTextColor(question.colour);
      MoveCursor(question.col, question.row);
      generator.answerText = ConsoleReadLine();
      return generator.answerText;
    case AnswerKind::PhoneNumber:
      EditMasked(int16_t(question.col), int16_t(question.row), generator.phoneNumber, kPhoneMask);
      return generator.phoneNumber;
    case AnswerKind::BirthDate:
      EditMasked(int16_t(question.col), int16_t(question.row), generator.birthDate, kBirthDateMask);
      return generator.birthDate;
  }
  return generator.answerText;
}

void Ask(const Question& question) {
  const std::string& answer = TakeAnswer(question);
  for (int i = 0; i < question.lineCount; ++i) {
    const FileLine& line = question.lines[size_t(i)];
    WriteAnswerLine(std::string(line.label) + (line.withAnswer ? answer : std::string()));
  }
}

void AskPage(int page) {
  for (const Question& question : kQuestions) {
    if (question.page == page) Ask(question);
  }
}

}  // namespace

void RunQuestionnaire() {
  ClearScreen();
  UncrunchScreen(formPage1Image, 0);
  OpenForWrite(generator.applicationFile, "BRINE.APP");
  CheckIo();
  AskPage(1);
  ClearScreen();
  UncrunchScreen(formPage2Image, 0);
  AskPage(2);
  for (int i = 0; i < 3; ++i) WriteAnswerLine("");
  WriteAnswerLine(kTrailer);
  CloseTextFile(generator.applicationFile);
  CheckIo();
}
