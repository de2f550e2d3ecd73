// The operator window and its print buttons driven as an operator drives them: keys, the
// quantity question, and the print button's label, permission and after-print program.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>

#include <sys/socket.h>
#include <unistd.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "app/users/user.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_permission.h"
#include "designer/support/designer_test_env.h"
#include "document/thermal_label.h"
#include "document/print_run/shared_file_lock.h"
#include "platform/serial_port.h"
#include "model/picture/bitmap_picture_kind.h"
#include "printers/ports/port_test_helpers.h"
#include "production/ui/del_ask_form.h"
#include "production/ui/operator_choose_records_form.h"
#include "production/ui/operator_main_form.h"
#include "production/ui/operator_printing.h"
#include "production/ui/operator_session.h"
#include "production/ui/operator_waits.h"
#include "support/lock_holder.h"
#include "support/loopback_listener.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/zpl_serials.h"

namespace {

// A ZPL II label of 50 x 30 mm with one text.
QByteArray ZplLabel(const char* text) {
  return QByteArray(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
             "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
             "<ObjectName>Title</ObjectName><Text>") +
         text + "</Text><Font>2</Font></Component></Components></Verolant>";
}

class TSwitchablePermission : public IPrintPermission {
 public:
  bool Allowed = true;
  bool MayPrint() const override { return Allowed; }
};

// Runs action once the modal window that opens next is up.
void WhenModalShows(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QElapsedTimer waited;
    waited.start();
    while (!QApplication::activeModalWidget() && waited.elapsed() < 10000) QApplication::processEvents();
    action(QApplication::activeModalWidget());
  });
}

class OperatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  QString Folder;
};

TEST_F(OperatorWindow, ADigitPressesTheShownButtonNeverAHiddenAdminOne) {
  WriteAll(Folder + "/operator.ini",
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=1\r\n"
           "[Button1x1]\r\nLabelName=a.vlx\r\nShortcut=49\r\nVisibleOnlyForAdmin=1\r\n"
           "[Button2x1]\r\nLabelName=b.vlx\r\nShortcut=50\r\nCaption=%Nr% and %nr%\r\nNr=7\r\n");
  for (TUserLevel level : {ulPrinter, ulAdmin}) {
    SCOPED_TRACE(int(level));
    TMyIniFile panel(Folder + "/operator.ini");
    TOperatorMainForm form(level, Folder + "/", Folder + "/");
    form.SetPanel(&panel, QString());
    form.show();
    ASSERT_EQ(form.ButtonList().size(), 2);
    EXPECT_EQ(form.ButtonList()[1]->text(), "7 and %nr%");
    EXPECT_EQ(form.ButtonList()[0]->isHidden(), level != ulAdmin);
    // The key goes to the focused button first, as an operator's would.
    form.ButtonList()[1]->setFocus();
    QTest::keyClick(form.ButtonList()[1], Qt::Key_1);
    if (level == ulAdmin) {
      EXPECT_EQ(form.SelectButton, "Button1x1");
      continue;
    }
    EXPECT_EQ(form.SelectButton, "");
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(form.ButtonList()[1], Qt::Key_2);
    EXPECT_EQ(form.SelectButton, "Button2x1");
    EXPECT_FALSE(form.isVisible());
  }
}

// Escape is no way out of a panel: on the first one it would end operator mode and, started in
// operator mode, the program. The close box still closes it.
TEST_F(OperatorWindow, EscapeLeavesThePanelOpenAndTheCloseBoxClosesIt) {
  WriteAll(Folder + "/operator.ini", "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nLabelName=a.vlx\r\n");
  TMyIniFile panel(Folder + "/operator.ini");
  TOperatorMainForm form(ulAdmin, Folder + "/", Folder + "/");
  form.SetPanel(&panel, QString());
  form.show();
  ASSERT_FALSE(form.ButtonList().isEmpty());
  form.ButtonList()[0]->setFocus();
  QTest::keyClick(form.ButtonList()[0], Qt::Key_Escape);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.SelectButton, "");
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.SelectButton, "");
}

// The command line's button is pressed once the window shows, but only when the user could
// press it there: never a hidden button, an administrator's button for a printing user, the
// [Panel] section or a section outside the grid.
TEST_F(OperatorWindow, TheAutostartButtonIsPressedOnlyWhenTheUserCouldPressIt) {
  WriteAll(Folder + "/operator.ini",
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\n"
           "[Button1x1]\r\nButtonType=2\r\nButtonAction=2\r\nExecuteFile=/bin/true\r\nVisible=1\r\n"
           "VisibleOnlyForAdmin=1\r\n"
           "[Button2x1]\r\nButtonType=2\r\nButtonAction=2\r\nExecuteFile=/bin/true\r\nVisible=0\r\n"
           "[Button1x2]\r\nLabelName=a.vlx\r\n"
           "[Button2x2]\r\nButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n"
           "[Button5x5]\r\nButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n");
  struct TCase {
    const char* Button;
    TUserLevel Level;
    const char* Pressed;
  };
  for (const TCase c :
       {TCase{"Button1x2", ulPrinter, "Button1x2"}, TCase{"button2x2", ulPrinter, "Button2x2"},
        TCase{"Button1x1", ulAdmin, "Button1x1"}, TCase{"Button1x1", ulPrinter, ""}, TCase{"Button2x1", ulAdmin, ""},
        TCase{"Button2x3", ulAdmin, ""}, TCase{"Button5x5", ulAdmin, ""}, TCase{"Panel", ulAdmin, ""}}) {
    SCOPED_TRACE(std::string(c.Button) + " for level " + std::to_string(int(c.Level)));
    TMyIniFile panel(Folder + "/operator.ini");
    TOperatorMainForm form(c.Level, Folder + "/", Folder + "/");
    form.SetPanel(&panel, c.Button);
    // Not pressed: the panel waits for its operator, who closes it here (a press comes 20 ms
    // after the window shows; for a press this is a hang guard only).
    QTimer::singleShot(*c.Pressed ? 10000 : 1500, &form, &QDialog::reject);
    form.exec();
    EXPECT_EQ(form.SelectButton, c.Pressed);
  }
}

