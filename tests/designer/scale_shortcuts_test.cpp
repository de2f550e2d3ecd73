// The main window's scale shortcuts: F10 weighs on a scale played on a pseudo-terminal pair
// (mapped to COM7 by the registry) and prints the weight to a ZPL II file port; F12 prints the
// summary label of the weighed series and empties the series. A weight the label's own scale
// sends shows in its label window.
#include "designer/scale_shortcuts.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "platform/serial_port.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/ports/port_test_helpers.h"
#include "designer/thermal_object.h"
#include "document/scales/weight_thread.h"
#include "support/designer_test_env.h"
#include "support/serve_events.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// ASSERT_TRUE returns only from this helper, so a file that does not open marks the test failed
// while the caller runs on. The QFile closes when the function returns, which puts the bytes on
// disk before the label is opened.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Builds a label with one text object a name, stacked 60 units apart: three names get IDs 0, 1, 2
// and TopMM 20, 80, 140. Every object starts with the text "0", which the tests rely on to
// recognise an untouched object. Names go into the XML unescaped, so they must hold no markup
// characters.
QByteArray ScaleLabelXml(int printer, const QStringList& names) {
  QByteArray components;
  int id = 0;
  for (const QString& name : names) {
    components += QStringLiteral(
                      "<Component><Type>3</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM>"
                      "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>%3</ObjectName>"
                      "<Text>0</Text><Font>2</Font></Component>")
                      .arg(id)
                      .arg(20 + 60 * id)
                      .arg(name)
                      .toUtf8();
    ++id;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><Printer>" +
         QByteArray::number(printer) +
         "</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
         "<Components><Count>" +
         QByteArray::number(names.size()) + "</Count>" + components + "</Components></Verolant>";
}

// A scale on the far end of a pty: each "W" it reads is answered with the next answer.
class TPlayedScale {
 public:
  TPlayedScale(const QString& device, QList<QByteArray> answers) : FAnswers(std::move(answers)) {
    FOpen = FPort.Open(device, TCommDevice::OpenExisting);
    // Read as Win32 COMMTIMEOUTS, MAXDWORD with two zeros makes a read return at once with
    // whatever has arrived, so Serve() can poll and notice FStop. A write may take 100 ms a byte
    // plus 1000 ms, 2300 ms for a 13-byte answer.
    FPort.SetCommTimeouts({MAXDWORD, 0, 0, 100, 1000});
    // The thread starts last, when the port is open and configured and every member is
    // initialised; a port that failed to open gets no thread, and Ok() tells the test.
    if (FOpen) FThread = std::thread([this] { Serve(); });
  }
  // Joining here ends Serve() before the members it uses are destroyed; destroying a thread that
  // is still joinable would terminate the program.
  ~TPlayedScale() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  bool Ok() const { return FOpen; }
  QByteArray Received() const { return FReceived; }

 private:
  // Reads a byte at a time until told to stop, sleeping 10 ms when nothing came. Each byte is
  // recorded, whether or not it gets an answer; once the answers run out, a further "W" is only
  // recorded.
  void Serve() {
    while (!FStop) {
      char byte = 0;
      if (FPort.Read(&byte, 1) != 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      FReceived += byte;
      if (byte == 'W' && !FAnswers.isEmpty()) {
        const QByteArray answer = FAnswers.takeFirst();
        FPort.Write(answer.constData(), answer.size());
      }
    }
  }
  TCommDevice FPort;
  QList<QByteArray> FAnswers;
  QByteArray FReceived;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  bool FOpen = false;
};

// Gives each test a folder named after it and an empty "Scales" section, so a test writes only the
// settings it needs. The section is erased again afterwards, which keeps those settings from a
// later test that shares the ini file.
class ScaleShortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Only the path is set here; no file is made, so a test can take the file's existence as proof
    // that something was printed.
    Port = Folder + QStringLiteral("/job.prn");
    Ini = Designer.MainForm->GetIniFile();
    ASSERT_TRUE(Ini);
    Ini->EraseSection(QStringLiteral("Scales"));
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when Ini may still be null.
    if (Ini) Ini->EraseSection(QStringLiteral("Scales"));
  }

  // Opens a label with the objects named and binds it to a ZPL II printer on the file port.
  TMDIChild* OpenWeighingLabel(const QStringList& names) {
    const QString file = Folder + QStringLiteral("/weighed.xml");
    WriteBytes(file, ScaleLabelXml(7, names));
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // here and the caller checks the returned pointer.
    EXPECT_TRUE(Designer.MainForm->OpenLabel(file));
    TMDIChild* window = Designer.MainForm->ActiveLabel();
    if (!window) return nullptr;
    TThermalLabel& label = window->ThermalLabel();
    // The label's printer model and the driver's model are set to the same value, and the driver
    // writes its job to Port.
    label.FPrinter = pmZeb105SL200;
    auto driver = std::make_unique<TZebraPrinter>(Port, &label);
    driver->SetModel(pmZeb105SL200);
    label.SetThPrinter(std::move(driver));
    return window;
  }
  QStringList BoxTexts() const {
    QStringList texts;
    for (const TMessageBoxRequest& box : Designer.Dialogs->Boxes) texts << box.Text;
    return texts;
  }

  TDesignerUnderTest Designer;
  TMyIniFile* Ini = nullptr;
  QString Folder, Port;
};

