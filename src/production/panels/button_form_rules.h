#pragma once
// What the button configuration window shows and allows, as plain values: the mapping of the
// stored shortcut and action to the window's choices, which controls are shown and enabled for
// a given set of choices, and the corrections made to a button before it is saved. The window
// applies ButtonControlStates whenever a choice changes, so loading and editing share one rule.

#include <QString>
#include <QStringList>
#include <optional>

struct TPanelButton;

// The shortcut choice: item 0 "none", items 1 ... 10 the digits 0 ... 9 (stored as their
// character codes 48 ... 57). A stored value that is no digit key gives -1 (no item).
int ShortcutItemOfValue(int stored);
int ShortcutValueOfItem(int item);

// The action choice. Items 0 and 1 are the types 0 (print) and 1 (open a panel); items 2, 3
// and 4 are type 2 with the actions 0 (back), 1 (close) and 2 (run a program). A button of type
// 2 and action 3 (initial filtering) gets item 5, which the window offers only for such a
// button, so that saving keeps it. Anything else gives item 0.
enum TButtonActionItem { aiPrint = 0, aiOpenPanel = 1, aiBack = 2, aiClose = 3, aiExecute = 4, aiInitialFiltering = 5 };
int ActionItemOfButton(int buttonType, int buttonAction);
void ButtonOfActionItem(int item, int& buttonType, int& buttonAction);
// Items that print a label and so use the Label and Database pages.
bool ActionItemPrints(int item);

// The choices the rules depend on.
struct TButtonRuleInput {
  int ActionItem = 0;  // negative reads as 0
  bool Visible = true;
  bool RunProgramAfterPrint = false;
  bool DatabaseActive = false;
  int DatabaseKind = 0;  // 0 a file, 1 a connection string, 2 the label's own database
  bool IsQuery = false;
  int MethodItem = 0;  // 2: the browse window, which has no filter
  bool LabelNameFromDatabase = false;
  bool ConfirmPrinting = true;
  bool PictureEnabled = false;
};

// What the window shows (Visible) and enables (Enabled).
struct TButtonControlStates {
  bool PrintPagesEnabled = false;  // the Label and Database pages, shown and enabled together
  bool SubPanelGroupVisible = false;
  bool ProgramGroupVisible = false;
  bool AppearanceEnabled = false;  // title, description, label file, font, picture box, action, ...
  bool DatabaseLive = false;       // the database settings can be edited
  bool DatabaseActiveEnabled = false;
  bool FileGroupVisible = false;
  bool ConnectionGroupVisible = false;
  bool FileGroupEnabled = false;
  bool ConnectionGroupEnabled = false;
  bool KindAndUpdateEnabled = false;
  bool RecordChoiceEnabled = false;  // label name from database, method, field order, back to panel
  bool FilterEnabled = false;        // the filter group and print-all-matching
  bool QueryButtonEnabled = false;
  bool LabelNameColumnEnabled = false;
  bool PrintQuestionsEnabled = false;  // ask quantity, ask copies, the printer group
  bool ConfirmOptionsEnabled = false;  // options in the confirmation
  bool PictureChoiceEnabled = false;   // picture file and place
  bool LoadColumns = false;            // the columns of the chosen table or query are wanted
};

TButtonControlStates ButtonControlStates(const TButtonRuleInput& input);

// The corrections made before a button is written: a label name from the database without a
// column is switched off; a database with nothing to choose records by stays active only for
// the label's own database; a picture found nowhere is switched off (pictureFound tells
// whether the file, or a file of its name in the graphics folder, exists).
void PrepareButtonForSave(TPanelButton& button, bool pictureFound);

// The keys the window writes, in the order it writes them. The program keys are written only
// for a button that runs a program (during or after printing).
QStringList ButtonKeysToSave(bool writesProgram);

// The characters of the text that the ANSI code page cannot hold, each once, in order of
// appearance. Connection strings and queries are stored as ANSI bytes: these would be lost.
QString CharactersOutsideAnsi(const QString& text);

// A whole number typed into a box: digits with optional surrounding blanks; none otherwise.
std::optional<int> WholeNumberOfText(const QString& text);
