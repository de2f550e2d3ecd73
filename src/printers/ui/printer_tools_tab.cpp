#include "printers/ui/printer_tools_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/system_routines.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"
#include "printers/ui/calibrate_warning_form.h"

namespace {

QString ToolsText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

QGroupBox* Group(const char* key, QWidget* parent) { return new QGroupBox(u' ' + ToolsText(key) + u' ', parent); }

// "%d of %d - %s" texts.
QString NumberedText(const char* key, int number, int count, const QString& fileName) {
  return FillPlaceholders(ToolsText(key),
                          {QString::number(number), QString::number(count), QFileInfo(fileName).fileName()});
}

// A text file's lines joined by CR LF, whatever line ends it had; its bytes stay in the file's
// own (ANSI) code page.
QByteArray LinesJoinedByCrLf(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strFileNotFound")), {fileName}));
  QList<QByteArray> lines = file.readAll().split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines.join("\r\n");
}

}  // namespace

TPrinterToolsTab::TPrinterToolsTab(TMyIniFile& ini, QWidget* parent) : QWidget(parent), FIni(ini) {
  ShowError = [] {
    try {
      throw;
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  };
  auto* main = new QVBoxLayout(this);

  auto* control = Group("strControl", this);
  auto* controlLayout = new QGridLayout(control);
  const std::pair<QPushButton**, const char*> buttons[] = {{&ResetBtn, "Reset"}, {&PauseBtn, "Pause"},
                                                           {&FeedBtn, "Feed"},   {&StopBtn, "Stop"},
                                                           {&TestBtn, "Test"},   {&CutBtn, "Cut"}};
  const TPrinterControl controls[] = {TPrinterControl::Reset, TPrinterControl::Pause, TPrinterControl::Feed,
                                      TPrinterControl::Stop,  TPrinterControl::Test,  TPrinterControl::Cut};
  for (int i = 0; i < 6; ++i) {
    *buttons[i].first = new QPushButton(QString::fromLatin1(buttons[i].second), control);
    controlLayout->addWidget(*buttons[i].first, i / 3, i % 3);
    connect(*buttons[i].first, &QPushButton::clicked, this, [this, c = controls[i]] { SendControl(c); });
  }
  main->addWidget(control);

  auto* others = Group("strOthers", this);
  auto* othersLayout = new QHBoxLayout(others);
  CalibrateBtn = new QPushButton(ToolsText("strPaperSensorCalibration"), others);
  DoubleHeatCheck = new QCheckBox(QStringLiteral("Double Heat"), others);
  othersLayout->addWidget(CalibrateBtn);
  othersLayout->addWidget(DoubleHeatCheck);
  main->addWidget(others);
  connect(CalibrateBtn, &QPushButton::clicked, this, [this] { Guarded([this] { Calibrate(); }); });

  auto* memory = Group("strKorvoSpecTools", this);
  auto* memoryLayout = new QGridLayout(memory);
  SendLabelsBtn = new QPushButton(ToolsText("strKorvoSendLabels"), memory);
  ClearMemBtn = new QPushButton(ToolsText("strKorvoClearMem"), memory);
  Status1 = new QLabel(memory);
  Status2 = new QLabel(memory);
  memoryLayout->addWidget(SendLabelsBtn, 0, 0);
  memoryLayout->addWidget(ClearMemBtn, 0, 1);
  memoryLayout->addWidget(Status1, 1, 0, 1, 2);
  memoryLayout->addWidget(Status2, 2, 0, 1, 2);
  main->addWidget(memory);
  main->addStretch();
  connect(ClearMemBtn, &QPushButton::clicked, this, [this] { Guarded([this] { ClearMemory(); }); });
  connect(SendLabelsBtn, &QPushButton::clicked, this, [this] { Guarded([this] { SendLabels(); }); });
}

void TPrinterToolsTab::ShowModel(TPrinters model) {
  const std::pair<QPushButton*, TPrinterControl> buttons[] = {
      {ResetBtn, TPrinterControl::Reset}, {PauseBtn, TPrinterControl::Pause}, {FeedBtn, TPrinterControl::Feed},
      {StopBtn, TPrinterControl::Stop},   {TestBtn, TPrinterControl::Test},   {CutBtn, TPrinterControl::Cut}};
  for (const auto& [button, control] : buttons) button->setEnabled(HasPrinterControl(model, control));
  CalibrateBtn->setEnabled(CanCalibrateSensor(model));
  DoubleHeatCheck->setEnabled(DoubleHeatModels.Contains(model));
  SendLabelsBtn->setEnabled(bool(SendLabelToMemory));
}

void TPrinterToolsTab::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    if (ShowError) ShowError();
  }
}

