#include "app/user_messages.h"

#include "app/message_form.h"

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

// A message box or a question never shows a credential, whatever put it into the text.
TEST(UserMessages, BoxesAndQuestionsShowNoCredential) {
  TMessageBoxRequest seen;
  auto previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
    seen = r;
    return mrOk;
  });
  ShowMessageBox("DSN=x;PWD=s3cret", "Cannot open Provider=QPSQL;Password=s3cret;Host=h", TMsgIcon::Error);
  SetMessageBoxHandler(previous);
  EXPECT_EQ(seen.Caption, "DSN=x;PWD=***");
  EXPECT_EQ(seen.Text, "Cannot open Provider=QPSQL;Password=***;Host=h");

  TMessageFormRequest asked;
  auto previousForm = SetMessageFormHandler([&](const TMessageFormRequest& r) {
    asked = r;
    return 1;
  });
  AskMessageForm(TMessageFormRequest{"Error", "Retry", "Stop", "https://u:s3cret@host/ refused", false, 1});
  SetMessageFormHandler(previousForm);
  EXPECT_EQ(asked.Text, "https://u:***@host/ refused");
}
