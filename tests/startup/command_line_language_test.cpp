// A calling script reads the failures and warnings of a command-line print in the language the
// installation chose: the real program is run once with English and once with German texts for
// each failure, and says the same thing in each, ending with the same status. English keeps
// the wording scripts already look for.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "printers/pcx/pcx_image.h"
#include "support/loopback_listener.h"
#include "support/command_line_job.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/queueless_cups_server.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

struct TLanguageCase {
  const char* Name;
  QString Argument;  // relative to the installation's folder; "%1" stands for that folder
  QString Port;      // VLOPORTNAME: empty for a file in the folder
  int Status;
  QStringList English;  // what the error stream holds with English texts ("%1" the folder)
  QStringList German;   // and with German texts
};

// An installation of the language with the files every case needs: a label, a label whose
// parameter file has a bad second line, a label with a picture that is a cut-short PCX file,
// a label that asks for the peel-off wait and a named pipe nobody reads.
QString LanguageInstallation(const QString& language) {
  const QString root = TestEnv::FreshInstallation(QStringLiteral("command_line_language_") + language);
  if (!TestEnv::WriteInstallationKey(root, false, language)) return {};
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n[WaitForPeelOff]\r\nStartupDelay=0\r\n");
  WriteAll(root + "/label.xml", LabelXml());
  WriteAll(root + "/lines.xml", LabelXml());
  WriteAll(root + "/lines.par", "D;1;Eins\r\nD;x;Zwei\r\n");
  QImage card(40, 40, QImage::Format_RGB32);
  card.fill(Qt::white);
  WriteAll(root + "/cut.pcx", Bitmap32ToPCXData(card).left(140));
  const QString picture =
      "<Component><Type>4</Type><ID>2</ID><LeftMM>300</LeftMM><TopMM>150</TopMM><WidthMM>100</WidthMM>"
      "<HeightMM>100</HeightMM><ObjectName>Logo</ObjectName><InternalStore>0</InternalStore><BitmapFilename>" +
      root + "/cut.pcx</BitmapFilename></Component>";
  QByteArray withPicture = LabelXml();
  withPicture.replace("<Count>2</Count>", "<Count>3</Count>")
      .replace("</Components>", picture.toUtf8() + "</Components>");
  WriteAll(root + "/picture.xml", withPicture);
  WriteAll(root + "/peel.xml", LabelXml(kZebra, QStringLiteral("<WaitForPeelOff>1</WaitForPeelOff>")));
  if (::mkfifo(QFile::encodeName(root + "/nobody.pipe").constData(), 0600) != 0) return {};
  return root;
}

TEST(CommandLineLanguage, FailuresAndWarningsAreWrittenInTheChosenLanguageWithTheSameStatus) {
  // A TCP printer that takes connections but never answers the peel-off question.
  TestEnv::TLoopbackListener silent({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  ASSERT_TRUE(silent.Listening());
  // A CUPS server that answers, and knows no queue of the name the port gives.
  TestEnv::TQueuelessCupsServer cups;
  ASSERT_TRUE(cups.Listening());
  const TLanguageCase cases[] = {
      {"a label file that is not there",
       "%1/gone.xml;D;1;Hallo",
       {},
       1,
       {"verolant: printing from the command line failed: the label file %1/gone.xml does not exist"},
       {"verolant: Drucken von der Befehlszeile fehlgeschlagen: die Etikettendatei %1/gone.xml existiert nicht"}},
      {"a record that names no label",
       ";D;1;Hallo",
       {},
       1,
       {"verolant: printing from the command line failed: no label file is named"},
       {"verolant: Drucken von der Befehlszeile fehlgeschlagen: es ist keine Etikettendatei angegeben"}},
      {"a bad line of the parameter file",
       "%1/lines.xml",
       {},
       1,
       {"printing from the command line failed: line 2 of %1/lines.par: The quantity \"x\" is not a whole number"},
       {"Drucken von der Befehlszeile fehlgeschlagen: Zeile 2 von %1/lines.par: Die Menge „x“ ist keine ganze Zahl"}},
      {"a PCX picture cut short",
       "%1/picture.xml;D;1;Hallo",
       {},
       3,
       {"verolant: warning: ", "PCX: The PCX picture data ends early"},
       {"verolant: Warnung: ", "PCX: Die PCX-Bilddaten enden vorzeitig"}},
      {"a peel-off wait on a file, which cannot answer",
       "%1/peel.xml;D;1;Hallo",
       {},
       0,
       {"verolant: warning: the labels go out without the peel-off wait: the port %1/job.prn cannot answer status"},
       {"verolant: Warnung: die Etiketten gehen ohne Warten auf das Abziehen hinaus: der Anschluss %1/job.prn kann "
        "keine Statusfragen beantworten"}},
      {"a peel-off wait on a printer that never answers",
       "%1/peel.xml;D;1;Hallo",
       silent.PortName(),
       1,
       {"printing from the command line failed: the printer did not answer the question whether the label was "
        "peeled off before its timeout"},
       {"Drucken von der Befehlszeile fehlgeschlagen: der Drucker hat die Frage, ob das Etikett abgezogen wurde, "
        "nicht vor seiner Zeitgrenze beantwortet"}},
      {"a port that names no queue and no path",
       "%1/label.xml;D;1;Hallo",
       "verolant-no-such-queue",
       1,
       {"failed: VLOPORTNAME names \"verolant-no-such-queue\", but no print queue of that name exists"},
       {"fehlgeschlagen: VLOPORTNAME nennt \"verolant-no-such-queue\", aber es gibt keine Druckwarteschlange"}},
      {"a named pipe nobody reads as the port",
       "%1/label.xml;D;1;Hallo",
       "%1/nobody.pipe",
       1,
       {"failed: Nobody reads the named pipe %1/nobody.pipe"},
       {"fehlgeschlagen: Niemand liest die benannte Pipe %1/nobody.pipe"}},
  };
  for (const char* language : {"EN", "DE"}) {
    const QString root = LanguageInstallation(QString::fromLatin1(language));
    ASSERT_FALSE(root.isEmpty()) << "the installation's key was not written";
    const bool german = QByteArray(language) == "DE";
    const auto inRoot = [&](const QString& text) { return text.contains(QLatin1String("%1")) ? text.arg(root) : text; };
    for (const TLanguageCase& c : cases) {
      SCOPED_TRACE(std::string(language) + ": " + c.Name);
      const QString port = c.Port.isEmpty() ? root + "/job.prn" : inRoot(c.Port);
      QFile::remove(root + "/job.prn");
      QProcessEnvironment env = TestEnv::CommandLineEnvironment(root, port);
      env.insert("CUPS_SERVER", cups.Address());
      const TestEnv::TProgramRun run = TestEnv::RunProgram({inRoot(c.Argument)}, env, root, 60000);
      ASSERT_TRUE(run.Finished);
      EXPECT_EQ(run.ExitCode, c.Status) << run.Errors.toStdString();
      for (const QString& told : german ? c.German : c.English)
        EXPECT_TRUE(run.Errors.contains(inRoot(told)))
            << "missing: " << inRoot(told).toStdString() << "\nstderr: " << run.Errors.toStdString();
      // A failed print sends nothing.
      EXPECT_EQ(QFileInfo::exists(root + "/job.prn"), c.Status != 1);
    }
  }
}

}  // namespace
