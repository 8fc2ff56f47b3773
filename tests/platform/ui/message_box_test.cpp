// A message box nobody answers: its default button, until the same box has
// come back three times in a row, when it is cancelled where it offers
// Cancel; and a log of boxes that stays bounded however many are shown.
#include <gtest/gtest.h>

#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "ui_test_util.h"

namespace {

using MessageBoxTest = qvtest::UiTest;

int Retry() { return MessageBoxW(nullptr, u"Disk full. OK to try again.", u"Print", MB_OKCANCEL); }

TEST_F(MessageBoxTest, TheSameUnansweredBoxIsCancelledOnItsFourthShowing) {
  const std::vector<int> answers = {Retry(), Retry(), Retry(), Retry()};
  EXPECT_EQ(answers, (std::vector<int>{IDOK, IDOK, IDOK, IDCANCEL}));
}

TEST_F(MessageBoxTest, AnAnswerOrAnotherBoxBetweenStartsTheCountAgain) {
  Retry();
  Retry();
  qvtest::ui::AnswerNextMessageBox(IDOK);
  EXPECT_EQ(Retry(), IDOK);
  EXPECT_EQ(Retry(), IDOK);
  EXPECT_EQ(Retry(), IDOK);
  MessageBoxW(nullptr, u"Another question", u"Print", MB_OKCANCEL);
  EXPECT_EQ(Retry(), IDOK);
  // A box whose only button is OK has nothing else to answer.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MessageBoxW(nullptr, u"Done.", u"Print", MB_OK), IDOK);
}

TEST_F(MessageBoxTest, TheLogKeepsTheNewestBoxesOnly) {
  for (int i = 0; i < 5000; ++i) {
    qvtest::ui::AnswerNextMessageBox(IDCANCEL);
    Retry();
  }
  MessageBoxW(nullptr, u"The last one", u"Print", MB_OK);
  const auto boxes = qvtest::ui::MessageBoxLog();
  EXPECT_LE(boxes.size(), 1024u);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, u"The last one");
}

}  // namespace