// A button's picture: its top-left colour is transparent, and the layout puts it above the
// caption (0) or below it (3), as the button shows on the screen.
TEST_F(OperatorWindow, APicturesLayoutAndTransparentColourShowOnTheButton) {
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));  // the ground, transparent on the button
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) picture.setPixelColor(x, y, QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(Folder + "/pic.png"));
  for (const int layout : {0, 3}) {
    SCOPED_TRACE(layout);
    WriteAll(Folder + "/operator.ini",
             "[Panel]\r\nVersion=2\r\nColumns=1\r\nLines=1\r\n[Button1x1]\r\nLabelName=a.vlx\r\n"
             "Caption=WWWW\r\nFontColor=0\r\nPictureEnabled=1\r\nPictureName=" +
                 Folder.toUtf8() + "/pic.png\r\nPictureLayout=" + QByteArray::number(layout) + "\r\n");
    TMyIniFile panel(Folder + "/operator.ini");
    TOperatorMainForm form(ulAdmin, Folder + "/", Folder + "/");
    form.SetPanel(&panel, QString());
    form.SetPlace(0, 0, 0.5, 0.5, QRect(0, 0, 800, 600));
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.ButtonList().size(), 1);
    const QImage shot = form.ButtonList()[0]->grab().toImage();
    int lastCaptionRow = -1, firstCaptionRow = shot.height(), firstBlueRow = shot.height(), lastBlueRow = -1, red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
          firstBlueRow = std::min(firstBlueRow, y);
          lastBlueRow = std::max(lastBlueRow, y);
        } else if (qGray(c.rgb()) < 60) {
          firstCaptionRow = std::min(firstCaptionRow, y);
          lastCaptionRow = std::max(lastCaptionRow, y);
        }
      }
    ASSERT_GE(lastBlueRow, 0) << "no picture on the button";
    ASSERT_GE(lastCaptionRow, 0) << "no caption on the button";
    EXPECT_EQ(red, 0) << "the transparent colour shows";
    if (layout == 3)
      EXPECT_LT(lastCaptionRow, firstBlueRow);
    else
      EXPECT_LT(lastBlueRow, firstCaptionRow);
  }
}

// ---- The quantity and printer question ----

class QuantityQuestion : public OperatorWindow {
 protected:
  void SetUp() override {
    OperatorWindow::SetUp();
    auto printer = std::make_unique<TPrinterInfo>();
    printer->PrinterName = "Line A";
    printer->PortName = "COM1";
    Printers.push_back(std::move(printer));
    Labels.resize(1);
    Labels[0].LabelName = "box.vlx";
  }
  // Answers the question: the printer row's first printer with the offsets typed, then Yes.
  int Ask(const QByteArray& keys, const QString& quantityText, int& quantity, QStringList* refusals = nullptr) {
    WriteAll(Folder + "/operator.ini", "[Button1x1]\r\n" + keys);
    TMyIniFile panel(Folder + "/operator.ini");
    TDelAskForm question(Printers, nullptr);
    QStringList boxes;
    const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
      boxes << request.Text;
      return mrOk;
    });
    WhenModalShows([&](QWidget*) {
      if (!question.FrameList.empty()) {
        TChoosePrinterFrame* row = question.FrameList[0];
        row->PrinterCombo->setCurrentIndex(1);
        row->PrintOutOffsetEdit->clear();
        QTest::keyClicks(row->PrintOutOffsetEdit, "2,5");
        row->ColumnOffsetEdit->setText("1.0");
      }
      question.QuantityEdit->clear();
      QTest::keyClicks(question.QuantityEdit, quantityText);
      question.OKBtn->click();
      if (question.isVisible()) {  // refused: a valid quantity, then Yes again
        question.QuantityEdit->setText("3");
        question.OKBtn->click();
      }
    });
    int copies = 1;
    const int result = question.AskQuantityAndCopies(quantity, copies, false, "Button1x1", panel, Labels);
    SetMessageBoxHandler(previous);
    if (refusals) *refusals = boxes;
    return result;
  }
  TPrinterInfoList Printers;
  std::vector<TLabelRec> Labels;
};

TEST_F(QuantityQuestion, OffsetsAreWrittenOnlyWhenTheButtonAsksAboutThem) {
  int quantity = 1;
  ASSERT_EQ(Ask("AskAboutPrinter=1\r\n", "4", quantity), QDialog::Accepted);
  EXPECT_EQ(quantity, 4);
  EXPECT_EQ(Labels[0].SelectedPrinter, "Line A");
  EXPECT_EQ(Printers[0]->OpePrintOutOffset, 0);
  EXPECT_EQ(Printers[0]->OpeColumnOffset, 0);

  ASSERT_EQ(Ask("AskAboutPrinter=1\r\nAskAboutOffsets=1\r\n", "4", quantity), QDialog::Accepted);
  EXPECT_EQ(Printers[0]->OpePrintOutOffset, 25);
  EXPECT_EQ(Printers[0]->OpeColumnOffset, 10);
}

TEST_F(QuantityQuestion, AQuantityThatIsNotAPositiveWholeNumberIsRefused) {
  for (const char* typed : {"", "0", "abc"}) {
    SCOPED_TRACE(typed);
    int quantity = 1;
    QStringList refusals;
    ASSERT_EQ(Ask("", typed, quantity, &refusals), QDialog::Accepted);
    // Letters never reach the field; empty and zero are refused with a message.
    EXPECT_EQ(quantity, 3);
    EXPECT_EQ(refusals.size(), 1);
  }
  // Without ConfirmPrinting nothing is asked.
  int quantity = 5;
  WriteAll(Folder + "/operator.ini", "[Button1x1]\r\nConfirmPrinting=0\r\nDefaultLabelQuantity=-2\r\n");
  TMyIniFile panel(Folder + "/operator.ini");
  TDelAskForm question(Printers, nullptr);
  int copies = -3;
  EXPECT_EQ(question.AskQuantityAndCopies(quantity, copies, false, "Button1x1", panel, Labels), 0);
  EXPECT_EQ(quantity, 1);
  EXPECT_EQ(copies, 0);
}

