// A property dialog's OK is one step of the label window's undo list: Undo gives the object its
// previous properties in place, and only the next Undo takes back the paste that brought it.

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "designer/object_commands.h"
#include "designer/undo_list.h"
#include "document/label_clipboard.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

namespace {

TEST(PropertyUndo, UndoAfterAnEditGivesThePastedBarcodeItsValueBackAndTheNextUndoTakesThePaste) {
  TBarcodeDialogEnv env;
  TMDIChild& window = *env.Window;
  const int before = window.ObjectCount();
  window.AddToSelected(env.Object("Code128"), true);
  CopyComponents(window, caCopy);
  PasteFromClipboard(window);
  ASSERT_EQ(window.ObjectCount(), before + 1);
  TThermalObject* pasted = window.ObjectAt(before);
  const QString pastedName = pasted->ObjectName();
  const QString value = pasted->GetText();

  ASSERT_TRUE(WithModal<TBarCodeSetupDlg>([&] { window.RunObjectSetup(pasted); },
                                          [](TBarCodeSetupDlg& dialog) {
                                            Type(dialog.ValueEdit, "EDITED-42");
                                            Click(dialog.OKBtn);
                                          }));
  EXPECT_EQ(pasted->GetText(), "EDITED-42");

  window.EditUndoItemClick();
  ASSERT_EQ(window.ObjectCount(), before + 1) << "the edit is undone, not the paste";
  EXPECT_EQ(window.ObjectAt(before), pasted);
  EXPECT_EQ(pasted->GetText(), value);
  EXPECT_EQ(pasted->ObjectName(), pastedName);

  window.EditUndoItemClick();
  EXPECT_EQ(window.ObjectCount(), before);
}

TEST(PropertyUndo, UndoTakesBackAnEditOfAnObjectFromTheFileAndItsRename) {
  TBarcodeDialogEnv env;
  TMDIChild& window = *env.Window;
  TThermalObject* barcode = env.Object("Code128");
  const QString value = barcode->GetText();
  ASSERT_TRUE(WithModal<TBarCodeSetupDlg>([&] { window.RunObjectSetup(barcode); },
                                          [](TBarCodeSetupDlg& dialog) {
                                            Type(dialog.ValueEdit, "EDITED-42");
                                            Type(dialog.NameEdit, "Renamed");
                                            Click(dialog.OKBtn);
                                          }));
  EXPECT_EQ(barcode->ObjectName(), "Renamed");
  // Cancel adds no step.
  ASSERT_TRUE(WithModal<TBarCodeSetupDlg>([&] { window.RunObjectSetup(barcode); },
                                          [](TBarCodeSetupDlg& dialog) { Click(dialog.CancelBtn); }));
  EXPECT_EQ(window.UndoList().Count(), 1);
  window.EditUndoItemClick();
  EXPECT_EQ(barcode->GetText(), value);
  EXPECT_EQ(barcode->ObjectName(), "Code128");
  EXPECT_EQ(window.GetObject("Code128"), barcode);
}

}  // namespace
