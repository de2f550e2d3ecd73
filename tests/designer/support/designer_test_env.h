#pragma once
// What the designer's tests share: the program's modules started once in the test
// program's own folders, and dialogs that answer from a script instead of a user.
// Header-only: the test programs compile *_test.cpp files only.

#include <QMdiSubWindow>
#include <QStringList>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>

#include "app/global_tables.h"
#include "app/my_application.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "model/barcode_model_kind.h"
#include "model/basic_model_kinds.h"
#include "printers/factory_printers.h"
#include "printers/th_printer_info.h"

// The start-up's module steps, once per test program.
inline void EnsureDesignerModules() {
  static const bool started = [] {
    RegisterBasicModelKinds();
    RegisterBarcodeModelKind();
    RegisterPrinterDrivers();
    RegisterPrinterTables();
    InitGlobalTables();
    CreateMyApplication();
    return true;
  }();
  (void)started;
}

// Answers every question from its queues and records what was asked. A question without a
// scripted answer gets the request's default (message boxes) or "cancelled".
class TScriptedDialogs : public TDesignerDialogs {
 public:
  std::deque<TModalResult> BoxAnswers;
  std::deque<QStringList> OpenAnswers;
  // A choice with an empty file name cancels the dialog.
  std::deque<TSaveFileChoice> SaveAnswers;
  // A null text cancels the question.
  std::deque<QString> InputAnswers;
  // When set, choosing files to open raises this error (a failing command).
  std::optional<std::string> OpenThrows;

  QList<TMessageBoxRequest> Boxes;
  QList<TFileDialogRequest> OpenRequests;
  QList<TFileDialogRequest> SaveRequests;
  QStringList Errors;
  int SaveQuestions = 0;
  int InputQuestions = 0;

  TModalResult MessageBox(QWidget*, const TMessageBoxRequest& request) override {
    Boxes.append(request);
    if (BoxAnswers.empty()) return request.DefaultResult;
    const TModalResult answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
  }
  void ShowCurrentError(QWidget*) override {
    try {
      throw;
    } catch (const std::exception& error) {
      Errors.append(QString::fromUtf8(error.what()));
    } catch (...) {
      Errors.append(QStringLiteral("unknown error"));
    }
  }
  QStringList ChooseFilesToOpen(QWidget*, const TFileDialogRequest& request) override {
    OpenRequests.append(request);
    if (OpenThrows) throw std::runtime_error(*OpenThrows);
    if (OpenAnswers.empty()) return {};
    QStringList files = OpenAnswers.front();
    OpenAnswers.pop_front();
    return files;
  }
  std::optional<TSaveFileChoice> ChooseFileToSave(QWidget*, const TFileDialogRequest& request) override {
    ++SaveQuestions;
    SaveRequests.append(request);
    if (SaveAnswers.empty()) return std::nullopt;
    const TSaveFileChoice answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    if (answer.FileName.isEmpty()) return std::nullopt;
    return answer;
  }
  std::optional<QString> InputQuery(QWidget*, const QString&, const QString&, const QString&) override {
    ++InputQuestions;
    if (InputAnswers.empty()) return std::nullopt;
    const QString answer = InputAnswers.front();
    InputAnswers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
};

// A main window answered by scripted dialogs, which it owns.
struct TDesignerUnderTest {
  TScriptedDialogs* Dialogs;
  std::unique_ptr<TMainForm> MainForm;

  TDesignerUnderTest() {
    EnsureDesignerModules();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    Dialogs = dialogs.get();
    MainForm = std::make_unique<TMainForm>(std::move(dialogs));
    MainForm->resize(1200, 900);
  }

  // A new label of 1000 x 500 dots (100 x 50 mm) at zoom 1 (8 pixels a millimetre) in a
  // maximized window, for tests that point at its objects by pixel; null when none opened.
  TMDIChild* NewLabelMaximizedAtZoomOne() {
    MainForm->LabelNewItemClick();
    TMDIChild* window = MainForm->ActiveLabel();
    if (!window) return nullptr;
    window->SetSize(1000, 500);
    window->DoZoom(1.0);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
    return window;
  }
};