// ---- Print buttons ----

class OperatorPrinting : public OperatorWindow {
 protected:
  void SetUp() override {
    OperatorWindow::SetUp();
    Port = Folder + "/job.prn";
    Env.Set("VLOPORTNAME", Port);
    WriteAll(Folder + "/label.xml", ZplLabel("Operator"));
    // Not awaited by the program: the arguments go under another name that is then renamed, so
    // that args.sh.txt appears whole.
    WriteAll(Folder + "/args.sh",
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\" && mv \"$0.part\" \"$0.txt\"\n");
    QFile::setPermissions(Folder + "/args.sh",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WriteAll(Folder + "/operator.ini",
             ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=0\r\nLabelName=" + Folder +
              "/label.xml\r\nAfterPrintLabelRunApplication=1\r\nExecuteFile=" + Folder +
              "/args.sh\r\nExecuteParameters=\"a; touch x\"\r\nExecuteDirectory=" + Folder +
              "\r\n[Button2x1]\r\nConfirmPrinting=0\r\nLabelName=" + Folder + "/missing.xml\r\n")
                 .toUtf8());
    Designer.MainForm->SetPrintPermission(&Permission);
  }
  void TearDown() override { Designer.MainForm->SetPrintPermission(nullptr); }
  bool Press(const QString& section) {
    TMyIniFile panel(Folder + "/operator.ini");
    TOperatorPrintRequest request;
    request.Panel = &panel;
    request.Section = section;
    request.PanelName = "operator";
    request.ProgramFolder = Folder + "/";
    return PrintButtonLabel(*Designer.MainForm, request, false);
  }

  ScopedEnv Env;
  TDesignerUnderTest Designer;
  TSwitchablePermission Permission;
  QString Port;
};

TEST_F(OperatorPrinting, AUserWhoMayNotPrintSendsNothingAndRunsNothing) {
  Permission.Allowed = false;
  EXPECT_FALSE(Press("Button1x1"));
  EXPECT_FALSE(QFileInfo::exists(Port));
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(Designer.Dialogs->Boxes[0].Text, GetLangText("strPrintNotPermitted"));
  EXPECT_TRUE(Designer.MainForm->LabelWindows().isEmpty());  // nothing opened either
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(Folder + "/args.sh.txt"));
}

TEST_F(OperatorPrinting, APrintSendsTheLabelAndThenRunsTheProgramWithoutAShell) {
  EXPECT_FALSE(Press("Button1x1"));
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("^FDOperator^FS")) << job.constData();
  EXPECT_TRUE(job.contains("^PQ1")) << job.constData();
  EXPECT_EQ(WaitForFileBytes(Folder + "/args.sh.txt", "a; touch x\n"), "a; touch x\n");
  EXPECT_FALSE(QFileInfo::exists(Folder + "/x"));
  // The formulas see the button while it prints, not after.
  ASSERT_EQ(Designer.MainForm->LabelWindows().size(), 1);
  EXPECT_FALSE(Designer.MainForm->LabelWindows()[0]->ThermalLabel().FOperatorPanelClick);
}

TEST_F(OperatorPrinting, ALabelThatFailsToOpenPrintsNothingAndLeavesTheUsersWindow) {
  WriteAll(Folder + "/own.xml", ZplLabel("Own"));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/own.xml"));
  WriteAll(Folder + "/missing.xml", "<?xml version=\"1.0\"?><Verolant><Comp");  // damaged
  EXPECT_FALSE(Press("Button2x1"));
  EXPECT_FALSE(QFileInfo::exists(Port));
  EXPECT_EQ(Designer.Dialogs->Errors.size() + Designer.Dialogs->Boxes.size(), 1);
  QFile::remove(Folder + "/missing.xml");  // now gone altogether
  EXPECT_FALSE(Press("Button2x1"));
  EXPECT_FALSE(QFileInfo::exists(Port));
  EXPECT_EQ(Designer.MainForm->LabelWindows().size(), 1);
}

TEST_F(OperatorPrinting, AMissingLabelIsNamedWithItsButtonInTheUsersLanguage) {
  WriteAll(Folder + "/operator.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nCaption=Boxes &A\r\nConfirmPrinting=0\r\nLabelName=\"" + Folder +
            "/gone.xml\"\r\n[Button2x1]\r\nCaption=Crates\r\nConfirmPrinting=0\r\nLabelName=\r\n")
               .toUtf8());
  struct TCase {
    const char* Language;
    const char* Section;
    QStringList Expected;
  };
  for (const TCase& c : {TCase{"EN", "Button1x1", {"\"Boxes A\"", Folder + "/gone.xml", "does not exist"}},
                         TCase{"EN", "Button2x1", {"\"Crates\"", "names no label file"}},
                         TCase{"DE", "Button1x1", {"„Boxes A“", Folder + "/gone.xml", "existiert nicht"}}}) {
    SCOPED_TRACE(c.Section);
    LoadLanguage(c.Language);
    Designer.Dialogs->Boxes.clear();
    EXPECT_FALSE(Press(c.Section));
    EXPECT_FALSE(QFileInfo::exists(Port));
    ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
    for (const QString& part : c.Expected)
      EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains(part)) << Designer.Dialogs->Boxes[0].Text.toStdString();
  }
  LoadLanguage("EN");
}

