#pragma once
// A text dialog (printer-font text or date/time) shown for one test with the object these
// tests share: 20 x 5 mm at (1, 2) on the printer model and resolution given, and its font
// list chosen from as the user chooses. Header-only.

#include <QComboBox>
#include <QString>
#include <gtest/gtest.h>

#include "designer/support/designer_test_env.h"

template <typename TDialog>
struct TShownDialog {
  bool Modules = (EnsureDesignerModules(), true);
  TDialog Dialog;

  // Picks the item named and tells the dialog, as a choice from the list does.
  void ChooseFont(const QString& name) {
    const int index = Dialog.FontCBox->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    Dialog.FontCBox->setCurrentIndex(index);
    emit Dialog.FontCBox->activated(index);
  }

 protected:
  void Place(int model, TDPI dpi) {
    Dialog.PrinterModel = model;
    Dialog.PrinterDPI = dpi;
    Dialog.FLeftMM = 10;
    Dialog.FTopMM = 20;
    Dialog.FWidthMM = 200;
    Dialog.FHeightMM = 50;
  }
};
