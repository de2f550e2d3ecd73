// What a command-line print does to a label file that keeps its counter: it changes the
// counter's value and nothing else (settings and objects a newer program wrote, the encoding,
// the comments and line ends stay), keeps the file what it is to others (a link to it, its mode,
// group and hard links), refuses a label the user may not write, leaves a label copied over it
// during the run as it is, and keeps an edit another program saved without the lock while the
// counters were written. The real program prints to a file port (VLOPORTNAME); Python's XML
// parser reads the label files back.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "support/pipe_printer.h"
#include "support/file_group.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/zpl_serials.h"
#include "support/python.h"

namespace {

struct TPython {
  int ExitCode = -1;
  QString Output;
  QString Errors;
};

TPython RunPython(const QString& script, const QStringList& arguments) {
  QProcess python;
  python.start(TestEnv::Python(), QStringList{"-c", script} + arguments);
  TPython result;
  if (!python.waitForFinished(60000)) {
    python.kill();
    python.waitForFinished(5000);
    return result;
  }
  result.ExitCode = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
  result.Output = QString::fromUtf8(python.readAllStandardOutput());
  result.Errors = QString::fromUtf8(python.readAllStandardError());
  return result;
}

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm with a text Name and the counter Serial
// that the label file keeps, as a newer program or a hand may have written it: a setting and
// an element inside the counter this program does not know, a comment, CRLF line ends,
// indentation, and a text outside ASCII.
QString CountedLabelText(const QString& encoding, const QString& serial = QStringLiteral("000001")) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
             "<!-- prepared by hand: <Text>999999</Text> -->\r\n"
             "<Verolant version=\"1.0\" type=\"VerolantLabel\">\r\n"
             "  <Version>1.35</Version><Printer>7</Printer><DPI>0</DPI>\r\n"
             "  <WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>\r\n"
             "  <FutureSetting mode=\"a>b\">kept &amp; unchanged</FutureSetting>\r\n"
             "  <Components>\r\n"
             "    <Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored \u017C\u2013</Text><Font>2</Font>"
             "</Component>\r\n"
             "    <Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName>\r\n"
             "      <Text>%2</Text><Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><SaveValue>1</SaveValue>\r\n"
             "      <FutureField level=\"2\"><Part>kept too</Part></FutureField>\r\n"
             "    </Component>\r\n"
             "  </Components>\r\n"
             "</Verolant>\r\n")
      .arg(encoding, serial);
}

QByteArray Utf8Label(const QString& serial = QStringLiteral("000001")) {
  return CountedLabelText("UTF-8", serial).toUtf8();
}

// Compares a label file before and after a print with Python: the bytes must be the old bytes
// with only the counter's text changed (the compressed kind compared inflated), and the XML
// parsed must be the same but for that text. Prints "bytes same|differ", "serial <text>",
// "rest same|differ" and what was kept of the elements this program does not know.
const char* const CompareLabels = R"(
import sys, zlib, xml.etree.ElementTree as E
before, after, codec, old, new = sys.argv[1:6]
def raw(path):
    data = open(path, 'rb').read()
    return zlib.decompress(data) if path.endswith('.vlx') else data
b, a = raw(before), raw(after)
text = lambda value: ('<Text>%s</Text>' % value).encode(codec)
print('bytes', 'same' if a == b.replace(text(old), text(new)) and a != b else 'differ')
rb, ra = E.fromstring(b), E.fromstring(a)
serial = lambda root: [c for c in root.iter('Component') if c.findtext('ObjectName') == 'Serial'][0]
print('serial', serial(ra).findtext('Text'))
serial(ra).find('Text').text = serial(rb).findtext('Text')
print('rest', 'same' if E.tostring(rb) == E.tostring(ra) else 'differ')
print('kept', ra.find('FutureSetting').get('mode'), ra.findtext('FutureSetting'), serial(ra).findtext('FutureField/Part'))
)";

class LabelFileOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-labelfile");
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    // English texts, the INI in the program folder, parameter 1 fills Name.
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    Port = Root + "/job.prn";
  }

  TestEnv::TProgramRun Run(const QString& argument) const {
    return TestEnv::RunProgram({argument}, TestEnv::CommandLineEnvironment(Root, Port), Root);
  }
  // The program printing the label's parameter file, started, not awaited.
  std::unique_ptr<QProcess> Start(const QString& label) const {
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
    program->setWorkingDirectory(Root);
    program->start(QStringLiteral(VEROLANT_BINARY_PATH), {label});
    return program;
  }
  static void Await(QProcess& program, QDeadlineTimer& hangGuard) {
    const bool finished = program.waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    if (!finished) program.kill(), program.waitForFinished(5000);
    ASSERT_TRUE(finished) << "hung";
  }
  void WriteLines(const QString& label, int lines) const {
    QByteArray parameters;
    for (int line = 0; line < lines; ++line) parameters += "D;1;x\r\n";
    WriteAll(QFileInfo(label).path() + "/" + QFileInfo(label).completeBaseName() + ".par", parameters);
  }
  // The text of Serial in the label file (UTF-8).
  static QString Serial(const QString& label) {
    static const QRegularExpression text(QStringLiteral(R"(<ObjectName>Serial</ObjectName>\s*<Text>([0-9]+)</Text>)"));
    return text.match(QString::fromUtf8(ReadAll(label))).captured(1);
  }
  // Nothing of a save or a lock is left behind in the folder.
  static void ExpectNoLeftovers(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
      EXPECT_FALSE(name.contains(".~") || name.endsWith(".lock")) << (folder + "/" + name).toStdString();
  }

  QString Root, Port;
};

// A print of three labels from a file a newer program wrote changes the counter's text from
// 000001 to 000004 and nothing else, in every encoding and in the compressed kind.
TEST_F(LabelFileOutcome, AKeptCounterChangesOnlyItsTextInTheLabelFile) {
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  QByteArray cp1250 = CountedLabelText("windows-1250").toUtf8();
  cp1250.replace("\u017C", "\xBF").replace("\u2013", "\x96");
  const struct {
    const char* Name;
    const char* File;
    QByteArray Bytes;
    const char* Codec;  // Python's
  } cases[] = {
      {"UTF-8 with a byte-order mark", "label.xml", "\xEF\xBB\xBF" + Utf8Label(), "utf-8"},
      {"windows-1250", "label.xml", cp1250, "cp1250"},
      {"UTF-16 with a byte-order mark", "label.xml", utf16.encode(CountedLabelText("UTF-16")), "utf-16-le"},
      {"compressed", "label.vlx", "\xEF\xBB\xBF" + Utf8Label(), "utf-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    const QString label = Root + "/" + c.File, before = Root + "/before-" + c.File;
    if (QString(c.File).endsWith(".vlx")) {
      WriteAll(Root + "/plain.xml", c.Bytes);
      const TPython deflated = RunPython(
          "import sys, zlib\n"
          "data = zlib.compress(open(sys.argv[1], 'rb').read())\n"
          "for path in sys.argv[2:]: open(path, 'wb').write(data)\n",
          {Root + "/plain.xml", label, before});
      ASSERT_EQ(deflated.ExitCode, 0) << deflated.Errors.toStdString();
    } else {
      WriteAll(label, c.Bytes);
      WriteAll(before, c.Bytes);
    }
    const TestEnv::TProgramRun run = Run(label + ";D;3;x");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(TestEnv::ZplSerials(ReadAll(Port)), (QStringList{"000001", "000002", "000003"}));
    const TPython compared = RunPython(CompareLabels, {before, label, c.Codec, "000001", "000004"});
    ASSERT_EQ(compared.ExitCode, 0) << compared.Errors.toStdString();
    EXPECT_EQ(compared.Output.split('\n', Qt::SkipEmptyParts),
              (QStringList{"bytes same", "serial 000004", "rest same", "kept a>b kept & unchanged kept too"}));
    ExpectNoLeftovers(Root);
  }
}

// A label file the user may not write: the print is refused before anything goes out, naming
// the file, and the file stays as it was, read-only.
TEST_F(LabelFileOutcome, ALabelTheUserMayNotWriteIsRefusedAndNothingPrints) {
  const QString label = Root + "/label.xml";
  WriteAll(label, Utf8Label());
  ASSERT_EQ(::chmod(QFile::encodeName(label).constData(), 0444), 0);
  const TestEnv::TProgramRun run = Run(label + ";D;1;x");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Errors.contains("nothing was printed") && run.Errors.contains(label)) << run.Errors.toStdString();
  EXPECT_TRUE(TestEnv::ZplSerials(ReadAll(Port)).isEmpty()) << "a number went out unsaved";
  EXPECT_EQ(ReadAll(label), Utf8Label());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(label).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ExpectNoLeftovers(Root);
}

