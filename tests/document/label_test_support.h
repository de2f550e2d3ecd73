#pragma once
// Shared pieces of the label-document tests: English texts and the basic object kinds
// registered once, and a label whose load warnings are kept.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "app/language.h"
#include "document/label_file_io.h"
#include "document/thermal_label.h"
#include "model/basic_model_kinds.h"
#include "model/obiekt_model_fabryka.h"
#include "printers/printer_models.h"
#include "support/test_env.h"
#include "support/test_files.h"

class LabelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
    TObiektModelFabryka::ClearRegistrations();
    RegisterBasicModelKinds();
  }

  // A new label whose load warnings land in Warnings.
  std::unique_ptr<TThermalLabel> NewLabel(TPrinters printer = pmCLP621) {
    auto label = std::make_unique<TThermalLabel>(printer, QStringList{}, QStringLiteral("tester"));
    // No language driver is registered in these tests, so every binding reports that its
    // printer model has none; that message is the binding's, not the file's.
    const QString noDriver = GetLangText("strPrinterModelHasNoDriver").section(QStringLiteral("%s"), 0, 0);
    label->SetProcShowErrors([this, noDriver](const QStringList& list) {
      for (const QString& warning : list)
        if (noDriver.isEmpty() || !warning.startsWith(noDriver)) Warnings << warning;
    });
    return label;
  }

  QStringList Warnings;
};
