#pragma once
// The defined-printers window: the user adds, renames, deletes and sets up printers on
// working copies of the settings object's list, chooses the one printer for all labels and
// whether a printer is chosen before each print. Closing writes the copies back and the
// list to the INI file.
//
// Writing back keeps the settings object's printers alive: an edited printer is updated in
// place, a new one appended, and a deleted one is taken out only after Rebind has moved
// every open label that points at it to another printer (labels hold plain pointers).

#include "app/printer_info.h"
#include "app/ui/localized_form.h"
#include "printers/ports/communication_port_info.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QLabel;
class TMyIniFile;
class TPrinterToolsTab;
class TTransmissionSetupDlg;
struct TThPrinterInfo;

class TThermalPrinterOptions : public TLocalizedForm {
  Q_OBJECT

 public:
  TThermalPrinterOptions(TPrinterInfoList& defined, TMyIniFile& ini, QWidget* parent = nullptr);
  ~TThermalPrinterOptions() override;

  // In: the printer of the settings object's list to show first (or none). Out: the printer
  // of that list that corresponds to the selection when the window closed (or none).
  TPrinterInfo* CurrentPrinter = nullptr;
  // Moves the open labels bound to a printer that is about to be freed to another one.
  std::function<void(TPrinterInfo* removed)> Rebind;
  // The model of the label the window is opened for when that label has no printer yet: a
  // printer added here on the question of an empty list, or by Add while the window shows no
  // model, starts with it, so the label is not put on another model's printer unasked. A model
  // the window shows (the user's choice) wins. None: a first printer starts as a pmCLP521, a
  // later one with the model shown.
  std::optional<TPrinters> LabelModel;
  // The system printer queues the printer-driver producer offers; the ports offered.
  QStringList SystemPrinters;
  TPortInfoList Ports;

  // Fills the window from the INI file and the settings object's list; exec() calls it.
  void Prepare();
  int exec() override;
  void LocalizeFromRes() override;

  // Only when the list is empty: asks whether to define a printer; on Yes a new printer of the
  // model (a pmCLP521 unless told) with a unique "<new printer>" name, marked changed and
  // freshly added.
  static bool AskAndAddNewPrn(TPrinterInfoList& list, std::unique_ptr<TPrinterInfo>& printer,
                              TPrinters model = DefaultPrinterInfoModel);
  // A new printer of the model (at its catalogue resolution) with a name the list does not
  // hold yet, marked changed and freshly added; the caller puts it into the list.
  static std::unique_ptr<TPrinterInfo> NewPrinterDefinition(const TPrinterInfoList& list, TPrinters model);
  // After the window ran on a list the caller had added `added` to (one of the two above): the
  // window closes only by Close, so its result says nothing and the printer it left selected
  // (`name`) is the answer. `added` counts only once the window stored it (Yes to saving, or
  // Apply); else it is taken out of the list again, as it never reached the settings file.
  // Returns the printer named, or none.
  static TPrinterInfo* PrinterChosenAfterAdding(TPrinterInfoList& list, const TPrinterInfo* added, const QString& name);

  // The controls, for the tests.
  QListWidget* PrinterList = nullptr;
  QPushButton *AddButton = nullptr, *DeleteButton = nullptr, *ApplyButton = nullptr, *CloseButton = nullptr;
  QCheckBox* ChoosePrinterCheck = nullptr;
  QGroupBox* GlobalGroup = nullptr;
  QComboBox* GlobalCombo = nullptr;
  QTabWidget* Tabs = nullptr;
  QLineEdit* NameEdit = nullptr;
  QComboBox *ProducerCombo = nullptr, *ModelCombo = nullptr, *PortCombo = nullptr, *AfterPrintCombo = nullptr;
  QGroupBox* ResolutionGroup = nullptr;
  QList<QRadioButton*> ResolutionRadios;
  QPushButton* TransmissionButton = nullptr;
  QLabel* PortHint = nullptr;  // what may be typed in the port box
  QGroupBox* PrintModeGroup = nullptr;
  QRadioButton *SetInPrinterRadio = nullptr, *ThermalTransferRadio = nullptr, *DirectThermalRadio = nullptr;
  QCheckBox* RibbonSaverCheck = nullptr;
  QLineEdit *HeadOffsetEdit = nullptr, *TearOffEdit = nullptr, *CutterEdit = nullptr, *PeelerEdit = nullptr;
  QCheckBox *HeadDontSend = nullptr, *TearOffDontSend = nullptr, *CutterDontSend = nullptr, *PeelerDontSend = nullptr;
  QPushButton* RestoreOffsetsButton = nullptr;
  QGroupBox* SensorGroup = nullptr;
  QRadioButton *SensorDefault = nullptr, *SensorFront = nullptr, *SensorRear = nullptr;
  QCheckBox *FlashCheck = nullptr, *AS400Check = nullptr, *RTCCheck = nullptr, *VerifierCheck = nullptr,
            *DoubleHeatCheck = nullptr;
  // The tools page (printer commands, calibration, double heat, printer memory); its hooks
  // for the open labels are the opener's to set.
  TPrinterToolsTab* Tools = nullptr;
  // Shows the transmission dialog filled from the printer; true when it closed with OK. The
  // default runs it modally (tests answer it themselves).
  std::function<bool(TTransmissionSetupDlg&)> RunTransmissionDialog;
  QLineEdit *BeforePrintEdit = nullptr, *BeforeLabelEdit = nullptr, *AfterLabelEdit = nullptr,
            *AfterPrintEdit = nullptr;

  // The working copies (deleted ones included) and the one shown.
  const TPrinterInfoList& WorkingCopies() const { return FWorking; }
  TPrinterInfo* SelectedPrinter() const { return FSelected; }

  // Selects the printer's item and shows it.
  void SelectPrinterOnList(TPrinterInfo* printer);
  // The controls' values into the shown printer after the checks; false with a message.
  bool ValidateAndStoreControls();

 protected:
  void done(int result) override;

 private:
  void BuildControls();
  void RefreshPrinterList();
  void PaintItems();
  void ShowPrinterInControls(TPrinterInfo& printer);
  void FillModelList(const QString& producer, TPrinters model);
  void ModelChanged();
  void PortChanged();
  // The port of the chosen list entry, or the name typed into the port box.
  QString ChosenPortName() const;
  void MarkChanged();
  void TransmissionClicked();
  void ListClicked();
  void AddClicked();
  void DeleteClicked();
  void ApplyClicked();
  bool CloseQuery();
  void UpdateGlobalListPrnInfo(TPrinterInfo& copy);
  void UpdateGlobalListWithAllPrnInfos();
  void SaveDefPrnInfosToINI();
  TPrinterInfo* AddNewPrinter(TPrinters model);
  const TThPrinterInfo* ChosenModelEntry() const;
  bool ChosenModelIsOwn() const;

  TPrinterInfoList& FDefined;
  TMyIniFile& FIni;
  TPrinterInfoList FWorking;
  TPrinterInfo* FSelected = nullptr;
  TPrinterInfo* FOldSelected = nullptr;
  bool FChangedPrintersSett = false;
  bool FUpdatingControls = false;
  // A model no list offers is shown as an extra model item holding this model.
  TPrinters FOwnModel = static_cast<TPrinters>(0);
  // The port item added for a printer whose port the list does not offer; -1 when none.
  int FOwnPortItem = -1;
};

// An offset edit's text in tenths of a millimetre: blanks removed, "," or "." as the decimal
// separator, halves to even. None when the text is not a number.
std::optional<int> OffsetTenthsFromText(const QString& text);