// A label in a shared folder reached through a symbolic link, readable by its group only, once
// alone and once with a second hard link: after a print the link still points at it, the file
// keeps its mode, group and links, and the other name shows the new counter.
TEST_F(LabelFileOutcome, ASavedLabelStaysWhatItIsToOthers) {
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "with a second hard link" : "alone");
    const QString shared = Root + (hardLink ? "/shared-linked" : "/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString real = shared + "/label.xml", link = Root + (hardLink ? "/linked.xml" : "/label.xml");
    const QByteArray realPath = QFile::encodeName(real);
    WriteAll(real, Utf8Label());
    ASSERT_EQ(::chmod(realPath.constData(), 0640), 0);
    ASSERT_EQ(::chown(realPath.constData(), uid_t(-1), TestEnv::GroupOtherThanOwn()), 0);
    if (hardLink) {
      ASSERT_EQ(::link(realPath.constData(), QFile::encodeName(shared + "/again.xml").constData()), 0);
    }
    const QString target = QDir(Root).relativeFilePath(real);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

    const TestEnv::TProgramRun run = Run(link + ";D;2;x");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(Serial(real), "000003");
    struct stat st {};
    ASSERT_EQ(::stat(realPath.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, TestEnv::GroupOtherThanOwn());
    EXPECT_EQ(st.st_nlink, hardLink ? 2u : 1u);
    if (hardLink) {
      EXPECT_EQ(ReadAll(shared + "/again.xml"), ReadAll(real));
    }
    ExpectNoLeftovers(shared);
    ExpectNoLeftovers(Root);
  }
}

