// libFuzzer target: arbitrary bytes as the files that counters and unique values share between
// runs and workstations. The input is cut at "\nVLPART\n" into numbering.ini (its [Settings]
// RemotePath names the numbering folder), GlobalCounters.val, a unique-values file, the kit
// swap file and three lines: a global counter's name, an object name and a value. Then:
// - the numbering folder and the counter's value are read (NumberingFolder,
//   ReadGlobalCounterValue);
// - the unique-values file of the object is named (it never leaves its folder), locked,
//   searched, the value appended (after which the file holds it) and taken out again;
// - a label whose counter PALETA is global and goes to the kit swap file reserves a number of
//   the global counter and gives it back (when the numbering folder is this process's own) and
//   adds its line to the swap file, which then ends with that line and counts its lines.
// Reads give their text or fail cleanly; anything else is a fault.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/print_run/global_counters.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/basic_model_kinds.h"
#include "model/numbering_folder.h"
#include "model/unique_values.h"
#include "printers/printer_models.h"
#include "support/fuzz_support.h"

namespace {

// The program's folder, where numbering.ini is looked for, is a folder of this process.
QString NumberingFuzzProgramFolder() {
  static const QString folder = [] {
    const QString path = fuzz::Folder() + QStringLiteral("/program/");
    QDir().mkpath(path);
    qputenv("VEROLANT_PROGRAM_DIR", QFile::encodeName(path));
    RegisterBasicModelKinds();
    return path;
  }();
  return folder;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Printable ASCII without outer blanks: a value every store must find again as it was.
bool PlainUniqueValue(const QString& value) {
  if (value.isEmpty() || value != value.trimmed()) return false;
  for (const QChar c : value)
    if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
  return true;
}

void UseUniqueValuesFile(const QString& folder, const QString& objectName, const QString& value,
                         const QByteArray& content) {
  const QString file = UniqueValuesFileName(folder, QStringLiteral("/labels/label.xml"), objectName, false);
  if (!file.startsWith(folder) || file.mid(folder.size()).contains(u'/')) __builtin_trap();
  WriteFile(file, content);
  const std::shared_ptr<QLockFile> lock = LockUniqueValuesFile(file, 1000);
  (void)UniqueValuesFileContains(file, value);
  if (!AppendUniqueValue(file, value)) return;
  if (PlainUniqueValue(value) && !UniqueValuesFileContains(file, value)) __builtin_trap();
  if (PlainUniqueValue(value) && !RemoveUniqueValue(file, value)) __builtin_trap();
  QFile::remove(file);
}

QByteArray CounterLabelXml(const QString& counterName) {
  const QString name = counterName.toHtmlEscaped();
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
             "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
             "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Pallet</ObjectName><Text>0001</Text>"
             "<Font>2</Font><IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero><SaveValue>1</SaveValue>"
             "<GlobalCounter>1</GlobalCounter><GlobalCounterName>%1</GlobalCounterName>"
             "<SaveToComaFile>1</SaveToComaFile></Component></Components></Verolant>")
      .arg(name)
      .toUtf8();
}

void UseCounterLabel(const QString& programFolder, const QString& counterName, const QByteArray& swap) {
  const QString labelFile = fuzz::Folder() + QStringLiteral("/label.xml");
  WriteFile(labelFile, CounterLabelXml(counterName));
  TThermalLabel label(pmCLP621, QStringList{}, QStringLiteral("fuzz"));
  label.SetProcShowErrors([](const QStringList&) {});
  TLoadOptions options;
  options.DontStartWeighing = true;
  options.DontOpenDatabase = true;
  LoadLabel(label, labelFile, options);
  if (NumberingFolder() == programFolder) {
    // A number reserved in the counters file and given back: a failure says why.
    TGlobalCounterBatch counters(label);
    counters.Take();
    counters.Reserve(1);
    QString error;
    if (!counters.Settle(&error) && error.isEmpty()) __builtin_trap();
  }
  label.FActiveKit = true;
  label.FKitSwapFileName = fuzz::Folder() + QStringLiteral("/kit.csv");
  WriteFile(label.FKitSwapFileName, swap);
  TPrintRun run(label);
  int lines = -1;
  run.SaveItemsValueToComaFile(lines);
  const QByteArray after = ReadFile(label.FKitSwapFileName);
  if (!after.startsWith(swap) || !after.endsWith("\r\n") || lines != after.count('\n')) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("numbering_files_fuzz");
  const QString program = NumberingFuzzProgramFolder();
  QList<QByteArray> files;
  QByteArray rest = fuzz::Bytes(data, size);
  for (int i = 0; i < 4; ++i) {
    const qsizetype mark = rest.indexOf("\nVLPART\n");
    files << (mark >= 0 ? rest.left(mark) : rest);
    rest = mark >= 0 ? rest.mid(mark + 8) : QByteArray();
  }
  const QStringList names = QString::fromUtf8(rest).split(u'\n');
  const QString counterName = names.value(0);
  const QString objectName = names.value(1);
  const QString value = names.value(2);

  WriteFile(program + QStringLiteral("numbering.ini"), files[0]);
  WriteFile(program + QStringLiteral("GlobalCounters.val"), files[1]);
  try {
    const QString folder = NumberingFolder();
    if (!folder.endsWith(u'/')) __builtin_trap();
    (void)ReadGlobalCounterValue(counterName, nullptr);
    UseUniqueValuesFile(fuzz::Folder() + u'/', objectName, value, files[2]);
    UseCounterLabel(program, counterName, files[3]);
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
