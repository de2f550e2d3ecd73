// What a print from the command line says of its port when the port is not what a script
// expects: a named pipe read once by a reader that ends at its first end of file, a CUPS server
// that cannot be reached. The real program is started with VLOPORTNAME naming the port.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "printers/ports/cups_queue.h"
#include "printers/support/private_cups.h"
#include "support/command_line_outcome.h"
#include "support/pipe_printer.h"
#include "support/loopback_listener.h"
#include "support/queueless_cups_server.h"
#include "support/scoped_cups_server.h"
#include "support/scripted_cups_server.h"

namespace {

// A reader that ends at its first end of file (`cat pipe > out`) gets the whole job: the
// program opens the pipe once, so the first close it sees is the one after the last label.
TEST_F(CommandLinePrintOutcome, ANamedPipeReadOnceGetsTheWholeJob) {
  WriteAll(Root + "/label.xml", OutcomeLabelXml({}, {}));
  const QString pipe = Root + "/printer.pipe";
  TestEnv::TOneShotPipeReader reader(pipe);
  ASSERT_TRUE(reader.Open());
  const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;2;Hello"}, TestEnv::CommandLineEnvironment(Root, pipe),
                                       Root, 60000, [&reader] { reader.ReadOn(); });
  reader.ReadOn();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(reader.Job.contains("^FDHello^FS") && reader.Job.contains("^PQ2"))
      << reader.Job.constData() << run.Errors.toStdString();
}

// A bare VLOPORTNAME is a print queue; when the CUPS server that would know it cannot be
// reached (nothing listens at its address, or it drops the connection once asked) the run fails
// at once saying so and where, not that no queue of that name exists, and prints nothing. A
// server that answers, and knows no such queue, is told as that.
TEST_F(CommandLinePrintOutcome, ACupsServerThatCannotBeReachedIsToldWithItsAddress) {
  WriteAll(Root + "/label.xml", OutcomeLabelXml({}, {}));
  TestEnv::TQueuelessCupsServer answering;
  ASSERT_TRUE(answering.Listening());
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, QStringLiteral("myqueue"));
  env.insert("CUPS_SERVER", answering.Address());
  const TRun known = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  ASSERT_TRUE(known.Finished);
  EXPECT_EQ(known.ExitCode, 1) << known.Errors.toStdString();
  EXPECT_TRUE(known.Errors.contains("VLOPORTNAME names \"myqueue\", but no print queue of that name exists"))
      << known.Errors.toStdString();

  TestEnv::TLoopbackListener dropping({.ResetWhen = [](const QByteArray&) { return true; }});
  ASSERT_TRUE(dropping.Listening());
  struct {
    const char* Name;
    int Port;
  } const cases[] = {
      {"nothing listens", TestEnv::UnusedLoopbackPort()},
      {"the server drops the connection", dropping.Port},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, QStringLiteral("myqueue"));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(c.Port);
    env.insert("CUPS_SERVER", server);
    const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("\"myqueue\"") && run.Errors.contains("CUPS server at " + server) &&
                run.Errors.contains("could not be reached"))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("no print queue of that name")) << run.Errors.toStdString();
    EXPECT_FALSE(QFile::exists(Root + "/myqueue"));
  }
}

// The same queue named as the label's own port: not told as a file no defined printer uses.
TEST_F(CommandLinePrintOutcome, ALabelsQueueWhoseCupsServerCannotBeReachedIsToldAsSuch) {
  WriteAll(Root + "/label.xml", OutcomeLabelXml("<PortName>myqueue</PortName>", {}));
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
  const QString server = TestEnv::UnusedLoopbackAddress();
  env.insert("CUPS_SERVER", server);
  const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("\"myqueue\"") && run.Errors.contains("CUPS server at " + server))
      << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("is a file")) << run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Root + "/myqueue"));
}