void TPrinterToolsTab::SendControl(TPrinterControl control) {
  Guarded([&] {
    TPrinterInfo* printer = StoreSelected ? StoreSelected() : nullptr;
    if (!printer) return;
    std::optional<TTestMedia> media;
    if (control == TPrinterControl::Test && ActiveLabelMedia) media = ActiveLabelMedia();
    // The bytes depend on the model alone; a command the family lacks makes no driver at all.
    if (PrinterControlCommands(printer->Model, control, TControlFrame{}, media).isEmpty()) return;
    const std::unique_ptr<TThermalPrinter> driver = MakeControlDriver(*printer);
    const bool sent = SendPrinterControl(*driver, PrinterControlCommands(*driver, control, media));
    if (sent && control == TPrinterControl::Reset && PrinterWasReset) PrinterWasReset();
  });
}

void TPrinterToolsTab::Calibrate() {
  TPrinterInfo* printer = StoreSelected ? StoreSelected() : nullptr;
  if (!printer) return;
  const std::unique_ptr<TThermalPrinter> driver = MakeControlDriver(*printer);
  CalibrateSensorWithWarning(*driver, window());
}

void TPrinterToolsTab::ClearMemory() {
  TPrinterInfo* printer = StoreSelected ? StoreSelected() : nullptr;
  if (!printer) return;
  const std::unique_ptr<TThermalPrinter> driver = MakeControlDriver(*printer);
  {
    TPrinterSession session(*driver);
    session.Open();
    driver->ClearMemory();
    session.Close();
  }
  Status1->setText(ToolsText("strKorvoMemCleared"));
  Status2->clear();
}

QStringList TPrinterToolsTab::AdditionalFiles() const {
  QStringList files;
  for (int n = 1; n <= 9; ++n) {
    QString name = FIni.ReadString(QStringLiteral("AdditionalFiles"), QStringLiteral("Filename_%1").arg(n), QString());
    name.remove(u'"');
    if (!name.isEmpty() && QFileInfo::exists(name)) files << name;
  }
  return files;
}

void TPrinterToolsTab::SendLabels() {
  Status1->clear();
  Status2->clear();
  const QStringList labels = ChooseLabelFiles ? ChooseLabelFiles() : QStringList();
  if (labels.isEmpty()) return;
  const QStringList additional = AdditionalFiles();
  TPrinterInfo* printer = StoreSelected ? StoreSelected() : nullptr;
  if (!printer) return;
  for (int i = 0; i < labels.size(); ++i) {
    Status2->setText(NumberedText("strKorvoSendEtykNo", i + 1, int(labels.size()), labels[i]));
    QApplication::processEvents();
    try {
      SendLabelToMemory(labels[i], *printer);
    } catch (const EMyException&) {
      // One damaged label does not keep the others from the printer.
      if (ShowError) ShowError();
    }
  }
  if (!additional.isEmpty()) {
    const std::unique_ptr<TThermalPrinter> driver = MakeControlDriver(*printer);
    TPrinterSession session(*driver);
    session.Open();
    for (int i = 0; i < additional.size(); ++i) {
      Status2->setText(NumberedText("strKorvoSendFileNo", i + 1, int(additional.size()), additional[i]));
      QApplication::processEvents();
      driver->SendCommand(LinesJoinedByCrLf(additional[i]));
    }
    session.Close();
  }
  Status1->clear();
  Status2->setText(ToolsText("strKorvoSendFinished"));
}