// The program talks to end A of the pair as COM7 while the played scale holds end B. The first
// press must print and add to the sum, the second must do neither.
TEST_F(ScaleShortcuts, F10PrintsTheWeightTheScaleAnswersAndRefusesANegativeOne) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair (scripts/deps.sh installs socat)";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  // This must be the byte TPlayedScale answers, or the weighing would get no reply.
  Ini->WriteString("Scales", "ButtonWeighingCommand", "W");
  Ini->WriteString("Scales", "ResultMustContain", "kg");
  TMDIChild* window = OpenWeighingLabel({"WAGA"});
  ASSERT_TRUE(window);
  TThermalLabel& label = window->ThermalLabel();
  label.FScalesPort = 7;
  label.FWeighingConfig.FLabelsNumber = 1;

  TPlayedScale scale(pty.B, {"   1.250 kg\r\n", "  -1.250 kg\r\n"});
  ASSERT_TRUE(scale.Ok());
  WeighingActionExecute(*Designer.MainForm);
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join("; ").toStdString();
  EXPECT_EQ(label.GetModel("WAGA")->GetText(), "1.250");
  EXPECT_TRUE(ReadAll(Port).contains("^FD1.250^FS")) << ReadAll(Port).toStdString();
  EXPECT_EQ(label.FSumWeight, 1.25);

  // A negative reading keeps its sign, prints nothing and says so.
  QFile::remove(Port);
  WeighingActionExecute(*Designer.MainForm);
  EXPECT_FALSE(QFile::exists(Port));
  ASSERT_FALSE(BoxTexts().isEmpty());
  EXPECT_TRUE(BoxTexts().last().contains("-1.250")) << BoxTexts().last().toStdString();
  // Still 1.25: the refused reading was neither added nor subtracted.
  EXPECT_EQ(label.FSumWeight, 1.25);
  // One command a press, the refused weighing included, with no line ending or repeat after it.
  EXPECT_EQ(scale.Received(), "WW");
}

// A weight the label's scale sends (the scale thread on COM7 handing it to the label window)
// shows whole in the window, as a label stored with that weight shows it: the window used to
// repaint the object at the size of its old text, so 7.5 showed as "7".
TEST_F(ScaleShortcuts, AWeightFromTheLabelsScaleShowsWholeInTheLabelWindow) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair (scripts/deps.sh installs socat)";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));

  const QString stored = Folder + QStringLiteral("/stored.xml");
  WriteBytes(stored, ScaleLabelXml(7, {"WAGA"}).replace("<Text>0</Text>", "<Text>7.5</Text>"));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(stored));
  // Taken before the second label opens, because ActiveLabel() then returns the other window.
  TMDIChild* reference = Designer.MainForm->ActiveLabel();
  ASSERT_TRUE(reference);
  TMDIChild* window = OpenWeighingLabel({"WAGA"});
  ASSERT_TRUE(window && window != reference);
  TThermalLabel& label = window->ThermalLabel();
  TThermalObject* shown = window->ObjectAt(0);
  // The size while the object still shows "0", to prove later that the object grew and was not
  // merely wide enough from the start.
  const QSize before = shown->size();

  label.FScalesPort = 7;
  label.FWeighingConfig.FWeighing = true;
  label.ChangeWeightThread(false);
  ASSERT_TRUE(label.WeightThread());
  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  // 17 is the length of the whole line with its CR and LF. The scale sends it unasked; no weighing
  // command is involved here.
  scale.Write("ST,GS,    7.5 g\r\n", 17);
  // The weight reaches the window through the event loop, so the test has to serve events while it
  // waits rather than block.
  const bool handedOver = ServeEventsUntil([&] { return label.GetModel("WAGA")->GetText() == "7.5"; });
  // Called before the assert, so that it also happens when the weight never arrived and the assert
  // leaves the test.
  label.ChangeWeightThread(true);
  ASSERT_TRUE(handedOver);
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join("; ").toStdString();

  TThermalObject* expected = reference->ObjectAt(0);
  EXPECT_GT(shown->width(), before.width());
  EXPECT_EQ(shown->size(), expected->size());
  EXPECT_TRUE(shown->grab().toImage() == expected->grab().toImage()) << "the window shows what a stored 7.5 shows";
}

