#pragma once
// A barcode value joined from up to five other objects' values with a prefix, four
// separators and a suffix. Every literal stands in the result, also after a source that
// gives nothing; a source name that no longer names an object is shown as typed and gives
// an empty value.

#include <QString>
#include <array>

#include "dialogs/setup_dialog.h"

class IThObjectModel;
class QComboBox;
class QLabel;
class QLineEdit;

class TAdvancedBarCodeSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  static constexpr int NoOfSources = 5;

  explicit TAdvancedBarCodeSetupDlg(QWidget* owner = nullptr);

  // The barcode on the label (never offered as its own source).
  IThObjectModel* ASelf = nullptr;
  std::array<QString, NoOfSources> ASources;
  std::array<QString, NoOfSources + 1> ASeparators;  // prefix, separators 1-4, suffix
  QString AResult;

  std::array<QComboBox*, NoOfSources> Sources{};
  std::array<QLineEdit*, NoOfSources + 1> Separators{};

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void WriteFields() override;
  void reject() override;

 private:
  void ReadControls();
  std::array<QLabel*, NoOfSources> FSourceLbls{};
  std::array<QLabel*, NoOfSources + 1> FSeparatorLbls{};
};
