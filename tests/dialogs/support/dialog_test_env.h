#pragma once
// What the object-dialog tests share: the program's modules, message boxes answered from a
// script, and the user's locale set for one test. Header-only.

#include <QLocale>
#include <QString>
#include <deque>

#include "app/user_messages.h"
#include "designer/support/designer_test_env.h"

// Answers every box from a queue (the request's default when empty) and keeps what was asked.
// The modules are started first.
class TScriptedBoxes {
 public:
  std::deque<TModalResult> Answers;
  QList<TMessageBoxRequest> Asked;

  TScriptedBoxes() {
    EnsureDesignerModules();  // what the modules say when they first start is not the test's
    FPrevious = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Asked.append(request);
      if (Answers.empty()) return request.DefaultResult;
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~TScriptedBoxes() { SetMessageBoxHandler(FPrevious); }
  TScriptedBoxes(const TScriptedBoxes&) = delete;
  TScriptedBoxes& operator=(const TScriptedBoxes&) = delete;

  QStringList Texts() const {
    QStringList texts;
    for (const TMessageBoxRequest& request : Asked) texts.append(request.Text);
    return texts;
  }

 private:
  TMessageBoxHandler FPrevious;
};

// The user's locale for the life of the object.
class TScopedLocale {
 public:
  explicit TScopedLocale(QLocale::Language language) : FPrevious(QLocale()) { QLocale::setDefault(QLocale(language)); }
  ~TScopedLocale() { QLocale::setDefault(FPrevious); }
  TScopedLocale(const TScopedLocale&) = delete;
  TScopedLocale& operator=(const TScopedLocale&) = delete;

 private:
  QLocale FPrevious;
};