// A queue whose CUPS server cannot be reached fails the print alike whether VLOPORTNAME names it
// or the label names it as its own port: the same line, which says that nothing was printed.
TEST_F(CommandLinePrintOutcome, AnUnreachableQueueIsToldAlikeWhereverItIsNamed) {
  const QString server = TestEnv::UnusedLoopbackAddress();
  const auto print = [&](const QString& settings, const QString& overridden) {
    WriteAll(Root + "/label.xml", OutcomeLabelXml(settings, {}));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, overridden);
    env.insert("CUPS_SERVER", server);
    return TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  };
  const TRun own = print("<PortName>labelq</PortName>", {});
  const TRun overridden = print({}, QStringLiteral("labelq"));
  ASSERT_TRUE(own.Finished && overridden.Finished);
  EXPECT_EQ(own.ExitCode, 1) << own.Errors.toStdString();
  EXPECT_EQ(overridden.ExitCode, 1) << overridden.Errors.toStdString();
  EXPECT_TRUE(overridden.Errors.contains("CUPS server at " + server)) << overridden.Errors.toStdString();
  EXPECT_EQ(LabelsToldPrinted(overridden.Errors), 0) << overridden.Errors.toStdString();
  EXPECT_EQ(overridden.Errors, own.Errors);
  EXPECT_FALSE(QFileInfo::exists(Root + "/labelq"));
}

// A defined printer whose port is a queue name: while its CUPS server cannot be reached, or
// answers that it has no such queue, the print says so with the queue and the server, ends with
// status 1 and prints nothing: no file of that name appears in the folder the program ran in,
// and the counter stays where it was.
TEST_F(KeptCounterOutcome, ADefinedPrintersQueueThatCannotBeReachedIsNoFile) {
  TestEnv::TQueuelessCupsServer queueless;
  ASSERT_TRUE(queueless.Listening());
  struct {
    const char* Name;
    QString Queue;
    QString Server;
    QString Told;  // beside the queue's name and the server
  } const cases[] = {
      {"nothing listens", "labelq", TestEnv::UnusedLoopbackAddress(), "could not be reached"},
      {"nothing listens, the private daemon's queue", "rawfile", TestEnv::UnusedLoopbackAddress(),
       "could not be reached"},
      {"the server has no such queue", "labelq", queueless.Address(), "Printer queue not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteIni(QStringLiteral("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=%1\r\n").arg(c.Queue).toUtf8());
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml("<PrinterName>Shelf</PrinterName>", Counter("<SaveValue>1</SaveValue>")));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
    env.insert("CUPS_SERVER", c.Server);
    const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("\"" + c.Queue + "\"") && run.Errors.contains("CUPS server at " + c.Server) &&
                run.Errors.contains(c.Told))
        << run.Errors.toStdString();
    EXPECT_EQ(LabelsToldPrinted(run.Errors), 0) << run.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Root + "/" + c.Queue));
    EXPECT_EQ(Kept(), Number(1));
  }
}

