// Loading labels into printer memory from the tools of the defined-printers window: each
// label file is opened by the designer, stored on the network printer as a format of its own,
// a damaged file is reported without stopping the others, and the additional command files
// follow with their lines joined by CR LF.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_permission.h"
#include "dialogs/printer_options_opener.h"
#include "printers/printer_models.h"
#include "printers/ui/printer_options_form.h"
#include "printers/ui/printer_tools_tab.h"
#include "support/dialog_test_env.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"

namespace {

QByteArray PlainLabel(const char* text) {
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
             "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
             "<ObjectName>Title</ObjectName><Text>") +
         text + "</Text><Font>2</Font></Component></Components></Verolant>";
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(PrinterMemory, LabelsGoInAsStoredFormatsADamagedOneIsShownAndTheCommandFilesFollow) {
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder("printer_memory");
  // A network printer that keeps what every connection sends.
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
  defined.clear();
  auto info = std::make_unique<TPrinterInfo>();
  info->PrinterName = "Store";
  info->Model = pmZeb105SL;
  info->PortName = printer.PortName();
  info->PrinterDPI = 203;
  defined.push_back(std::move(info));
  Write(folder + "/first.xml", PlainLabel("first"));
  Write(folder + "/broken.xml", "this is no label");
  Write(folder + "/second.xml", PlainLabel("second"));
  Write(folder + "/setup.txt", "^XA^MD5\n^XZEND\n");
  TMyIniFile* ini = MyApplication()->IniFile();
  ini->WriteString("AdditionalFiles", "Filename_1", '"' + folder + "/setup.txt\"");
  designer.Dialogs->OpenAnswers.push_back({folder + "/first.xml", folder + "/broken.xml", folder + "/second.xml"});
  RegisterPrinterOptionsDialog(*designer.Dialogs, *designer.MainForm);

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TThermalPrinterOptions*>(QApplication::activeModalWidget());
    if (!d) return;
    seen = true;
    d->Tabs->setCurrentWidget(d->Tools);
    d->Tools->SendLabelsBtn->click();
    d->CloseButton->click();
  });
  designer.Dialogs->Run(TDesignerDialog::PrinterOptions, {designer.MainForm.get(), nullptr, nullptr, nullptr});
  ini->EraseSection("AdditionalFiles");
  ASSERT_TRUE(seen);

  // The jobs up to the one that ends the command files.
  const QList<QByteArray> jobs = printer.WaitFor([](const QList<QByteArray>& ended) {
    return std::any_of(ended.begin(), ended.end(), [](const QByteArray& job) { return job.contains("^XZEND"); });
  });
  ASSERT_EQ(jobs.size(), 3);
  EXPECT_TRUE(jobs[0].contains("^DFE:FIRST") || jobs[0].contains("^DFE:first")) << jobs[0].toStdString();
  EXPECT_TRUE(jobs[0].contains("first"));
  EXPECT_TRUE(jobs[1].contains("^DFE:")) << jobs[1].toStdString();
  EXPECT_TRUE(jobs[1].contains("second"));
  EXPECT_EQ(jobs[2], QByteArray("^XA^MD5\r\n^XZEND"));
  // The damaged file was reported; the windows opened for the job are gone again.
  ASSERT_FALSE(boxes.Asked.isEmpty());
  EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty());
  // The choice started in the default labels folder; the main window remembers the folder
  // the labels came from.
  ASSERT_EQ(designer.Dialogs->OpenRequests.size(), 1);
  EXPECT_EQ(designer.Dialogs->OpenRequests.first().Folder, MyApplication()->GetDefaultLabelsPath());
  EXPECT_FALSE(designer.Dialogs->OpenRequests.first().Folder.isEmpty());
  EXPECT_EQ(designer.MainForm->MyIniDir, folder);
}

// A label the print command does not send (here: the user may not print) is said, by name,
// like a damaged one; nothing reaches the printer.
TEST(PrinterMemory, ALabelThatIsNotSentIsSaid) {
  TScriptedBoxes boxes;
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder("printer_memory_refused");
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
  defined.clear();
  auto info = std::make_unique<TPrinterInfo>();
  info->PrinterName = "Store";
  info->Model = pmZeb105SL;
  info->PortName = printer.PortName();
  info->PrinterDPI = 203;
  defined.push_back(std::move(info));
  Write(folder + "/refused.xml", PlainLabel("refused"));
  designer.Dialogs->OpenAnswers.push_back({folder + "/refused.xml"});
  RegisterPrinterOptionsDialog(*designer.Dialogs, *designer.MainForm);
  struct TNobodyPrints : IPrintPermission {
    bool MayPrint() const override { return false; }
  } nobody;
  designer.MainForm->SetPrintPermission(&nobody);

  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TThermalPrinterOptions*>(QApplication::activeModalWidget());
    if (!d) return;
    d->Tabs->setCurrentWidget(d->Tools);
    d->Tools->SendLabelsBtn->click();
    d->CloseButton->click();
  });
  designer.Dialogs->Run(TDesignerDialog::PrinterOptions, {designer.MainForm.get(), nullptr, nullptr, nullptr});
  designer.MainForm->SetPrintPermission(nullptr);

  QStringList texts;
  for (const TMessageBoxRequest& box : boxes.Asked) texts << box.Text;
  EXPECT_TRUE(texts.join('\n').contains("refused.xml")) << texts.join('\n').toStdString();
  EXPECT_TRUE(printer.Received().isEmpty());
  EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty());
}

}  // namespace