// A window opened before another workstation printed the label and saved its counter: the
// button's print takes the number from the file and saves the next one on closing.
TEST_F(OperatorPrinting, ACounterKeptInTheLabelGoesOnFromTheFileAsItStands) {
  auto counterLabel = [](const char* value) {
    QByteArray xml = ZplLabel(value);
    xml.replace("<Font>2</Font>", "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>");
    return xml;
  };
  WriteAll(Folder + "/counted.xml", counterLabel("1"));
  WriteAll(Folder + "/operator.ini", ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=0\r\n"
                                      "AfterPrintCloseLabel=1\r\nLabelName=" +
                                      Folder + "/counted.xml\r\n")
                                         .toUtf8());
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/counted.xml"));
  WriteAll(Folder + "/counted.xml", counterLabel("50"));  // the other workstation's save
  EXPECT_FALSE(Press("Button1x1"));
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("^SN50,1,")) << job.constData();  // the printer counts on from 50
  const QByteArray saved = ReadAll(Folder + "/counted.xml");
  EXPECT_TRUE(saved.contains("<Text>51</Text>")) << saved.constData();
  EXPECT_FALSE(QFileInfo::exists(Folder + "/counted.xml.lock"));
}

// A button that leaves its label open after the print (AfterPrintCloseLabel 0, the default)
// writes the numbers it printed into the label file all the same, and takes them from the file
// again at the next press: the command line (or another station) goes on from there, and what
// it printed meanwhile is not printed again here.
TEST_F(OperatorPrinting, ACounterKeptInALabelLeftOpenIsSavedAndReadAtEachPress) {
  auto counterLabel = [](const char* value) {
    QByteArray xml = ZplLabel(value);
    xml.replace("<Font>2</Font>", "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>");
    return xml;
  };
  WriteAll(Folder + "/counted.xml", counterLabel("1"));
  WriteAll(Folder + "/operator.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=0\r\nLabelName=" + Folder + "/counted.xml\r\n")
               .toUtf8());
  EXPECT_FALSE(Press("Button1x1"));
  EXPECT_TRUE(ReadAll(Port).contains("^SN1,1,")) << ReadAll(Port).constData();
  EXPECT_EQ(Designer.MainForm->LabelWindows().size(), 1);  // the label stays open
  EXPECT_TRUE(ReadAll(Folder + "/counted.xml").contains("<Text>2</Text>"))
      << ReadAll(Folder + "/counted.xml").constData();

  WriteAll(Folder + "/counted.xml", counterLabel("52"));  // the command line printed 50 meanwhile
  QFile::remove(Port);
  EXPECT_FALSE(Press("Button1x1"));
  EXPECT_TRUE(ReadAll(Port).contains("^SN52,1,")) << ReadAll(Port).constData();
  EXPECT_TRUE(ReadAll(Folder + "/counted.xml").contains("<Text>53</Text>"));
  EXPECT_FALSE(QFileInfo::exists(Folder + "/counted.xml.lock"));
}

// A network printer that stops taking data in the middle of a button's print of many labels:
// the message shown says so and how many labels printed before the failure, those the counter
// kept in the label file moved for (the label the printer took a part of among them), not the
// labels handed to the kernel; the label's log holds those labels and no other.
TEST_F(OperatorPrinting, APrinterThatStopsTakingDataTellsTheLabelsPrinted) {
  TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = 4096});
  ASSERT_TRUE(printer.Listening());
  Env.Set("VLOPORTNAME", printer.PortName());
  TMyIniFile* ini = Designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->WriteInteger("Settings", "WriteTotalTimeoutConstant", 2000);
  struct TLimitBack {
    TMyIniFile* Ini;
    ~TLimitBack() { Ini->DeleteKey("Settings", "WriteTotalTimeoutConstant"); }
  } limitBack{ini};
  // A counter the label file keeps, and a barcode made of it, so the labels go one by one.
  QByteArray xml = ZplLabel("000001");
  xml.replace("<Font>2</Font>", "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>");
  xml.replace("<Count>1</Count>", "<Count>2</Count>");
  xml.replace("</Components>",
              "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>400</WidthMM>"
              "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>x</Text>"
              "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>"
              "</Components>");
  WriteAll(Folder + "/counted.xml", xml);
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/counted.xml"));
  TMDIChild* window = Designer.MainForm->ActiveLabel();
  ASSERT_TRUE(window);
  TThermalLabel& label = window->ThermalLabel();
  IThObjectModel* serial = label.GetModel(QStringLiteral("Title"));
  IThObjectModel* code = label.GetModel(QStringLiteral("Code"));
  ASSERT_TRUE(serial && code);
  code->SetLink(true);
  code->Sources().Clear();
  code->Sources().Add(QStringLiteral("Title"));
  code->Separators().Clear();
  code->Separators().Add(QStringLiteral("P-"));
  serial->Clients().Add(QStringLiteral("Code"));
  label.UpdateValues(true);
  // The label's own log of the counter, a line a label.
  TSaveToLogSettings& log = label.FSaveToLogSettings;
  log.FSaveToLogEnabled = true;
  log.FUseGlobalSettings = false;
  log.FLogToTextEnabled = true;
  log.FLogFilename = Folder + "/serials.log";
  log.FLogDelimitingChar.clear();
  log.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Title"), {}, {}}};
  window->LabelSaveClick();
  WriteAll(Folder + "/operator.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=1\r\nLabelName=" + Folder + "/counted.xml\r\n")
               .toUtf8());
  constexpr int kAsked = 300;
  WhenModalShows([](QWidget* shown) {
    auto* question = qobject_cast<TDelAskForm*>(shown);
    if (!question) return;
    question->QuantityEdit->setText(QString::number(kAsked));
    question->OKBtn->click();
  });
  EXPECT_FALSE(Press("Button1x1"));

  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  const QString shown = Designer.Dialogs->Errors.first();
  EXPECT_TRUE(shown.startsWith("The printer stopped taking data: it took nothing more for 2 seconds (" +
                               printer.PortName() + ")"))
      << shown.toStdString();
  static const QRegularExpression told(QStringLiteral("labels printed before the failure: ([0-9]+)$"));
  const auto count = told.match(shown);
  ASSERT_TRUE(count.hasMatch()) << shown.toStdString();
  // What the printer's stack took, read now that the connection is gone.
  const QByteArray took = printer.TakeWhatTheStackHeld();
  const int whole = int(took.left(took.lastIndexOf("^XZ") + 3).count("^PQ"));
  ASSERT_GT(whole, 0);
  ASSERT_LT(whole, kAsked);
  const bool inFlight = TestEnv::ZplEndsInAPartOfALabel(took);
  EXPECT_EQ(count.captured(1).toInt(), whole + (inFlight ? 1 : 0)) << took.constData();
  static const QRegularExpression kept(QStringLiteral("<Text>([0-9]+)</Text>"));
  const QString file = QString::fromUtf8(ReadAll(Folder + "/counted.xml"));
  EXPECT_EQ(kept.match(file).captured(1).toInt(), count.captured(1).toInt() + 1) << file.toStdString();
  QStringList logged;
  for (int n = 1; n <= count.captured(1).toInt(); ++n) logged << QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
  EXPECT_EQ(QString::fromLatin1(ReadAll(Folder + "/serials.log")).split("\r\n", Qt::SkipEmptyParts), logged);
}