// A bare queue name that is also a file or a folder in the folder the print runs from (an
// earlier print left such files) cannot be told apart while the CUPS server that would know the
// queue cannot be reached, whether a defined printer or the label itself names it: the print is
// refused with status 1, saying what stands there and that the server could not be reached and
// where; the file keeps its bytes and the counter stays. A
// server that answers decides: without such a queue the file gets the label, status 0, nothing
// said; with it the queue gets the label and the file is left alone.
TEST_F(KeptCounterOutcome, ABareNameThatIsAlsoAFileHereWaitsForTheCupsServer) {
  const QString here = Root + "/rawfile";
  // ownPort: the label names the port itself, where no defined printer does.
  const auto print = [this](const QString& server, bool ownPort = false) {
    WriteIni(ownPort ? QByteArray()
                     : QByteArray("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=rawfile\r\n"));
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml(ownPort ? "<PortName>rawfile</PortName>" : "<PrinterName>Shelf</PrinterName>",
                             Counter("<SaveValue>1</SaveValue>")));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
    env.insert("CUPS_SERVER", server);
    return TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  };
  for (const bool ownPort : {false, true}) {
    SCOPED_TRACE(ownPort ? "the label's own port" : "the defined printer's port");
    for (const bool folder : {false, true}) {
      SCOPED_TRACE(folder ? "a folder, the server cannot be reached" : "a file, the server cannot be reached");
      if (folder)
        ASSERT_TRUE(QDir().mkdir(here));
      else
        WriteAll(here, "earlier");
      const QString server = TestEnv::UnusedLoopbackAddress();
      const TRun run = print(server, ownPort);
      ASSERT_TRUE(run.Finished);
      EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
      EXPECT_TRUE(run.Errors.contains("\"rawfile\"") && run.Errors.contains("CUPS server at " + server) &&
                  run.Errors.contains("could not be reached"))
          << run.Errors.toStdString();
      EXPECT_TRUE(run.Errors.contains(folder ? "a folder" : "a file") && run.Errors.contains(here))
          << run.Errors.toStdString();
      EXPECT_FALSE(run.Errors.contains("Cannot open port")) << run.Errors.toStdString();
      EXPECT_EQ(LabelsToldPrinted(run.Errors), 0) << run.Errors.toStdString();
      EXPECT_EQ(Kept(), Number(1));
      if (folder) {
        EXPECT_TRUE(QFileInfo(here).isDir() && QDir(here).isEmpty());
        ASSERT_TRUE(QDir().rmdir(here));
      } else {
        EXPECT_EQ(ReadAll(here), QByteArray("earlier"));
        ASSERT_TRUE(QFile::remove(here));
      }
    }
  }
  {
    SCOPED_TRACE("a file, the server has no such queue");
    TestEnv::TQueuelessCupsServer queueless;
    ASSERT_TRUE(queueless.Listening());
    WriteAll(here, "earlier");
    const TRun run = print(queueless.Address());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("verolant: ")) << "nothing said: " << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(here)), QStringList{Number(1)});
    EXPECT_EQ(Kept(), Number(2));
  }
  SCOPED_TRACE("a file, the server has the queue");
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  WriteAll(here, "earlier");
  const TRun run = print(qEnvironmentVariable("CUPS_SERVER"));
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(Serials(cups.Job(1)), QStringList{Number(1)});
  EXPECT_EQ(ReadAll(here), QByteArray("earlier"));
  EXPECT_EQ(Kept(), Number(2));
}

// A CUPS server that answers for the queue, but not with a job: the print says what it
// answered, with the queue and the server, status 1, nothing printed, the counter where it was.
// The server is a peer the test scripts (a queue that does not accept jobs, a document refused
// at its start after the job was made) and the private daemon with its queue rejecting jobs.
TEST_F(KeptCounterOutcome, WhatTheCupsServerAnsweredForTheJobIsTold) {
  TestEnv::TScriptedCupsServer rejecting([](int operation, int) {
    return std::optional<int>(operation == TestEnv::kIppCreateJob ? TestEnv::kIppNotAcceptingJobs : TestEnv::kIppOk);
  });
  TestEnv::TScriptedCupsServer refusingTheDocument([](int operation, int) {
    return std::optional<int>(operation == TestEnv::kIppSendDocument ? TestEnv::kIppDocumentFormatNotSupported
                                                                     : TestEnv::kIppOk);
  });
  ASSERT_TRUE(rejecting.Listening() && refusingTheDocument.Listening());
  const TestEnv::TCupsServerCase cases[] = {
      {"the queue does not accept jobs", rejecting.Address(), "does not accept jobs"},
      {"the document is refused", refusingTheDocument.Address(), "refused the document"},
  };
  const auto print = [this](const QString& server, const QString& queue) {
    WriteIni(QStringLiteral("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=%1\r\n").arg(queue).toUtf8());
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml("<PrinterName>Shelf</PrinterName>", Counter("<SaveValue>1</SaveValue>")));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
    env.insert("CUPS_SERVER", server);
    return TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  };
  const auto expectTold = [this](const TRun& run, const QString& queue, const QString& server, const QString& told) {
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("\"" + queue + "\"") && run.Errors.contains("CUPS server at " + server) &&
                run.Errors.contains(told))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("Printer queue not found")) << run.Errors.toStdString();
    EXPECT_EQ(LabelsToldPrinted(run.Errors), 0) << run.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Root + "/" + queue));
    EXPECT_EQ(Kept(), Number(1));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    expectTold(print(c.Server, "labelq"), "labelq", c.Server, c.Told);
  }
  EXPECT_EQ(refusingTheDocument.Requests(TestEnv::kIppCancelJob), 1) << "the job made is cancelled";

  SCOPED_TRACE("the private daemon's queue rejects jobs");
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  QProcess reject;
  const QString cupsreject = QStandardPaths::findExecutable(QStringLiteral("cupsreject")).isEmpty()
                                 ? QStandardPaths::findExecutable(QStringLiteral("cupsreject"), {"/usr/sbin"})
                                 : QStandardPaths::findExecutable(QStringLiteral("cupsreject"));
  ASSERT_FALSE(cupsreject.isEmpty()) << "cupsreject comes with cupsd (cups-client)";
  reject.start(cupsreject, {QStringLiteral("rawfile")});  // CUPS_SERVER names the daemon
  ASSERT_TRUE(reject.waitForFinished(30000));
  ASSERT_EQ(reject.exitCode(), 0) << reject.readAllStandardError().constData();
  const QString server = qEnvironmentVariable("CUPS_SERVER");
  expectTold(print(server, "rawfile"), "rawfile", server, "does not accept jobs");
}

