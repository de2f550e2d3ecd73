// A print run in a process of its own, for the tests that start several at once:
//   print_run_worker LABEL PORT QUANTITY LOG-CONNECTION UNIQUE-CONNECTION
// opens the label, binds it to a ZPL II printer writing to the file PORT, keeps its unique
// values in the database of UNIQUE-CONNECTION, logs each label's Serial into the table
// "printlog" of LOG-CONNECTION and prints QUANTITY labels one at a time. Exit code 0 when the
// run printed everything; the environment (folders, numbering.ini) is the parent test's.
#include <QGuiApplication>
#include <cstdio>

#include "document/print_run/print_run_support.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: print_run_worker LABEL PORT QUANTITY LOG-CONNECTION UNIQUE-CONNECTION\n");
    return 2;
  }
  InitLanguageLists();
  LoadLanguage("EN");
  RegisterBasicModelKinds();
  RegisterBarcodeModelKind();
  try {
    PrintRunTest::TTableLabel label;
    if (!LoadLabel(label, QString::fromLocal8Bit(argv[1]), TLoadOptions{})) return 3;
    PrintRunTest::BindZplPrinter(label, QString::fromLocal8Bit(argv[2]));
    label.FUseDatabaseToCheckUniqueValues = true;
    label.FUniqueValuesDatabaseConnectionString = QString::fromLocal8Bit(argv[5]);
    label.FAskBeforeEachLabel = true;  // one label at a time, each checked
    TSaveToLogSettings& log = label.FSaveToLogSettings;
    log.FSaveToLogEnabled = true;
    log.FUseGlobalSettings = false;
    log.FLogToDatabase = true;
    log.FLogDatabaseConnectionString = QString::fromLocal8Bit(argv[4]);
    log.FLogTableName = QStringLiteral("printlog");
    log.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Serial"), {}, QStringLiteral("serial")}};

    TPrintRun run(label);
    run.SetQuestionHandler([](const TMessageFormRequest& question) {
      std::fprintf(stderr, "question: %s\n", qPrintable(question.Text));
      return int(prAborted);
    });
    run.CheckSomeThings();
    label.ThPrinter()->OpenPort();
    const int result = run.Print(PrintRunTest::Request(QString::fromLocal8Bit(argv[3]).toInt()));
    label.ThPrinter()->ClosePort();
    for (const QString& error : run.LogErrors()) std::fprintf(stderr, "log: %s\n", qPrintable(error));
    return result == prDone && run.LogErrors().isEmpty() ? 0 : 10 + result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
}
