// What a print from the command line says of its port when the port is not what a script
// expects: a named pipe read once by a reader that ends at its first end of file, a CUPS server
// that cannot be reached. The real program is started with VLOPORTNAME naming the port.
#include <QFile>
#include <gtest/gtest.h>

#include "support/command_line_outcome.h"
#include "support/pipe_printer.h"
#include "support/queueless_cups_server.h"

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
  const QString server = QStringLiteral("127.0.0.1:%1").arg(TestEnv::UnusedLoopbackPort());
  env.insert("CUPS_SERVER", server);
  const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("\"myqueue\"") && run.Errors.contains("CUPS server at " + server))
      << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("is a file")) << run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Root + "/myqueue"));
}

}  // namespace
