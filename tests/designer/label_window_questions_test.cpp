// What the label window does for its label around a print and its settings: the values asked
// before each label (answered here in the real new-values dialog), and the label's scale
// resting while the label properties are open, whichever way they are opened.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "designer/ask_for_values.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/printer_models.h"
#include "document/scales/weight_thread.h"
#include "platform/registry.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A ZPL II label bound to items.csv (two records) with the printer-font text Name.
QByteArray AskedLabelXml(const QString& table) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns><FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
             "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow><Components><Count>1</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "</Components></Verolant>")
      .arg(table)
      .toUtf8();
}

TEST(LabelWindowQuestions, AskBeforeEachLabelAsksTheValuesForEveryRecord) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_questions"));
  WriteAll(folder + "/items.csv", "Code\r\nA-1\r\nB-2\r\n");
  WriteAll(folder + "/asked.xml", AskedLabelXml(folder + "/items.csv"));
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/asked.xml"));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();
  ASSERT_TRUE(label.TableActive());
  label.GetModel(QStringLiteral("Name"))->SetAsk(true);
  label.FAskBeforeEachLabel = true;
  const QString port = folder + "/job.prn";
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));

  // Each question is answered with the next typed value.
  int asked = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TAskForm*>(QApplication::activeModalWidget());
    if (!form || form->AskList().empty()) return;
    if (auto* edit = qobject_cast<QLineEdit*>(form->AskList().front()->ValueControl))
      edit->setText(QStringLiteral("typed %1").arg(++asked));
    form->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
  });
  answer.start(5);
  TPrintRun run(label);
  run.SetQuestionHandler([](const TMessageFormRequest&) { return 1; });
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrAll;
  label.ThPrinter()->OpenPort();
  run.Print(request);
  label.ThPrinter()->ClosePort();
  answer.stop();

  EXPECT_EQ(asked, 2);
  const QByteArray job = ReadAll(port);
  const qsizetype first = job.indexOf("typed 1"), second = job.indexOf("typed 2");
  EXPECT_TRUE(first >= 0 && second > first) << job.constData();
  EXPECT_FALSE(job.contains("stored")) << job.constData();
}

// The menu's Label properties go through the window's own routine, so the scale weighs
// afterwards on the port chosen there.
TEST(LabelWindowQuestions, LabelPropertiesFromTheMenuRestartTheScaleOnItsNewPort) {
  LoadLanguage("EN");
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("label_window_scale"));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\HARDWARE\\DEVICEMAP\\SERIALCOMM", true));
  reg.WriteString(folder + "/no-such-scale", "COM9");
  WriteAll(folder + "/scale.xml", AskedLabelXml(folder + "/items.csv"));
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/scale.xml"));
  TThermalLabel& label = designer.MainForm->ActiveLabel()->ThermalLabel();
  designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext& context) {
    TThermalLabel& edited = context.Window->ThermalLabel();
    edited.FWeighingConfig.FWeighing = true;
    edited.FScalesPort = 9;
    return true;
  });
  designer.MainForm->UpdateMenuItems();
  designer.MainForm->Action("LabelPropertiesItem")->trigger();
  ASSERT_NE(label.WeightThread(), nullptr) << "the scale does not weigh on the port chosen in the dialog";
  label.ChangeWeightThread(true);
}

}  // namespace