// A network printer that dies in the middle of the one label a button prints (a large picture:
// the job outlasts what the connection holds, so the port fails while it goes out), with
// nothing queued behind it: that label counts as printed, so the counter in the label file and
// on screen stands after it, at the count told, and the next press goes on from there.
TEST_F(OperatorPrinting, ALabelThePrinterTookAPartOfKeepsItsNumberUsed) {
  RegisterBitmapPictureModelKind();
  std::atomic<bool> died{false};
  TestEnv::TLoopbackListener printer({.ReceiveBuffer = 4096, .ResetWhen = [&died](const QByteArray& received) {
                                        return received.size() >= 20000 && !died.exchange(true);
                                      }});
  ASSERT_TRUE(printer.Listening());
  Env.Set("VLOPORTNAME", printer.PortName());
  // Noise: no compression of the printer's graphics shrinks it.
  QImage noise(1600, 1900, QImage::Format_Mono);
  QRandomGenerator bits(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, bits.bounded(2));
  ASSERT_TRUE(noise.save(Folder + "/noise.png"));
  QByteArray xml = ZplLabel("000001");
  xml.replace("<Font>2</Font>", "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>");
  xml.replace("<WidthMM>500</WidthMM><HeightMM>300</HeightMM>", "<WidthMM>2000</WidthMM><HeightMM>10000</HeightMM>");
  QByteArray pictures;
  constexpr int kPictures = 4;
  for (int n = 1; n <= kPictures; ++n)
    pictures += "<Component><Type>4</Type><ID>" + QByteArray::number(n) + "</ID><LeftMM>20</LeftMM><TopMM>" +
                QByteArray::number(80 + (n - 1) * 2400) +
                "</TopMM><WidthMM>1950</WidthMM><HeightMM>2350</HeightMM><ObjectName>Noise" + QByteArray::number(n) +
                "</ObjectName><InternalStore>0</InternalStore><BitmapFilename>" + (Folder + "/noise.png").toUtf8() +
                "</BitmapFilename></Component>";
  xml.replace("<Count>1</Count>", "<Count>" + QByteArray::number(1 + kPictures) + "</Count>");
  xml.replace("</Components>", pictures + "</Components>");
  WriteAll(Folder + "/counted.xml", xml);
  WriteAll(Folder + "/operator.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=0\r\nLabelName=" + Folder + "/counted.xml\r\n")
               .toUtf8());
  EXPECT_FALSE(Press("Button1x1"));

  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  const QString shown = Designer.Dialogs->Errors.first();
  static const QRegularExpression told(QStringLiteral("labels printed before the failure: ([0-9]+)$"));
  const auto count = told.match(shown);
  ASSERT_TRUE(count.hasMatch()) << shown.toStdString();
  const QList<QByteArray> first = printer.Connections(1);
  ASSERT_EQ(first.size(), 1);
  // The printer has a part of the label, not all of it.
  ASSERT_TRUE(TestEnv::ZplEndsInAPartOfALabel(first.first())) << first.first().size();
  EXPECT_EQ(count.captured(1).toInt(), 1);
  static const QRegularExpression kept(QStringLiteral("<Text>([0-9]+)</Text>"));
  const QString file = QString::fromUtf8(ReadAll(Folder + "/counted.xml"));
  EXPECT_EQ(kept.match(file).captured(1), "000002") << file.toStdString();
  TMDIChild* window = Designer.MainForm->ActiveLabel();
  ASSERT_TRUE(window);
  IThObjectModel* serial = window->ThermalLabel().GetModel(QStringLiteral("Title"));
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->GetText(), "000002");

  // The printer is back: the next press prints the number after the one used.
  Designer.Dialogs->Errors.clear();
  EXPECT_FALSE(Press("Button1x1"));
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  const QList<QByteArray> both = printer.Connections(2);
  ASSERT_EQ(both.size(), 2);
  EXPECT_EQ(TestEnv::ZplSerials(both[1]), QStringList{"000002"});
  EXPECT_EQ(kept.match(QString::fromUtf8(ReadAll(Folder + "/counted.xml"))).captured(1), "000003");
}

