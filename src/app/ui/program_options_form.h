#pragma once
// The program options: general settings, the folders where the program keeps its INI file,
// labels, graphics, databases and templates, and the database defaults. Showing loads every
// control from the program INI and the installation's registry values; OK checks the SSCC
// values and the fixed folders, then writes everything back (the INI location first, since a
// moved INI file takes every later value) and has the settings object read them again.
// Cancel, Escape and the close box write nothing.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "app/ui/localized_form.h"
#include "app/ui/print_button_dialogs.h"
#include "base/shared_types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class TMyApplication;
class TMyIniFile;

// What the dialog needs to know of the designer.
struct TProgramOptionsContext {
  // The printer model of the active label window, else the settings' LastPrinter.
  TPrinters Model = static_cast<TPrinters>(0);
  bool LabelWindowOpen = false;
  QString LabelFileName;      // the active label's file (empty without a label window)
  QString LabelDatabaseName;  // its full database name
  TPrintButtonRestart RestartPrintButton;
};

// The five folder kinds of the folders page, in the order of their groups.
enum class TFolderGroupKind { Ini, Labels, Graphics, Database, Templates };

class TProgramOptionsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TProgramOptionsForm(TMyApplication& settings, TProgramOptionsContext context, QWidget* parent = nullptr);

  struct TFolderGroup {
    QGroupBox* Box = nullptr;
    QComboBox* Kinds = nullptr;  // each item's data is the kind's ordinal
    QLineEdit* Edit = nullptr;
    QPushButton* Button = nullptr;
    int FixedKind = 0;
    int KindWhenNone = 0;
    QString TitleKey;
    QString MissingFolderKey;                        // the question when a fixed folder does not exist
    std::vector<std::pair<int, QString>> KindTexts;  // ordinal and text key, in list order
  };

  QTabWidget* PageControl1;
  // General page.
  QLabel* LanguageLbl;
  QPushButton* ChooseLanguageBtn;
  QRadioButton* VltAndVlxRBtn;
  QRadioButton* VltOnlyRBtn;
  QRadioButton* VlxOnlyRBtn;
  QCheckBox* AskBeforeEachLabelChBox;
  QCheckBox* SelectAskListText;
  QCheckBox* PortWithLabelChBox;
  QCheckBox* GlobalPrintSpeedCBox;
  QCheckBox* GlobalHeadHeatCBox;
  QCheckBox* ResetBeforePrintChBox;
  QCheckBox* AntialiasOnScreenTTChBox;
  QCheckBox* OnScreenKeyboardChBox;
  QCheckBox* DriverUsesCopiesChBox;
  QCheckBox* ResetPrintJobsChBox;
  QCheckBox* GlobalWaitForPeelOffChBox;
  QCheckBox* OnlyOneInstanceCheckBox;
  QComboBox* HeadHeatCBox;
  QComboBox* PrintSpeedCBox;
  QCheckBox* SSCCEnabledChBox;
  QLineEdit* SSCCIncrementDigitsEdit;
  QLineEdit* SSCCValueEdit;
  QLabel* DefaultDriver1Lbl;
  QComboBox* DefaultDriver;
  QLineEdit* StartDatabaseEdit;
  // Folders page.
  std::array<TFolderGroup, 5> FolderGroups;
  QCheckBox* OpenLastLabelChBox;
  QTextEdit* reFolderInfo;
  // Database page.
  QCheckBox* IncrementalSearchingChBox;
  QCheckBox* AccurateFilteringChBox;
  QCheckBox* ShowDBWindow;
  QCheckBox* DatabaseLocateSearchChBox;
  QPushButton* ButtonBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  TFolderGroup& Group(TFolderGroupKind kind) { return FolderGroups[static_cast<size_t>(kind)]; }

  // What the dialog does outside itself; each has a working default.
  // The printers the system-printer driver prints to: "PDF" and the CUPS queues.
  std::function<QStringList()> SystemPrinters;
  // Shows a folder in the desktop's file manager.
  std::function<void(const QString& folder)> OpenFolder;
  // The language dialog; its modal result.
  std::function<int()> ChooseLanguage;
  // The print-button dialog: the port name when confirmed and active or not.
  std::function<std::optional<std::pair<bool, QString>>()> EditPrintButton;

  void LocalizeFromRes() override;
  void accept() override;
  // Cancel, Escape and the close box take back a language chosen meanwhile.
  void done(int result) override;
  // The folder a group's selected kind resolves to; none for a kind that has no folder now.
  std::optional<QString> ResolvedFolder(TFolderGroupKind kind);
  // Shows the group's description and folder in the information panel.
  void ShowFolderInfo(TFolderGroupKind kind);
  void OpenGroupFolder(TFolderGroupKind kind);

 protected:
  void showEvent(QShowEvent* event) override;
  // A group that is clicked or entered shows its folder in the information panel.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGeneralPage(QWidget* page);
  void BuildFoldersPage(QWidget* page);
  void BuildDatabasePage(QWidget* page);
  void FillKindList(TFolderGroup& group);
  void LoadSettings();
  void FillHeatAndSpeedLists();
  void LoadFolders();
  void FillDefaultDriverList();
  void ShowLanguageAndCaption();
  void ChooseLanguageClick();
  void ButtonClick();
  bool CheckBeforeSaving();
  void SaveFolders();
  void SaveSettings();
  int SelectedKind(const TFolderGroup& group) const;
  void SelectKind(TFolderGroup& group, int kind);

  TMyApplication& FSettings;
  TProgramOptionsContext FContext;
  bool FDefaultDriverChanged = false;
  QString FLanguageAtOpen;  // the UI language when the dialog was made
};

// Shows the dialog modally; true after OK.
bool ShowProgramOptions(TMyApplication& settings, const TProgramOptionsContext& context, QWidget* owner);