// Another label, one without the counter Serial, is copied over the label file (as one rename)
// while a long parameter file prints from it: the run stops saying the file was replaced, with
// status 1, and the file is the copied label byte for byte. The numbers that went out were
// each printed once, in order.
TEST_F(LabelFileOutcome, ALabelCopiedOverTheFileDuringARunStaysThere) {
  const QString label = Root + "/label.xml";
  QByteArray other = Utf8Label();
  other.replace("<ObjectName>Serial</ObjectName>", "<ObjectName>Batch</ObjectName>");
  WriteAll(Root + "/other.xml", other);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QFile::remove(Port);
    WriteAll(label, Utf8Label());
    WriteLines(label, 2000);
    const auto program = Start(label);
    QDeadlineTimer hangGuard(120000);
    // Copied over once labels are coming in.
    while (Serial(label).toInt() < 10 + 7 * round && !hangGuard.hasExpired() &&
           program->state() != QProcess::NotRunning)
      program->waitForFinished(5);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    QFile::remove(Root + "/copy.tmp");
    ASSERT_TRUE(QFile::copy(Root + "/other.xml", Root + "/copy.tmp"));
    ASSERT_EQ(::rename(QFile::encodeName(Root + "/copy.tmp").constData(), QFile::encodeName(label).constData()), 0);
    Await(*program, hangGuard);
    EXPECT_EQ(program->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(errors.contains(label + " was replaced") && errors.contains("without the counter \u201CSerial\u201D") &&
                !errors.contains("could not be saved"))
        << errors.toStdString();
    EXPECT_EQ(ReadAll(label), other);
    const QStringList printed = TestEnv::ZplSerials(ReadAll(Port));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_LT(printed.size(), 2000);
    for (qsizetype i = 0; i < printed.size(); ++i)
      ASSERT_EQ(printed[i], QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    ExpectNoLeftovers(Root);
  }
}

// The program waits for room in a port nobody reads: its main thread is in poll (the port is
// written without blocking, and polled for room between the writes). Between two records it
// has nothing to poll for.
bool WaitsForRoomAtThePort(qint64 pid) {
  const QList<QByteArray> call = ReadAll(QStringLiteral("/proc/%1/syscall").arg(pid)).split(' ');
  if (call.isEmpty()) return false;
  const long number = call[0].trimmed().toLong();
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// The program, printing to the pipe printer, once ten labels reached it and the program waits
// in the write of a record: the test then reads no more, so the pipe stays full.
void HoldAtThePort(QProcess& program, TestEnv::TPipePrinter& printer, const QDeadlineTimer& hangGuard) {
  while (TestEnv::ZplSerials(printer.Job).size() < 10 && program.state() == QProcess::Running &&
         !hangGuard.hasExpired())
    printer.ReadSome(50);
  while (!WaitsForRoomAtThePort(program.processId()) && program.state() == QProcess::Running && !hangGuard.hasExpired())
    ::usleep(1000);
  ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
}

// Reads what the program sends until it ended, then what is left, and closes the printer.
void ReadUntilItEnds(QProcess& program, TestEnv::TPipePrinter& printer, const QDeadlineTimer& hangGuard) {
  while (program.state() == QProcess::Running && !hangGuard.hasExpired()) {
    printer.ReadSome(50);
    program.waitForFinished(1);
  }
  printer.ReadRestAndClose();
  ASSERT_EQ(program.state(), QProcess::NotRunning) << "hung";
}

// Another label is copied over the label file in place (as cp and a shell's ">" do: the same
// file truncated and written anew) while a record prints, after its numbers were saved into the
// file: the port is a named pipe the test stops reading, so the program waits for room in the
// middle of a record while the file is rewritten. The run ends with status 1 saying that
// the file was replaced while the label printed and that the counters had been saved (not that
// they could not be saved); the numbers saved before stood right after the labels printed, and
// the copied label is left byte for byte.
TEST_F(LabelFileOutcome, ALabelRewrittenInPlaceAfterItsCountersWereSavedIsToldAsReplaced) {
  const QString label = Root + "/label.xml";
  WriteAll(label, Utf8Label());
  WriteLines(label, 20000);
  QByteArray other = Utf8Label();
  other.replace("<ObjectName>Serial</ObjectName>", "<ObjectName>Batch</ObjectName>");
  const QString pipe = Root + "/printer.pipe";
  TestEnv::TPipePrinter printer(pipe);
  ASSERT_TRUE(printer.Open());
  const QByteArray& job = printer.Job;
  Port = pipe;
  const std::unique_ptr<QProcess> started = Start(label);
  QProcess& program = *started;
  TestEnv::TEndedWithScope ended{program};
  ASSERT_TRUE(program.waitForStarted(10000));
  QDeadlineTimer hangGuard(120000);
  ASSERT_NO_FATAL_FAILURE(HoldAtThePort(program, printer, hangGuard));
  const QString savedBeforeTheCopy = Serial(label);
  {
    QFile rewritten(label);
    ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(rewritten.write(other), other.size());
  }
  ASSERT_NO_FATAL_FAILURE(ReadUntilItEnds(program, printer, hangGuard));
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains(label + " was replaced while the label printed") &&
              errors.contains("without the counter \u201CSerial\u201D") && errors.contains("had been saved"))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains("could not be saved")) << errors.toStdString();
  const QStringList printed = TestEnv::ZplSerials(job);
  ASSERT_FALSE(printed.isEmpty());
  for (qsizetype i = 0; i < printed.size(); ++i)
    ASSERT_EQ(printed[i], QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
  EXPECT_EQ(savedBeforeTheCopy, QStringLiteral("%1").arg(printed.size() + 1, 6, 10, QLatin1Char('0')));
  EXPECT_TRUE(errors.contains(QStringLiteral("labels printed before the failure: %1").arg(printed.size())))
      << printed.size() << " printed; " << errors.toStdString();
  EXPECT_EQ(ReadAll(label), other);
  ExpectNoLeftovers(Root);
}

// A named pipe renamed over the label file while a parameter file prints from it (the port is a
// named pipe the test stops reading, so the program waits in the write of a record meanwhile):
// the next save of the counter reads the file again, and once waited in its open for ever (a
// stop signal only restarted it). The run stops with status 1 naming the file, which stays the
// pipe, and the numbers that went out were each printed once, in order.
TEST_F(LabelFileOutcome, ANamedPipeRenamedOverTheLabelFileStopsTheRun) {
  const QString label = Root + "/label.xml";
  WriteAll(label, Utf8Label());
  WriteLines(label, 20000);
  const QString pipe = Root + "/printer.pipe";
  TestEnv::TPipePrinter printer(pipe);
  ASSERT_TRUE(printer.Open());
  const QByteArray& job = printer.Job;
  Port = pipe;
  const std::unique_ptr<QProcess> started = Start(label);
  QProcess& program = *started;
  TestEnv::TEndedWithScope ended{program};
  ASSERT_TRUE(program.waitForStarted(10000));
  QDeadlineTimer hangGuard(120000);
  ASSERT_NO_FATAL_FAILURE(HoldAtThePort(program, printer, hangGuard));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Root + "/pipe.tmp").constData(), 0600), 0);
  ASSERT_EQ(::rename(QFile::encodeName(Root + "/pipe.tmp").constData(), QFile::encodeName(label).constData()), 0);
  ASSERT_NO_FATAL_FAILURE(ReadUntilItEnds(program, printer, hangGuard));
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains(label + " is a named pipe, not a file, and is not read")) << errors.toStdString();
  struct stat left {};
  EXPECT_TRUE(::stat(QFile::encodeName(label).constData(), &left) == 0 && S_ISFIFO(left.st_mode))
      << "the pipe was replaced";
  const QStringList printed = TestEnv::ZplSerials(job);
  ASSERT_FALSE(printed.isEmpty());
  EXPECT_LT(printed.size(), 20000);
  for (qsizetype i = 0; i < printed.size(); ++i)
    ASSERT_EQ(printed[i], QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
}