TEST_F(OperatorPrinting, TheScaleWaitEndsWhenTheLabelHasWeighedOrTheOperatorBreaksOff) {
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/label.xml"));
  TThermalLabel& label = Designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FFinishWeighting = true;  // from an earlier print: cleared when the wait starts
  // The scale thread reports the labels printed a while after the wait opened.
  WhenModalShows([&label](QWidget* wait) {
    QTimer::singleShot(1200, wait, [&label] { label.FFinishWeighting = true; });
    QTimer::singleShot(20000, wait, [wait] { static_cast<QDialog*>(wait)->reject(); });  // a hang guard only
  });
  QElapsedTimer waited;
  waited.start();
  ShowOperatorWeighingForm(Designer.MainForm.get(), label);
  EXPECT_LT(waited.elapsed(), 15000) << "the wait did not notice the finished labels";
  EXPECT_TRUE(label.FPanelOperator);

  WhenModalShows([](QWidget* wait) { wait->findChild<QPushButton*>("btnBreak")->click(); });
  ShowOperatorWeighingForm(Designer.MainForm.get(), label);
  EXPECT_FALSE(label.FFinishWeighting);
}

// Abort in "Waiting for weight data" before the scale (a pseudo-terminal that never sends)
// gave a weight: nothing was printed, so the after-print program does not run and a printing
// user is not logged out.
TEST_F(OperatorPrinting, AbortInTheScaleWaitPrintsNothingAndRunsNothing) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));
  TMyApplication* settings = MyApplication();
  const TUserLevel level = settings->UserLevel;
  settings->UserLevel = ulPrinter;
  Designer.MainForm->GetIniFile()->WriteInteger(UsersSection, "AfterPrintingUserAction", 1);
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/label.xml"));
  TThermalLabel& label = Designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FWeighingConfig.FWeighing = true;
  label.FScalesPort = 7;
  bool waited = false;
  WhenModalShows([&waited](QWidget* wait) {
    auto* abort = wait ? wait->findChild<QPushButton*>("btnBreak") : nullptr;
    waited = abort != nullptr;
    if (abort)
      abort->click();
    else if (auto* dialog = qobject_cast<QDialog*>(wait))
      dialog->reject();
  });
  const bool endsMode = Press("Button1x1");
  settings->UserLevel = level;
  Designer.MainForm->GetIniFile()->DeleteKey(UsersSection, "AfterPrintingUserAction");
  EXPECT_TRUE(waited);
  EXPECT_FALSE(endsMode) << "the printing user was logged out after nothing printed";
  EXPECT_FALSE(QFileInfo::exists(Port));
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(Folder + "/args.sh.txt"));
  EXPECT_TRUE(Designer.MainForm->LabelWindows().isEmpty());  // a weighing label closes after its wait
}

// A weighing button asked for 3 labels: the operator weighs three times and each weight prints
// one label (never 3 of them); the scale wait ends after the third. Each weight is sent as soon
// as the last label's count shows, while the scale thread may still be finishing that print.
TEST_F(OperatorPrinting, TheAskedQuantityIsTheWeighingSeriesOfOneLabelAWeight) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(pty.A, "COM7"));
  WriteAll(Folder + "/weighed.xml", ZplLabel("Weighed"));
  WriteAll(Folder + "/operator.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=1\r\nLabelName=" + Folder + "/weighed.xml\r\n")
               .toUtf8());
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/weighed.xml"));
  TThermalLabel& label = Designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FWeighingConfig.FWeighing = true;
  label.FScalesPort = 7;

  TCommDevice scale;
  ASSERT_TRUE(scale.Open(pty.B, TCommDevice::OpenExisting));
  QByteArray jobs;  // each weight's port session starts the file afresh
  int weighed = 0;
  // Three weighings once the scale wait is up, each printed before the next.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* wait = QApplication::activeModalWidget();
    if (!wait || !wait->findChild<QPushButton*>("btnBreak")) return;
    poll.stop();
    QElapsedTimer guard;
    guard.start();
    for (int i = 1; i <= 3 && guard.elapsed() < 60000; ++i) {
      const QByteArray frame = "ST,GS,    " + QByteArray::number(i) + ".25 kg\r\n";
      scale.Write(frame.constData(), frame.size());
      while (label.FNoWeightingLabel < i && guard.elapsed() < 60000) QApplication::processEvents();
      jobs += ReadAll(Port);
      QFile::remove(Port);
      weighed = label.FNoWeightingLabel;
    }
    // The wait closes itself after the series; a hang guard only.
    QTimer::singleShot(20000, wait, [wait] { static_cast<QDialog*>(wait)->reject(); });
  });
  WhenModalShows([&](QWidget* shown) {
    auto* question = qobject_cast<TDelAskForm*>(shown);
    if (!question) {
      if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
      return;
    }
    question->QuantityEdit->setText("3");
    question->OKBtn->click();
    poll.start();
  });
  EXPECT_FALSE(Press("Button1x1"));
  EXPECT_EQ(weighed, 3);
  // Each ^PQ: labels x copies, cuts, copies.
  const QStringList quantities = [&jobs] {
    QStringList found;
    for (qsizetype at = jobs.indexOf("^PQ"); at >= 0; at = jobs.indexOf("^PQ", at + 1))
      found << QString::fromLatin1(jobs.mid(at + 3, jobs.indexOf(",Y", at) - at - 3));
    return found;
  }();
  EXPECT_EQ(quantities, QStringList({"1,0,1", "1,0,1", "1,0,1"})) << jobs.constData();
  EXPECT_TRUE(Designer.MainForm->LabelWindows().isEmpty());  // the weighing label closes after its series
}

