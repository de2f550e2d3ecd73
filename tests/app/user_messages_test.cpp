#include "app/user_messages.h"

#include <gtest/gtest.h>

TEST(UserMessages, HandlerReceivesTheBoxAndItsAnswerIsReturned) {
  TMessageBoxRequest seen;
  auto previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
    seen = r;
    return mrCancel;
  });
  EXPECT_EQ(ShowMessageBox("Caption", "Text", TMsgIcon::Warning, mbOKCancel), mrCancel);
  EXPECT_EQ(seen.Caption, "Caption");
  EXPECT_EQ(seen.Text, "Text");
  EXPECT_EQ(seen.Icon, TMsgIcon::Warning);
  SetMessageBoxHandler(previous);
}

TEST(UserMessages, WithoutHandlerTheDefaultAnswerIsGiven) {
  auto previous = SetMessageBoxHandler({});
  EXPECT_EQ(ShowMessageBox("c", "t", TMsgIcon::Question, mbYesNo, mrNo), mrNo);
  SetMessageBoxHandler(previous);
}
