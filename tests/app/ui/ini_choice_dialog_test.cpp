/*
 * Drives the dialog that lets the user choose among the INI files found in up to three places. The
 * caller sets the Found... paths first and then calls FillList, which builds the rows;
 * SelectedItem and the OK button follow the list's selection.
 */
#include "app/ui/ini_choice_dialog.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/user_messages.h"

TEST(IniChoiceDialog, ListsFoundFilesInOrderAndPreselectsTheProgramFolder) {
  LoadLanguage("EN");
  TOpcjeProgr_WyborINI dialog;
  // The paths are assigned in a different order from the one expected in the list: program folder,
  // common data, then user data.
  dialog.FoundAppDataPath = "/common/Verolant.ini";
  dialog.FoundUserDataPath = "/user/Verolant.ini";
  dialog.FoundProgramFilesPath = "/program/Verolant.ini";
  dialog.FillList();
  ASSERT_EQ(dialog.lvINIPath->topLevelItemCount(), 3);
  EXPECT_EQ(dialog.lvINIPath->topLevelItem(0)->text(1), "/program/Verolant.ini");
  EXPECT_EQ(dialog.lvINIPath->topLevelItem(0)->text(0), GetLangText("strINISelect_ProgAppFld"));
  EXPECT_EQ(dialog.lvINIPath->topLevelItem(1)->text(1), "/common/Verolant.ini");
  EXPECT_EQ(dialog.lvINIPath->topLevelItem(2)->text(1), "/user/Verolant.ini");
  ASSERT_TRUE(dialog.SelectedItem());
  EXPECT_EQ(dialog.SelectedItem()->typINI, iptProgramFolder);
  EXPECT_EQ(dialog.SelectedItem()->sciezka, "/program/Verolant.ini");
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_EQ(dialog.windowTitle(), GetLangText("strINISelect_Title"));
}

TEST(IniChoiceDialog, OkIsEnabledOnlyWithASelection) {
  TOpcjeProgr_WyborINI dialog;
  dialog.FoundUserDataPath = "/user/Verolant.ini";
  dialog.FillList();
  ASSERT_EQ(dialog.lvINIPath->topLevelItemCount(), 1);
  // Without a program folder entry nothing is preselected, so SelectedItem() gives a null result
  // and must be tested before use.
  EXPECT_FALSE(dialog.SelectedItem());
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  dialog.lvINIPath->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_EQ(dialog.SelectedItem()->typINI, iptUserAppData);
  dialog.lvINIPath->clearSelection();
  EXPECT_FALSE(dialog.btnOK->isEnabled());
}

TEST(IniChoiceDialog, ShownModallyTheButtonsAnswerYesAndNo) {
  TOpcjeProgr_WyborINI dialog;
  dialog.FoundProgramFilesPath = "/program/Verolant.ini";
  // exec() blocks, so the click is queued beforehand; the zero timer fires once the dialog's own
  // event loop runs.
  QTimer::singleShot(0, &dialog, [&] { dialog.btnOK->click(); });
  EXPECT_EQ(dialog.exec(), mrYes);
  EXPECT_EQ(dialog.SelectedItem()->sciezka, "/program/Verolant.ini");
  // Rejecting the same dialog in a second run gives mrNo.
  QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
  EXPECT_EQ(dialog.exec(), mrNo);
}