// On a workbook panel each button names the workbook its label reads: the label is bound to
// it before it prints, and a workbook that cannot be opened prints nothing.
TEST_F(OperatorPrinting, AWorkbookButtonPrintsFromItsOwnWorkbook) {
  QDir(Folder).mkpath("week2");
  WriteAll(Folder + "/items.csv", "Name\r\nalpha\r\n");
  WriteAll(Folder + "/week2/items.csv", "Name\r\ndelta\r\n");
  WriteAll(Folder + "/bound.xml",
           ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
            "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
            "<Columns>1</Columns><FullDatabaseName>" +
            Folder +
            "/items.csv</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
            "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
            "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text>"
            "<Font>2</Font><Field>Name</Field></Component></Components></Verolant>")
               .toUtf8());
  WriteAll(Folder + "/operator.ini", ("[Panel]\r\nVersion=2\r\nUpdateButtonsOnShow=1\r\n"
                                      "[Button1x1]\r\nConfirmPrinting=0\r\nLabelName=" +
                                      Folder + "/bound.xml\r\nDatabaseName=" + Folder +
                                      "/week2/items.csv\r\n"
                                      "[Button2x1]\r\nConfirmPrinting=0\r\nLabelName=" +
                                      Folder + "/bound.xml\r\nDatabaseName=" + Folder + "/week3/items.csv\r\n")
                                         .toUtf8());
  EXPECT_FALSE(Press("Button1x1"));
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("^FDdelta^FS")) << job.constData();
  EXPECT_FALSE(job.contains("alpha")) << job.constData();

  QFile::remove(Port);
  Designer.Dialogs->Boxes.clear();
  EXPECT_FALSE(Press("Button2x1"));
  EXPECT_FALSE(QFileInfo::exists(Port)) << "a missing workbook prints nothing";
}

// F8 in the designer opens the last operator panel (found whatever the letter case of its file)
// and moves the main window to the panel's place; closing it returns to the designer as it was,
// and what is saved of the main window stays the designer's placement.
TEST_F(OperatorPrinting, F8OpensTheLastOperatorPanel) {
  RegisterOperatorPanelCommand(*Designer.MainForm);
  Designer.MainForm->UpdateMenuItems();
  TMyIniFile* ini = Designer.MainForm->GetIniFile();
  ASSERT_NE(ini, nullptr);
  ini->WriteString("Operator", "LastOperator", "Packing");
  const QString panelFile = QFileInfo(MyApplication()->IniPath).absolutePath() + "/operatorpacking.ini";
  WriteAll(panelFile, "[Panel]\r\nDescription=Packing line\r\nPosX=0.25\r\nPosY=0.5\r\nWidth=0.5\r\nHeight=0.25\r\n");
  ini->WriteBool("MainWindowSettings", "Maximized", true);
  Designer.MainForm->show();
  ASSERT_TRUE(Designer.MainForm->isMaximized());
  QString shownTitle;
  QRect mainWindowDuringPanel;
  bool designerVisibleDuringPanel = true;
  WhenModalShows([&](QWidget* panel) {
    shownTitle = panel ? panel->findChild<QLabel*>("TitleLbl")->text() : QString();
    mainWindowDuringPanel = Designer.MainForm->geometry();
    designerVisibleDuringPanel = Designer.MainForm->isVisible();
    if (panel) static_cast<QDialog*>(panel)->reject();
  });
  Designer.MainForm->Action("OperatorWindowItem")->trigger();
  EXPECT_EQ(shownTitle, "Packing line");
  const QSize monitor = Designer.MainForm->screen()->size();
  // The main window's menus and tool bars may keep it a little taller than the panel's place.
  EXPECT_EQ(mainWindowDuringPanel.topLeft(), QPoint(monitor.width() / 4, monitor.height() / 2));
  EXPECT_EQ(mainWindowDuringPanel.width(), monitor.width() / 2);
  EXPECT_NEAR(mainWindowDuringPanel.height(), monitor.height() / 4, 16);
  EXPECT_FALSE(designerVisibleDuringPanel);
  EXPECT_TRUE(Designer.MainForm->isVisible());
  EXPECT_TRUE(Designer.MainForm->isMaximized());
  EXPECT_EQ(Designer.MainForm->Action("OperatorWindowItem")->shortcut(), QKeySequence(Qt::Key_F8));

  // A program started in operator mode ends while the panel has the main window: the close
  // saves nothing of the panel's place.
  Designer.MainForm->LendToOperatorMode();
  Designer.MainForm->setWindowState(Qt::WindowNoState);
  Designer.MainForm->SetPosition(10, 10, 1000, 1000);
  Designer.MainForm->SavePlacement();
  EXPECT_TRUE(ini->ReadBool("MainWindowSettings", "Maximized", false));
  Designer.MainForm->TakeBackFromOperatorMode();
  Designer.MainForm->hide();
  QFile::remove(panelFile);
}

// While operator mode lasts the designer stays hidden, also behind a print button's quantity
// question (its label window is opened to print), and the panel stays on the screen behind the
// question, its buttons not pressable; afterwards the designer shows again.
TEST_F(OperatorPrinting, ThePrintQuestionShowsWithoutTheDesignerBehindIt) {
  WriteAll(
      Folder + "/operatorask.ini",
      ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=1\r\nLabelName=" + Folder + "/label.xml\r\n").toUtf8());
  Designer.MainForm->show();
  bool asked = false;
  bool designerShownWhenAsked = true;
  bool panelShownWhenAsked = false, panelEnabledWhenAsked = true;
  QTimer answer;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* question = qobject_cast<TDelAskForm*>(modal); question && question->isVisible()) {
      asked = true;
      designerShownWhenAsked = Designer.MainForm->isVisible();
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<TOperatorMainForm*>(window)) {
          panelShownWhenAsked = panel->isVisible() && !panel->ButtonList().isEmpty();
          panelEnabledWhenAsked = panel->isEnabled();
        }
      question->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && (asked || waited.elapsed() > 60000)) {
      dialog->reject();  // the panel again (or a hang): operator mode ends
    }
  });
  answer.start(20);
  RunOperatorPanel(*Designer.MainForm, Folder + "/operatorask;Button1x1", false);
  answer.stop();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(designerShownWhenAsked);
  EXPECT_TRUE(panelShownWhenAsked);
  EXPECT_FALSE(panelEnabledWhenAsked);
  EXPECT_TRUE(Designer.MainForm->isVisible());
  EXPECT_FALSE(QFileInfo::exists(Port)) << "the question was cancelled";
  Designer.MainForm->hide();
}