// A program that takes no lock (an editor, a script) keeps adding a setting to the label file,
// each time by writing a new file and renaming it over the label, while a parameter file
// prints: after each edit it waits until a counter write has come after it and then finds every
// edit it made still in the file. No edit is lost to a counter write that read the file before it.
TEST_F(LabelFileOutcome, AnEditSavedWithoutTheLockWhileCountersAreWrittenStays) {
  constexpr int Lines = 400;
  const QString label = Root + "/label.xml";
  WriteAll(label, Utf8Label());
  WriteLines(label, Lines);
  // The editor is up before the print starts (it learns the program's process id then): a
  // loaded machine starting python slowly would otherwise find the print over.
  const char* const editor = R"(
import os, re, sys, time
path, last = sys.argv[1], sys.argv[2]
print('ready', flush=True)
pid = int(sys.stdin.readline())
serial = re.compile(rb'<ObjectName>Serial</ObjectName>\s*<Text>([0-9]+)</Text>')
def running():
    try:
        os.kill(pid, 0)
        return open('/proc/%d/stat' % pid).read().split(') ')[-1][0] != 'Z'
    except OSError:
        return False
edits = 0
while running():
    data = open(path, 'rb').read()
    stamp = os.stat(path)
    match = serial.search(data)
    if not match:
        continue
    value = match.group(1)
    if value.decode() == last:
        break
    edited = data.replace(b'</Verolant>', b'<EditorNote>%d</EditorNote></Verolant>' % (edits + 1))
    with open(path + '.edit', 'wb') as f:
        f.write(edited)
    now = os.stat(path)
    if (now.st_ino, now.st_mtime_ns, now.st_size) != (stamp.st_ino, stamp.st_mtime_ns, stamp.st_size):
        os.remove(path + '.edit')
        continue  # a counter write came between: read again
    os.rename(path + '.edit', path)
    edits += 1
    while running():
        match = serial.search(open(path, 'rb').read())
        if match and match.group(1) != value:
            break
        time.sleep(0.001)
    # A counter write that finds it replaced a file it did not read puts that file back at
    # once: an edit missing for that instant is looked for again.
    for look in range(2):
        if look:
            time.sleep(0.05)
        data = open(path, 'rb').read()
        lost = [n for n in range(1, edits + 1) if b'<EditorNote>%d</EditorNote>' % n not in data]
        if not lost:
            break
    if lost:
        print('lost', lost)
        sys.exit(1)
print('edits', edits)
)";
  QProcess python;
  python.start(TestEnv::Python(), {"-c", editor, label, QStringLiteral("%1").arg(Lines + 1, 6, 10, QChar('0'))});
  ASSERT_TRUE(python.waitForReadyRead(60000)) << python.readAllStandardError().constData();
  ASSERT_EQ(python.readLine().trimmed(), "ready");
  const auto program = Start(label);
  ASSERT_TRUE(program->waitForStarted(30000));
  python.write(QByteArray::number(program->processId()) + "\n");
  ASSERT_TRUE(python.waitForBytesWritten(30000));
  QDeadlineTimer hangGuard(120000);
  Await(*program, hangGuard);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().constData();
  const bool editorEnded = python.waitForFinished(60000);
  if (!editorEnded) python.kill(), python.waitForFinished(5000);
  const QString output = QString::fromUtf8(python.readAllStandardOutput());
  ASSERT_TRUE(editorEnded && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
      << output.toStdString() << python.readAllStandardError().constData();
  const int edits = output.trimmed().section(' ', 1).toInt();
  EXPECT_GE(edits, 10) << output.toStdString();
  // Python's parser reads the file the edits and the counter writes left.
  const TPython read = RunPython(
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "print(len(r.findall('EditorNote')), [c.findtext('Text') for c in r.iter('Component')][1])\n",
      {label});
  ASSERT_EQ(read.ExitCode, 0) << read.Errors.toStdString();
  EXPECT_EQ(read.Output.trimmed().section(' ', 0, 0).toInt(), edits);
  ExpectNoLeftovers(Root);
}

}  // namespace
