#include "document/data_sources/access_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <utility>

#include "base/my_exception.h"
#include "document/data_sources/data_source_texts.h"

namespace {

// The file header from 0x18 on is masked with RC4 under a fixed key; the 4-byte encoding key
// at 0x3e, unmasked, is zero unless the file is encrypted.
constexpr int HeaderMaskStart = 0x18;
constexpr int EncodingKeyOffset = 0x3e;

QByteArray HeaderMask(int length) {
  static const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xff;
    std::swap(s[i], s[j]);
  }
  QByteArray mask(length, '\0');
  for (int n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    std::swap(s[i], s[j]);
    mask[n] = static_cast<char>(s[(s[i] + s[j]) & 0xff]);
  }
  return mask;
}

bool HasEncodingKey(const QByteArray& head) {
  const int from = EncodingKeyOffset - HeaderMaskStart;
  const QByteArray mask = HeaderMask(from + 4);
  for (int n = 0; n < 4; ++n)
    if ((head.at(EncodingKeyOffset + n) ^ mask.at(from + n)) != 0) return true;
  return false;
}

[[noreturn]] void Fail(const QString& fileName, const QString& what) {
  throw EMyException(QStringLiteral("The Access database %1 cannot be read: %2").arg(fileName, what));
}

QString Unescape(const QByteArray& cell) {
  QByteArray out;
  out.reserve(cell.size());
  for (qsizetype i = 0; i < cell.size(); ++i) {
    const char c = cell.at(i);
    if (c != '\\' || i + 1 >= cell.size()) {
      out += c;
      continue;
    }
    const char next = cell.at(++i);
    switch (next) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'N':
        break;  // NULL
      default:
        out += next;
        break;
    }
  }
  return QString::fromUtf8(out);
}

QByteArray RunReader(const QString& fileName, const QStringList& arguments) {
  CheckAccessFile(fileName);
  const QString program = AccessReaderProgram();
  if (!QFile::exists(program)) Fail(fileName, QStringLiteral("the reader program %1 is missing").arg(program));
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  // A damaged file can make libmdb write rows for ever: the output is bounded as well.
  constexpr qint64 MaxOutputBytes = 512LL * 1024 * 1024;
  QByteArray output;
  bool tooLarge = false;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
    output += process.readAllStandardOutput();
    if (output.size() > MaxOutputBytes) {
      tooLarge = true;
      loop.quit();
    }
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });
  process.start(QIODevice::ReadOnly);
  limit.start(AccessReaderTimeoutMs());
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (tooLarge) {
    process.kill();
    process.waitForFinished(5000);
    Fail(fileName, QStringLiteral("the reader gave more data than the file can hold (a damaged file?)"));
  }
  if (timedOut) {
    process.kill();
    process.waitForFinished(5000);
    Fail(fileName,
         QStringLiteral("the reader did not finish in %1 s (a damaged file?)").arg(AccessReaderTimeoutMs() / 1000));
  }
  if (process.error() == QProcess::FailedToStart) Fail(fileName, QStringLiteral("the reader program cannot start"));
  output += process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit) Fail(fileName, QStringLiteral("damaged data stopped the reader"));
  if (process.exitCode() != 0) {
    const QString reason = QString::fromUtf8(process.readAllStandardError()).trimmed();
    Fail(fileName, reason.isEmpty() ? QStringLiteral("the reader failed") : reason);
  }
  return output;
}

}  // namespace

QString AccessReaderProgram() {
  const QString fromEnvironment = qEnvironmentVariable("VEROLANT_MDB_READER");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("verolant-mdb-reader"));
}

int AccessReaderTimeoutMs() {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue("VEROLANT_MDB_READER_TIMEOUT_MS", &ok);
  return ok && value > 0 ? value : 60'000;
}

void CheckAccessFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) Fail(fileName, file.errorString());
  const QByteArray head = file.read(0x80);
  const bool jet = head.mid(4, 15) == "Standard Jet DB";
  const bool ace = head.mid(4, 15) == "Standard ACE DB";
  if (head.size() < 0x80 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) || (!jet && !ace))
    Fail(fileName, QStringLiteral("not an Access database"));
  // Jet 3 pages are 2 KiB, later versions' 4 KiB (the version byte at 0x14: 0 for Jet 3).
  const qint64 pageSize = head.at(0x14) == 0 ? 2048 : 4096;
  if (file.size() < 2 * pageSize || file.size() % pageSize != 0)
    Fail(fileName, QStringLiteral("the file is cut short (%1 bytes is no whole number of pages)").arg(file.size()));
  // An encrypted .accdb (password encryption) cannot be read by libmdb: it would give garbage
  // or fail without saying why. Jet files keep their older page masking, which libmdb undoes.
  if (ace && HasEncodingKey(head))
    throw EMyException(DataSourceText(QStringLiteral("strAccessFileEncrypted"), fileName));
}

QStringList ReadAccessTableNames(const QString& fileName) {
  QStringList names;
  for (const QByteArray& line : RunReader(fileName, {QStringLiteral("tables"), fileName}).split('\n'))
    if (!line.isEmpty()) names << Unescape(line);
  return names;
}

std::vector<QStringList> ReadAccessTable(const QString& fileName, const QString& tableName) {
  const QByteArray output = RunReader(fileName, {QStringLiteral("rows"), fileName, tableName});
  std::vector<QStringList> rows;
  QList<QByteArray> lines = output.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (const QByteArray& line : lines) {
    QStringList row;
    for (const QByteArray& cell : line.split('\t')) row << Unescape(cell);
    rows.push_back(row);
  }
  if (rows.empty()) Fail(fileName, QStringLiteral("the table %1 gave no columns").arg(tableName));
  return rows;
}
