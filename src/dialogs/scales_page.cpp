/*
 * Moves the weighing settings between the page's fields, the [Scales] section of the INI and the
 * label, and reads the chosen port as a test. Load comes first: it sets FIni, the test's
 * configuration and the port to return to, which the later steps use. Check refuses bad input by
 * throwing, so Store, which replaces unreadable numbers with defaults, belongs after it. A test
 * read starts when the page is shown or the weighing box is ticked, probes the port and then hands
 * it to the thread in FThread. FLoading marks selections made by code, so that they start no
 * probe.
 */
#include "dialogs/scales_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <climits>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "dialogs/setup_dialog.h"
#include "document/scales/scales_port.h"
#include "document/scales/weight_thread.h"
#include "document/thermal_label.h"
#include "printers/ports/port_name.h"

namespace {

const QString kScales = QStringLiteral("Scales");
constexpr int kSettleMs = 400;  // after a port test, before the thread opens the port again

// A threshold as typed: "," or "." as the separator, blanks around it; none when not a number.
std::optional<double> ThresholdValue(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  double value = 0;
  // A blank field is ruled out before the conversion, so it counts as no number, not as zero. A
  // typed " 2,5 " arrives here as "2.5".
  if (t.isEmpty() || !Delphi::TryStrToFloat(t, value)) return std::nullopt;
  return value;
}

// The labels number as a whole number from 1: " 3 " gives 3, while "0", "-2", "1.5", a blank text
// and a number too large for an int give none.
std::optional<int> LabelsNumberValue(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// The number of a port name "COMn"; none for anything else.
std::optional<int> ComNumber(const QString& name) {
  // One to six digits without a leading zero, so the conversion below cannot overflow: "com12"
  // gives 12, "COM0" and "COM01" give none.
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,5})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(name);
  return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
}

