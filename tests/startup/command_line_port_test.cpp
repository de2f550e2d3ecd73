// What a print from the command line says of its port when the port is not what a script
// expects: a named pipe read once by a reader that ends at its first end of file, a CUPS server
// that cannot be reached. The real program is started with VLOPORTNAME naming the port.
#include <QFile>
#include <gtest/gtest.h>

#include "support/command_line_outcome.h"
#include "support/pipe_printer.h"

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
  EXPECT_TRUE(reader.Job.contains("^FDHello^FS") && reader.Job.contains("^PQ2")) << reader.Job.constData() << run.Errors.toStdString();
}

}  // namespace
