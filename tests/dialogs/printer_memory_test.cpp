// Loading labels into printer memory from the tools of the defined-printers window: each
// label file is opened by the designer, stored on the network printer as a format of its own,
// a damaged file is reported without stopping the others, and the additional command files
// follow with their lines joined by CR LF.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "dialogs/printer_options_opener.h"
#include "printers/printer_models.h"
#include "printers/ui/printer_options_form.h"
#include "printers/ui/printer_tools_tab.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"

namespace {

// A network printer on the loopback interface that keeps what every connection sends, until a
// connection brought the end marker or nothing came for a long while.
class TLoopbackPrinter {
 public:
  explicit TLoopbackPrinter(QByteArray endMarker) : FEnd(std::move(endMarker)) {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListener, 8) != 0)
      return;
    socklen_t length = sizeof address;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    Port = QStringLiteral("TCP_127.0.0.1:%1").arg(ntohs(address.sin_port));
    FThread = std::thread([this] {
      for (;;) {
        timeval wait{30, 0};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(FListener, &set);
        if (::select(FListener + 1, &set, nullptr, nullptr, &wait) <= 0) return;
        const int connection = ::accept(FListener, nullptr, nullptr);
        if (connection < 0) return;
        QByteArray job;
        char buffer[4096];
        for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;) job.append(buffer, qsizetype(n));
        ::close(connection);
        Jobs.push_back(job);
        if (job.contains(FEnd)) return;
      }
    });
  }
  ~TLoopbackPrinter() {
    if (FThread.joinable()) FThread.join();
    ::close(FListener);
  }
  QList<QByteArray> Take() {
    if (FThread.joinable()) FThread.join();
    return Jobs;
  }
  QString Port;
  QList<QByteArray> Jobs;

 private:
  QByteArray FEnd;
  int FListener = -1;
  std::thread FThread;
};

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
  TLoopbackPrinter printer("^XZEND");
  ASSERT_FALSE(printer.Port.isEmpty());
  TPrinterInfoList& defined = MyApplication()->DefinedPrintersList;
  defined.clear();
  auto info = std::make_unique<TPrinterInfo>();
  info->PrinterName = "Store";
  info->Model = pmZeb105SL;
  info->PortName = printer.Port;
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

  const QList<QByteArray> jobs = printer.Take();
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

}  // namespace