// Another station prints the label and holds its file's lock while it takes its numbers. A
// press of the panel's button then waits for it without freezing the program: the events are
// served (a timer runs), a window says what the print waits for and names the station, and its
// Stop ends the wait at once, with nothing printed, no error and the counter as it was. Pressed
// again, the label prints once the other station lets go.
TEST_F(OperatorPrinting, APrintWaitingForAnotherStationShowsItCanBeStoppedAndPrintsAfterIt) {
  QByteArray xml = ZplLabel("7");
  xml.replace("<Font>2</Font>", "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>");
  const QString labelFile = Folder + "/counted.xml";
  WriteAll(labelFile, xml);
  WriteAll(Folder + "/operatorlock.ini",
           ("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nConfirmPrinting=0\r\nLabelName=" + labelFile + "\r\n").toUtf8());
  auto holder = std::make_unique<TestEnv::TLockHolder>(SharedFileLockName(labelFile));
  ASSERT_TRUE(holder->Locked);

  enum class TStep { PressToStop, StopTheWait, PressToPrint, LetGo, Printed, Done };
  TStep step = TStep::PressToStop;
  int ticksWhileWaiting = 0;
  QString notice;
  bool printedWhileStopped = true;
  QByteArray fileWhileStopped;
  QTimer operatorHand;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&operatorHand, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* panel = qobject_cast<TOperatorMainForm*>(modal);
    auto* waitNotice = modal && modal->objectName() == "LockWaitNotice" ? qobject_cast<QDialog*>(modal) : nullptr;
    if (waited.elapsed() > 120000) {  // a hang: operator mode ends
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    if (panel && panel->isVisible() && !panel->ButtonList().isEmpty()) {
      if (step == TStep::PressToStop || step == TStep::PressToPrint) {
        if (step == TStep::PressToPrint) {
          printedWhileStopped = QFileInfo::exists(Port);
          fileWhileStopped = ReadAll(labelFile);
        }
        step = step == TStep::PressToStop ? TStep::StopTheWait : TStep::LetGo;
        QTest::mouseClick(panel->ButtonList()[0], Qt::LeftButton);
      } else if (step == TStep::Printed) {
        step = TStep::Done;
        panel->reject();
      }
      return;
    }
    if (!waitNotice || !waitNotice->isVisible()) return;
    if (step == TStep::StopTheWait) {
      auto* text = waitNotice->findChild<QLabel*>();
      notice = text ? text->text() : QString();
      // The wait serves the program's events: this timer runs again and again meanwhile.
      if (++ticksWhileWaiting < 5) return;
      step = TStep::PressToPrint;
      QTest::mouseClick(waitNotice->findChild<QPushButton*>("StopBtn"), Qt::LeftButton);
    } else if (step == TStep::LetGo) {
      step = TStep::Printed;
      holder.reset();
    }
  });
  operatorHand.start(20);
  RunOperatorPanel(*Designer.MainForm, Folder + "/operatorlock", false);
  operatorHand.stop();

  EXPECT_EQ(step, TStep::Done);
  EXPECT_GE(ticksWhileWaiting, 5);
  EXPECT_TRUE(notice.contains(labelFile)) << notice.toStdString();
  EXPECT_TRUE(notice.contains("held by process 1 on holder")) << notice.toStdString();
  EXPECT_FALSE(printedWhileStopped) << "the stopped print went out";
  EXPECT_EQ(fileWhileStopped, xml) << "the stopped print moved the counter";
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_TRUE(Designer.Dialogs->Boxes.isEmpty()) << Designer.Dialogs->Boxes[0].Text.toStdString();
  EXPECT_TRUE(ReadAll(Port).contains("^SN7,1,")) << ReadAll(Port).constData();
  EXPECT_TRUE(ReadAll(labelFile).contains("<Text>8</Text>")) << ReadAll(labelFile).constData();
  Designer.MainForm->hide();
}

// A database button's record window opens over the operator window's place of the monitor,
// with the button's caption expanded.
TEST_F(OperatorPrinting, TheRecordWindowTakesThePanelsPlace) {
  WriteAll(Folder + "/items.csv", "Code,Name\r\nRB-0001,alpha\r\n");
  WriteAll(Folder + "/operatorrec.ini",
           ("[Panel]\r\nVersion=2\r\nPosX=0.125\r\nPosY=0.125\r\nWidth=0.875\r\nHeight=0.875\r\n"
            "[Button1x1]\r\nCaption=Pick %Nr%#13&Box\r\nNr=7\r\nDatabaseActive=1\r\nTableName=items.csv\r\n"
            "ColumnNamesInFirstRow=1\r\nColumn1=Code\r\nDatabaseName=" +
            Folder + "/items.csv\r\nLabelName=" + Folder + "/label.xml\r\n")
               .toUtf8());
  // The button is pressed by itself (autostart): in a program started minimised its window is too.
  for (const bool minimised : {false, true}) {
    SCOPED_TRACE(minimised);
    MyApplication()->Minimized = minimised;
    QRect shownAt;
    bool shownMinimised = false;
    QString title;
    QTimer answer;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* records = qobject_cast<TOperatorChooseRecordsForm*>(modal); records && records->isVisible()) {
        shownAt = records->normalGeometry().isValid() ? records->normalGeometry() : records->geometry();
        shownMinimised = records->isMinimized();
        title = records->windowTitle();
        records->ExitBtn->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal);
                 dialog && (!title.isEmpty() || waited.elapsed() > 60000)) {  // the panel again, or a hang
        dialog->reject();
      }
    });
    answer.start(20);
    RunOperatorPanel(*Designer.MainForm, Folder + "/operatorrec;Button1x1", true);
    MyApplication()->Minimized = false;
    const QSize monitor = Designer.MainForm->screen()->size();
    EXPECT_EQ(shownAt,
              QRect(monitor.width() / 8, monitor.height() / 8, monitor.width() * 7 / 8, monitor.height() * 7 / 8));
    EXPECT_EQ(shownMinimised, minimised);
    EXPECT_EQ(title, "Pick 7 / Box");
  }
}

}  // namespace