// A CUPS server that takes the connection and never answers is given up after the answer
// limit, and told as that: the server at its address did not answer (not that it could not be
// reached), status 1, nothing printed. So for the queue a defined printer names and for one
// VLOPORTNAME names.
TEST_F(KeptCounterOutcome, ACupsServerThatNeverAnswersIsToldAsSilent) {
  TestEnv::TScriptedCupsServer silent([](int, int) { return std::optional<int>(); });
  ASSERT_TRUE(silent.Listening());
  for (const bool overridden : {false, true}) {
    SCOPED_TRACE(overridden ? "VLOPORTNAME" : "the defined printer's port");
    WriteIni(overridden ? QByteArray()
                        : QByteArray("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=labelq\r\n"));
    WriteAll(Root + "/label.xml", OutcomeLabelXml(overridden ? QString() : "<PrinterName>Shelf</PrinterName>",
                                                  Counter("<SaveValue>1</SaveValue>")));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, overridden ? "labelq" : QString());
    env.insert("CUPS_SERVER", silent.Address());
    // Within libcups's own minute for one answer: a print that asked twice waited two.
    const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root, 55000);
    ASSERT_TRUE(run.Finished) << "the print waited past the answer limit";
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("\"labelq\"") && run.Errors.contains("CUPS server at " + silent.Address()) &&
                run.Errors.contains(QStringLiteral("did not answer within %1 seconds").arg(CupsAnswerLimitSeconds)))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("could not be reached")) << run.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Root + "/labelq"));
    EXPECT_EQ(Kept(), Number(1));
  }
}

// A file that exists, named only by the label as its port (as the label gives it, relative or
// not): the print would overwrite it, so it stops, says that the file would be overwritten (not
// created), with its full path, and how to agree; the file keeps its bytes. Nobody is asked.
TEST_F(CommandLinePrintOutcome, AnExistingFileOnlyTheLabelNamesIsToldAsOverwritten) {
  for (const QString& port : {QStringLiteral("./out.prn"), Root + "/out.prn"}) {
    SCOPED_TRACE(port.toStdString());
    WriteAll(Root + "/out.prn", "kept");
    WriteAll(Root + "/label.xml", OutcomeLabelXml("<PortName>" + port + "</PortName>", {}));
    const TRun run = Run(Root + "/label.xml;D;1;Hello", {});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("is not overwritten without your consent") && run.Errors.contains("VLOPORTNAME") &&
                run.Errors.contains(Root + "/out.prn"))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("not created")) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("Continue?")) << "a print asks nothing: " << run.Errors.toStdString();
    EXPECT_EQ(ReadAll(Root + "/out.prn"), QByteArray("kept"));
  }
}

}  // namespace
