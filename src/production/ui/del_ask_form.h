#pragma once
// The quantity and printer question an operator button asks before it prints: the number of
// labels, the copies of each, and per label the defined printer with its printout offsets.
//
// The number fields take digits only, and Yes with an empty or zero quantity is refused with a
// message, the question staying open. The offsets of a printer row are written into its
// defined printer only when the button asks about offsets (AskAboutOffsets); the fields start
// from that printer's operator offsets and read "2,5" and "2.5" alike (25 tenths of a mm).

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/printer_info.h"
#include "app/ui/localized_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QGroupBox;
class QVBoxLayout;
class TMDIChild;
class TMyIniFile;

// One label of a print and the printer chosen for it.
struct TLabelRec {
  TMDIChild* C = nullptr;
  QString LabelName;
  QString SelectedPrinter;  // empty: the label's own printer
  QString SelectPrinterPort;
  TPrinters SelectPrinterModel = static_cast<TPrinters>(0);
};

// The printer row of one label.
class TChoosePrinterFrame : public QWidget {
  Q_OBJECT

 public:
  // printers: the defined printers, listed after "(From label)".
  TChoosePrinterFrame(QWidget* owner, const QString& labelName, TPrinters defaultModel, const QString& defaultPort,
                      const TPrinterInfoList& printers);

  QLabel* lbEtykieta = nullptr;
  QComboBox* PrinterCombo = nullptr;
  QGroupBox* PrintoutOffsetsGBox = nullptr;
  QLineEdit* PrintOutOffsetEdit = nullptr;
  QLineEdit* ColumnOffsetEdit = nullptr;
  QString DefaultName;

  // The chosen defined printer, null for "(From label)".
  TPrinterInfo* SelectedPrinterInfo() const;
  QString SelectedPrinter() const;
  QString SelectedPrinterPort() const;
  TPrinters SelectedPrinterModel() const;
  // The offsets group shows the chosen printer's operator offsets.
  void ShowOffsetsOf(const TPrinterInfo* printer);

  // Entering the printer list brings the row's label window to the front, so the operator sees
  // which label the row is for (set by the question; nothing when empty).
  std::function<void()> BringLabelForward;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TPrinterInfoList& FPrinters;
  QString FDefaultPort;
  TPrinters FDefaultModel;
};

class TDelAskForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TDelAskForm(const TPrinterInfoList& printers, const TMyIniFile* programIni, QWidget* parent = nullptr);
  ~TDelAskForm() override;

  void LocalizeFromRes() override;
  // The rectangle the question is placed in (its bottom-right corner, 10 pixels in).
  void SetPosition(int x, int y, int width, int height);

  // Reads the button's keys, asks and, on Yes, hands the answers back: the quantity, the copies
  // and each label's printer. Returns 0 without asking when the button does not confirm
  // printing, else the modal result (Accepted or Rejected). quantity and copies take the
  // button's defaults whatever the answer.
  int AskQuantityAndCopies(int& quantity, int& copies, bool forced, const QString& section, const TMyIniFile& panel,
                           std::vector<TLabelRec>& labels, const QString& quantityFromDatabase = QString());

  QLineEdit* QuantityEdit = nullptr;
  QLineEdit* CopiesEdit = nullptr;
  QLabel* QuantityLbl = nullptr;
  QLabel* CopiesLbl = nullptr;
  QLabel* MessageLbl = nullptr;
  QPushButton* QuantityFromDatabaseBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  std::vector<TChoosePrinterFrame*> FrameList;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Step(QLineEdit* edit, int delta, int low, int high);

  const TPrinterInfoList& FPrinters;
  const TMyIniFile* FProgramIni;
  QWidget* FQuantityRow = nullptr;
  QWidget* FCopiesRow = nullptr;
  QVBoxLayout* FPrinterArea = nullptr;
  QRect FRect{-1, -1, -1, -1};
  bool FAskAboutOffsets = false;
  bool FAskPrinter = false;
};