// The folder comes with a closing slash because Load appends file names to it directly. It is
// empty without an application object or a path, and the default is then the bare file name.
QString DefaultLabelsFolder() {
  const QString folder = MyApplication() ? MyApplication()->GetDefaultLabelsPath() : QString();
  return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The threshold as the platform's shortest text.
QString ThresholdText(double value) { return Delphi::FloatToStr(value); }

// Shows the wait cursor for the life of the object, so every early return of the method holding it
// restores the cursor too.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Builds the fields without values; Load supplies those. Each widget belongs to the page through
// its Qt parents, so the public pointers need no delete.
TScalesPage::TScalesPage(QWidget* parent, TWarning warning) : QWidget(parent), FWarning(std::move(warning)) {
  setObjectName(QStringLiteral("ScalesPage"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  WeightPortCombo = new QComboBox(this);
  WeightPortCombo->setObjectName(QStringLiteral("WeightPortCombo"));
  NoPortLbl = new QLabel(GetLangText(QStringLiteral("strNoScalesPortFound")), this);
  NoPortLbl->setWordWrap(true);
  NoPortLbl->hide();
  top->addRow(TSetupDialog::EditCaption(QStringLiteral("strScalesPort")), WeightPortCombo);
  top->addRow(NoPortLbl);
  TestLbl = new QLabel(QStringLiteral("0"), this);
  TestLbl->setObjectName(QStringLiteral("TestLbl"));
  top->addRow(TSetupDialog::EditCaption(QStringLiteral("strTestRead")), TestLbl);
  WeightOnStartChBox = new QCheckBox(GetLangText(QStringLiteral("strWeightOnStart")), this);
  top->addRow(WeightOnStartChBox);
  layout->addLayout(top);

  auto* thresholds = new QGroupBox(this);
  auto* thresholdsLayout = new QFormLayout(thresholds);
  ThresholdsChBox = new QCheckBox(GetLangText(QStringLiteral("strCheckThresholds")), thresholds);
  UpperThresholdEdit = new QLineEdit(thresholds);
  LowerThresholdEdit = new QLineEdit(thresholds);
  // Radio buttons with the same parent exclude each other. The group box keeps this pair apart
  // from the file name pair further down.
  PrintAfterCheckRBtn = new QRadioButton(GetLangText(QStringLiteral("strPrintLabel")), thresholds);
  MessageAfterCheckRBtn = new QRadioButton(GetLangText(QStringLiteral("strShowMessage")), thresholds);
  thresholdsLayout->addRow(ThresholdsChBox);
  thresholdsLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strUpperThreshold")), UpperThresholdEdit);
  thresholdsLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strLowerThreshold")), LowerThresholdEdit);
  auto* afterCheck = new QHBoxLayout;
  afterCheck->addWidget(PrintAfterCheckRBtn);
  afterCheck->addWidget(MessageAfterCheckRBtn);
  thresholdsLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strAfterCheck")), afterCheck);
  layout->addWidget(thresholds);

  WeightToFileChBox = new QGroupBox(GetLangText(QStringLiteral("strWeightToFile")), this);
  // While the box is unticked Qt disables the fields inside it, but their values can still be
  // read, and Store writes them in either state.
  WeightToFileChBox->setCheckable(true);
  auto* fileLayout = new QFormLayout(WeightToFileChBox);
  FileNameAutoCBox = new QRadioButton(GetLangText(QStringLiteral("strFileNameAuto")), WeightToFileChBox);
  FilenameFixedCBox =
      new QRadioButton(TSetupDialog::EditCaption(QStringLiteral("strFileNameFixed")), WeightToFileChBox);
  FilenameEdit = new QLineEdit(WeightToFileChBox);
  fileLayout->addRow(FileNameAutoCBox);
  fileLayout->addRow(FilenameFixedCBox, FilenameEdit);
  layout->addWidget(WeightToFileChBox);

  auto* rest = new QFormLayout;
  LabelsNumberEdit = new QLineEdit(this);
  SummaryLabelFilenameEdit = new QLineEdit(this);
  rest->addRow(TSetupDialog::EditCaption(QStringLiteral("strNoOfLabelsAfterWeighing")), LabelsNumberEdit);
  rest->addRow(TSetupDialog::EditCaption(QStringLiteral("strSummaryLabel")), SummaryLabelFilenameEdit);
  layout->addLayout(rest);

  auto* cutting = new QGroupBox(TSetupDialog::GroupCaption(QStringLiteral("strScalesCharCutting")), this);
  auto* cuttingLayout = new QFormLayout(cutting);
  seFirstChar = new QSpinBox(cutting);
  seLastChar = new QSpinBox(cutting);
  // A spin box runs from 0 to 99 by default. Without the full range, setValue in Load would clamp
  // a stored 120 or -1, and the next Store would write the clamped number back.
  for (QSpinBox* box : {seFirstChar, seLastChar}) box->setRange(INT_MIN, INT_MAX);
  edMustContain = new QLineEdit(cutting);
  cuttingLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strScalesFirstCharCut")), seFirstChar);
  cuttingLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strScalesLastCharCut")), seLastChar);
  cuttingLayout->addRow(TSetupDialog::EditCaption(QStringLiteral("strScalesCutMustContain")), edMustContain);
  layout->addWidget(cutting);

  auto* command = new QFormLayout;
  ButtonWeighingCommandEdit = new QLineEdit(this);
  command->addRow(TSetupDialog::EditCaption(QStringLiteral("strButtonWeighingCommand")), ButtonWeighingCommandEdit);
  layout->addLayout(command);
  layout->addStretch(1);

  // The clicked signal, unlike toggled, does not fire for setChecked, so Load can set the box
  // without starting a test read.
  connect(WeightOnStartChBox, &QCheckBox::clicked, this, [this] {
    if (isVisible()) TestRead();
  });
  // This signal also fires when code refills or changes the list, which is why FLoading is asked
  // first.
  connect(WeightPortCombo, &QComboBox::currentTextChanged, this, [this] {
    if (!FLoading) PortChanged();
  });
}

// The thread's callback writes to TestLbl through this page, so the thread is stopped here, before
// the base class destroys the child widgets.
TScalesPage::~TScalesPage() { StopWeightThread(FThread); }

QString TScalesPage::Caption() const { return GetLangText(QStringLiteral("strScales")); }

// While FWeightFirstTime is set, the port, the file, the thresholds and what follows the check
// come from the INI, afterwards from the label. The cutting fields, the weighing command, the
// labels number and the summary label come from the INI in both cases. Without an INI the readers
// below return their fallbacks.
void TScalesPage::Load(TMDIChild& window) {
  FLoading = true;
  const TThermalLabel& label = window.ThermalLabel();
  FIni = label.GetIniFile();
  const auto text = [this](const char* key, const QString& fallback) {
    return FIni ? FIni->ReadString(kScales, QString::fromLatin1(key), fallback) : fallback;
  };
  const auto number = [this](const char* key, int fallback) {
    return FIni ? FIni->ReadInteger(kScales, QString::fromLatin1(key), fallback) : fallback;
  };
  const auto flag = [this](const char* key, bool fallback) {
    return FIni ? FIni->ReadBool(kScales, QString::fromLatin1(key), fallback) : fallback;
  };
  const QString labelsFolder = DefaultLabelsFolder();
  seFirstChar->setValue(number("FirstChar", 0));
  seLastChar->setValue(number("LastChar", 0));
  edMustContain->setText(text("ResultMustContain", QStringLiteral("g")));
  ButtonWeighingCommandEdit->setText(text("ButtonWeighingCommand", QString()));

  int port = 1;
  if (label.FWeightFirstTime) {
    port = number("Port", 1);
    WeightOnStartChBox->setChecked(flag("On", false));
    WeightToFileChBox->setChecked(flag("ToFile", false));
    FileNameAutoCBox->setChecked(flag("FilenameAuto", true));
    FilenameFixedCBox->setChecked(flag("FilenameFixed", false));
    FilenameEdit->setText(text("Filename", labelsFolder + QStringLiteral("wagi.dat")));
    ThresholdsChBox->setChecked(flag("Thresholds", false));
    UpperThresholdEdit->setText(text("UpperThreshold", QStringLiteral("0")));
    LowerThresholdEdit->setText(text("LowerThreshold", QStringLiteral("0")));
    (number("AfterCheck", 0) == 0 ? PrintAfterCheckRBtn : MessageAfterCheckRBtn)->setChecked(true);
    FAutoResult = flag("AutoResult", false);
    // The test read's configuration starts as a copy of the label's, so members with no key here
    // keep their values. The rest is taken from the fields just filled.
    FWeightConfig = label.FWeighingConfig;
    FWeightConfig.FWeighing = WeightOnStartChBox->isChecked();
    FWeightConfig.FWeightToFile = WeightToFileChBox->isChecked();
    FWeightConfig.FFilenameAuto = FileNameAutoCBox->isChecked();
    FWeightConfig.FWeightFilename = FilenameEdit->text();
    FWeightConfig.FCheckThresholds = ThresholdsChBox->isChecked();
    // The field shows the INI text as it stands, even when it is no number. The test then works
    // with 0, and Check refuses the text on OK.
    FWeightConfig.FUpperThreshold = ThresholdValue(UpperThresholdEdit->text()).value_or(0);
    FWeightConfig.FLowerThreshold = ThresholdValue(LowerThresholdEdit->text()).value_or(0);
    FWeightConfig.FPrintAfterCheck = PrintAfterCheckRBtn->isChecked();
  } else {
    const TWeighingConfig& config = label.FWeighingConfig;
    port = label.FScalesPort;
    WeightOnStartChBox->setChecked(config.FWeighing);
    WeightToFileChBox->setChecked(config.FWeightToFile);
    FileNameAutoCBox->setChecked(config.FFilenameAuto);
    // The label's configuration holds one flag for the pair, so the fixed name is its opposite;
    // the INI has a key for each button.
    FilenameFixedCBox->setChecked(!config.FFilenameAuto);
    FilenameEdit->setText(config.FWeightFilename);
    ThresholdsChBox->setChecked(config.FCheckThresholds);
    UpperThresholdEdit->setText(ThresholdText(config.FUpperThreshold));
    LowerThresholdEdit->setText(ThresholdText(config.FLowerThreshold));
    (config.FPrintAfterCheck ? PrintAfterCheckRBtn : MessageAfterCheckRBtn)->setChecked(true);
    FWeightConfig = config;
  }
  LabelsNumberEdit->setText(text("LabelsNumber", QStringLiteral("1")));
  SummaryLabelFilenameEdit->setText(text("SummaryLabel", labelsFolder + QStringLiteral("zbiorcza.vlt")));

  WeightPortCombo->clear();
  WeightPortCombo->addItems(KnownComPortNames());
  NoPortLbl->setVisible(WeightPortCombo->count() == 0);
  TestLbl->setText(QStringLiteral("0"));
  // A stored port missing from the list falls back to the first entry: port 7 with the list COM1,
  // COM3 selects COM1. With an empty list nothing is selected and the current text stays empty.
  const int index = WeightPortCombo->findText(QStringLiteral("COM%1").arg(port));
  WeightPortCombo->setCurrentIndex(index >= 0 ? index : 0);
  // The starting point for PortChanged, which ignores a change to this same name, and for
  // PortFree, which returns to it when a port cannot be opened.
  FPrevPortName = WeightPortCombo->currentText();
  FLoading = false;
}

// Both thresholds must be numbers even with the check off, since Store writes them regardless;
// only their order depends on the box. A refusal puts the focus on the field and throws, so the
// values can be dereferenced further down.
void TScalesPage::Check() {
  const auto refuse = [](QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    throw EMyException(text);
  };
  const std::optional<double> upper = ThresholdValue(UpperThresholdEdit->text());
  const std::optional<double> lower = ThresholdValue(LowerThresholdEdit->text());
  if (!upper)
    refuse(UpperThresholdEdit,
           GetLangText(QStringLiteral("strThresholdNotANumber")) + QStringLiteral(": ") + UpperThresholdEdit->text());
  if (!lower)
    refuse(LowerThresholdEdit,
           GetLangText(QStringLiteral("strThresholdNotANumber")) + QStringLiteral(": ") + LowerThresholdEdit->text());
  // Equal thresholds are refused too: ticking the check with both fields at 0 fails, because 0 is
  // not below 0.
  if (ThresholdsChBox->isChecked() && !(*lower < *upper))
    refuse(LowerThresholdEdit, GetLangText(QStringLiteral("strLowerThresholdNotBelowUpper")));
  if (!LabelsNumberValue(LabelsNumberEdit->text()))
    refuse(LabelsNumberEdit,
           GetLangText(QStringLiteral("strLabelsNumberNotWhole")) + QStringLiteral(": ") + LabelsNumberEdit->text());
}

// Writes the settings to the INI, if there is one, and to the label. The summary label, the
// cutting fields and the weighing command go to the INI only.
void TScalesPage::Store(TMDIChild& window) {
  TThermalLabel& label = window.ThermalLabel();
  // No port in the list: the label keeps the port it has.
  const int port = ComNumber(WeightPortCombo->currentText()).value_or(label.FScalesPort);
  const int labelsNumber = LabelsNumberValue(LabelsNumberEdit->text()).value_or(1);
  if (FIni) {
    FIni->WriteInteger(kScales, QStringLiteral("Port"), port);
    FIni->WriteBool(kScales, QStringLiteral("On"), WeightOnStartChBox->isChecked());
    FIni->WriteBool(kScales, QStringLiteral("ToFile"), WeightToFileChBox->isChecked());
    FIni->WriteString(kScales, QStringLiteral("Filename"), FilenameEdit->text());
    FIni->WriteString(kScales, QStringLiteral("SummaryLabel"), SummaryLabelFilenameEdit->text());
    FIni->WriteBool(kScales, QStringLiteral("FilenameAuto"), FileNameAutoCBox->isChecked());
    FIni->WriteBool(kScales, QStringLiteral("FilenameFixed"), FilenameFixedCBox->isChecked());
    FIni->WriteBool(kScales, QStringLiteral("Thresholds"), ThresholdsChBox->isChecked());
    // The INI keeps the text as typed and the label gets the number: "2,5" stays "2,5" here and
    // becomes 2.5 in the configuration below.
    FIni->WriteString(kScales, QStringLiteral("UpperThreshold"), UpperThresholdEdit->text());
    FIni->WriteString(kScales, QStringLiteral("LowerThreshold"), LowerThresholdEdit->text());
    FIni->WriteInteger(kScales, QStringLiteral("AfterCheck"), PrintAfterCheckRBtn->isChecked() ? 0 : 1);
    FIni->WriteBool(kScales, QStringLiteral("AutoResult"), FAutoResult);
    FIni->WriteInteger(kScales, QStringLiteral("LabelsNumber"), labelsNumber);
    FIni->WriteInteger(kScales, QStringLiteral("FirstChar"), seFirstChar->value());
    FIni->WriteInteger(kScales, QStringLiteral("LastChar"), seLastChar->value());
    FIni->WriteString(kScales, QStringLiteral("ResultMustContain"), edMustContain->text());
    FIni->WriteString(kScales, QStringLiteral("ButtonWeighingCommand"), ButtonWeighingCommandEdit->text());
  }
  // Working on a copy of the label's configuration keeps the members this page does not set.
  TWeighingConfig config = label.FWeighingConfig;
  config.FWeighing = WeightOnStartChBox->isChecked();
  config.FWeightToFile = WeightToFileChBox->isChecked();
  config.FFilenameAuto = FileNameAutoCBox->isChecked();
  config.FWeightFilename = FilenameEdit->text();
  config.FCheckThresholds = ThresholdsChBox->isChecked();
  config.FUpperThreshold = ThresholdValue(UpperThresholdEdit->text()).value_or(0);
  config.FLowerThreshold = ThresholdValue(LowerThresholdEdit->text()).value_or(0);
  config.FPrintAfterCheck = PrintAfterCheckRBtn->isChecked();
  config.FLabelsNumber = labelsNumber;
  label.FScalesPort = port;
  label.FWeighingConfig = config;
  // From now on Load shows this label's own configuration instead of the INI's weighing settings.
  label.FWeightFirstTime = false;
  window.SetModified(true);
}

void TScalesPage::Stop() { StopWeightThread(FThread); }

void TScalesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  TestRead();
}

// Probes the port by opening it and closing it again. Success makes it the port to return to;
// failure warns, if a warning function was given, and selects the previous port. The ending is
// only the punctuation of the message.
bool TScalesPage::PortFree(const QString& port, const QString& ending) {
  TPortHandle handle = OpenScalesPort(port, FIni);
  if (!handle) {
    if (FWarning) FWarning(GetLangText(QStringLiteral("strScalesPortBusy")) + QStringLiteral(": ") + port + ending);
    SelectPort(FPrevPortName);
    return false;
  }
  CloseScalesPort(handle, 0);
  // This blocks the calling thread for 400 ms, which is one reason both callers show the wait
  // cursor.
  QThread::msleep(kSettleMs);
  FPrevPortName = port;
  return true;
}

// Setting FLoading keeps the selection from running PortChanged, which would probe again. A name
// not in the list leaves the selection alone. FLoading is false afterwards, so this must not be
// called halfway through Load.
void TScalesPage::SelectPort(const QString& name) {
  FLoading = true;
  const int index = WeightPortCombo->findText(name);
  if (index >= 0) WeightPortCombo->setCurrentIndex(index);
  FLoading = false;
}

// Brings the thread in line with the weighing box: unticked stops it, ticked probes the port and
// starts it. An empty port name returns before the probe.
void TScalesPage::TestRead() {
  TWaitCursor wait;
  if (!WeightOnStartChBox->isChecked()) {
    StopWeightThread(FThread);
    return;
  }
  TestLbl->setText(QStringLiteral("0"));
  const QString port = WeightPortCombo->currentText();
  if (port.isEmpty() || !PortFree(port, QStringLiteral("!!!"))) return;
  TTriggerSettings settings;
  settings.Kind = TTriggerKind::Scale;
  settings.Port = port;
  // This is the configuration as Load left it, so thresholds edited since then do not reach the
  // test. Weighing is forced on because the box may have been ticked after loading.
  settings.Config = FWeightConfig;
  settings.Config.FWeighing = true;
  if (FIni) {
    // The settings carry the file's path and not the INI object, so the file is updated before the
    // path is handed over.
    FIni->UpdateFile();
    settings.IniPath = FIni->FileName();
  }
  settings.Callback = [this](const QString& weight, const QString&) { TestLbl->setText(weight); };
  StartWeightThread(FThread, std::move(settings));
}

void TScalesPage::PortChanged() {
  const QString port = WeightPortCombo->currentText();
  // With the box unticked a new port is neither probed nor remembered; TestRead does both once the
  // box is ticked.
  if (port == FPrevPortName || !WeightOnStartChBox->isChecked() || port.isEmpty()) return;
  TWaitCursor wait;
  TestLbl->setText(QStringLiteral("0"));
  // When the new port cannot be opened, the running thread is left as it is and the list goes back
  // to the previous port.
  if (PortFree(port, QStringLiteral("!"))) RestartWeightThread(FThread, port);
}

// Registers a function that makes a new page on each call and shows its warnings in a message box
// over the parent. It holds dialogs by reference, so that object must outlive both the function
// and the pages.
void InstallScalesPage(TDesignerDialogs& dialogs) {
  dialogs.RegisterLabelOptionsPage([&dialogs](QWidget* parent) {
    return std::make_unique<TScalesPage>(parent, [&dialogs, parent](const QString& text) {
      dialogs.MessageBox(parent, {GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Warning, mbOK, mrOk});
    });
  });
}