TEST_F(ScaleShortcuts, F10OnAPortThatDoesNotOpenShowsTheErrorAndPrintsNothing) {
  Ini->WriteString("Scales", "ButtonWeighingCommand", "W");
  TMDIChild* window = OpenWeighingLabel({"WAGA"});
  ASSERT_TRUE(window);
  window->ThermalLabel().FScalesPort = 250;  // /dev/ttyS249: no such device
  WeighingActionExecute(*Designer.MainForm);
  // Fatal on purpose: first() on the next line needs a list that is not empty.
  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1);
  EXPECT_TRUE(Designer.Dialogs->Errors.first().contains("COM250")) << Designer.Dialogs->Errors.first().toStdString();
  EXPECT_FALSE(QFile::exists(Port));
  EXPECT_EQ(window->ThermalLabel().GetModel("WAGA")->GetText(), "0");
}

TEST_F(ScaleShortcuts, F12PrintsTheSumsOnTheSummaryLabelAndEmptiesTheSeries) {
  const QString summaryFile = Folder + QStringLiteral("/summary.xml");
  const QString summaryPort = Folder + QStringLiteral("/summary.prn");
  WriteBytes(summaryFile, ScaleLabelXml(7, {"WAGA", "cena", "Other"}));
  Ini->WriteString("Scales", "SummaryLabel", summaryFile);

  TMDIChild* window = OpenWeighingLabel({"WAGA"});
  ASSERT_TRUE(window);
  TThermalLabel& label = window->ThermalLabel();
  // The sums differ from the last values, so the printed 3.750 can only come from the sum. Three
  // fraction digits turn 3.75 into "3.750", while the price 12.5 prints with two as "12.50".
  label.FSumWeight = 3.75;
  label.FSumPrice = 12.5;
  label.FLastWeight = 1.25;
  label.FLastPrice = 2.5;
  label.FWeightFractionDigits = 3;
  const int windows = Designer.MainForm->LabelWindows().size();

  // VLOPORTNAME sends the summary job to a file of its own for the length of the call; the printed
  // flag is kept so that the variable can be put back before returning.
  const auto pressF12 = [&] {
    const QByteArray oldPort = qgetenv("VLOPORTNAME");
    qputenv("VLOPORTNAME", summaryPort.toLocal8Bit());
    const bool printed = PrintSummaryLabelActionExecute(*Designer.MainForm);
    qputenv("VLOPORTNAME", oldPort);
    return printed;
  };
  ASSERT_TRUE(pressF12());
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join("; ").toStdString();
  QByteArray job = ReadAll(summaryPort);
  EXPECT_TRUE(job.contains("^FD3.750^FS")) << job.toStdString();
  EXPECT_TRUE(job.contains("^FD12.50^FS")) << job.toStdString();
  EXPECT_TRUE(job.contains("^FD0^FS")) << "an object of another name keeps its text";
  EXPECT_EQ(label.FSumWeight, 0);
  EXPECT_EQ(label.FSumPrice, 0);
  EXPECT_EQ(label.FLastWeight, 0);
  EXPECT_EQ(label.FLastPrice, 0);
  EXPECT_EQ(Designer.MainForm->LabelWindows().size(), windows) << "the summary label's window is closed again";
  EXPECT_EQ(Designer.MainForm->ActiveLabel(), window);

  QFile::remove(summaryPort);
  // The second press prints the emptied series. The first job's file is removed beforehand, so the
  // zeros must come from this print; "0.000" also shows that the weight keeps its three digits
  // after the sums are cleared.
  ASSERT_TRUE(pressF12());
  job = ReadAll(summaryPort);
  EXPECT_TRUE(job.contains("^FD0.000^FS")) << job.toStdString();
  EXPECT_TRUE(job.contains("^FD0.00^FS")) << job.toStdString();
}

TEST_F(ScaleShortcuts, F12WithoutASummaryFileDoesNothingAndKeepsTheSums) {
  Ini->WriteString("Scales", "SummaryLabel", Folder + QStringLiteral("/missing/none-such.vlt"));
  // Pressed before any label is opened, to cover the case of no active window; the press further
  // down has a window and fails only for want of the summary file.
  EXPECT_FALSE(PrintSummaryLabelActionExecute(*Designer.MainForm)) << "no label window";
  TMDIChild* window = OpenWeighingLabel({"WAGA"});
  ASSERT_TRUE(window);
  window->ThermalLabel().FSumWeight = 2;
  const int windows = Designer.MainForm->LabelWindows().size();
  EXPECT_FALSE(PrintSummaryLabelActionExecute(*Designer.MainForm));
  // The sums may be emptied only after a summary was printed, otherwise a wrong path in the
  // settings would lose the series.
  EXPECT_EQ(window->ThermalLabel().FSumWeight, 2);
  EXPECT_EQ(Designer.MainForm->LabelWindows().size(), windows);
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty());
}

}  // namespace
