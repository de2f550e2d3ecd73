#include "app/workbook_sheet.h"

#include <freexl.h>
#include <pugixml.hpp>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>

#include "base/my_exception.h"

namespace {
[[noreturn]] void Fail(const QString& fileName, const QString& reason) {
  throw EMyException(QStringLiteral("Cannot read the workbook \"%1\": %2").arg(fileName, reason));
}

constexpr int MaxRows = 1048576;  // the most a sheet can have
// The most cells read from a sheet, empty ones before a cell in the same row included (about
// 100 MB of texts). A small file can announce a sheet of millions of cells; label data never
// comes near this.
constexpr qint64 MaxCells = qint64(1) << 22;

[[noreturn]] void FailTooLarge(const QString& fileName) {
  Fail(fileName, QStringLiteral("the sheet holds more than %1 cells").arg(MaxCells));
}

QString NumberText(double value) { return QString::number(value, 'g', 15); }

void TrimEmptyRowsAround(std::vector<QStringList>& rows) {
  auto isEmpty = [](const QStringList& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
  };
  auto first = std::find_if_not(rows.begin(), rows.end(), isEmpty);
  rows.erase(rows.begin(), first);
  auto last = std::find_if_not(rows.rbegin(), rows.rend(), isEmpty);
  rows.erase(last.base(), rows.end());
}

// ---- .xls ----

struct TFreeXLCloser {
  void operator()(const void* handle) const { freexl_close(handle); }
};

using TFreeXLHandle = std::unique_ptr<const void, TFreeXLCloser>;

TFreeXLHandle OpenXls(const QString& fileName) {
  const void* raw = nullptr;
  const int opened = freexl_open(QFile::encodeName(fileName).constData(), &raw);
  TFreeXLHandle handle(raw);
  if (opened != FREEXL_OK) Fail(fileName, QStringLiteral("not a readable .xls file (error %1)").arg(opened));
  return handle;
}

// The names of the workbook's sheets in their order; an unnamed one is listed empty.
QStringList XlsSheetNames(const QString& fileName, const void* raw) {
  unsigned int sheetCount = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) Fail(fileName, "no sheets");
  QStringList names;
  for (unsigned int i = 0; i < sheetCount; ++i) {
    const char* name = nullptr;
    const bool named = freexl_get_worksheet_name(raw, static_cast<unsigned short>(i), &name) == FREEXL_OK && name;
    names << (named ? QString::fromUtf8(name) : QString());
  }
  return names;
}

std::vector<QStringList> ReadXlsSheetNamesInThisProcess(const QString& fileName) {
  const TFreeXLHandle handle = OpenXls(fileName);
  return {XlsSheetNames(fileName, handle.get())};
}

std::vector<QStringList> ReadXlsInThisProcess(const QString& fileName, const QString& sheetName) {
  const TFreeXLHandle handle = OpenXls(fileName);
  const void* raw = handle.get();
  const QStringList names = XlsSheetNames(fileName, raw);
  int sheet = -1;
  for (qsizetype i = 0; i < names.size() && sheet < 0; ++i)
    if (!names[i].isEmpty() && names[i].compare(sheetName, Qt::CaseInsensitive) == 0) sheet = int(i);
  if (sheet < 0) Fail(fileName, QStringLiteral("no sheet \"%1\"").arg(sheetName));
  if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(sheet)) != FREEXL_OK)
    Fail(fileName, QStringLiteral("sheet \"%1\" cannot be opened").arg(sheetName));
  unsigned int rowCount = 0;
  unsigned short columnCount = 0;
  if (freexl_worksheet_dimensions(raw, &rowCount, &columnCount) != FREEXL_OK) Fail(fileName, "bad sheet size");
  // The sheet's stated size counts formatted cells too: a row keeps its cells up to the last
  // that holds something, so memory follows what the sheet holds, not what it claims.
  std::vector<QStringList> rows(rowCount);
  qint64 cells = 0;
  for (unsigned int r = 0; r < rowCount; ++r) {
    QStringList& row = rows[r];
    int emptyRun = 0;
    for (unsigned short c = 0; c < columnCount; ++c) {
      FreeXL_CellValue cell;
      QString text;
      if (freexl_get_cell_value(raw, r, c, &cell) == FREEXL_OK) {
        switch (cell.type) {
          case FREEXL_CELL_INT:
            text = QString::number(cell.value.int_value);
            break;
          case FREEXL_CELL_DOUBLE:
            text = NumberText(cell.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            text = QString::fromUtf8(cell.value.text_value);
            break;
          default:
            break;
        }
      }
      if (text.isEmpty()) {
        ++emptyRun;
        continue;
      }
      cells += emptyRun + 1;
      if (cells > MaxCells) FailTooLarge(fileName);
      for (; emptyRun > 0; --emptyRun) row << QString();
      row << text;
    }
  }
  return rows;
}

// freexl reads damaged files past its buffers (found by fuzzing: reads beyond a record and
// crashes while the file opens). The sheet is therefore read in a child process that hands
// the rows back through a pipe; a child that dies, or that takes longer than the time-out,
// makes a clear error instead of taking the program with it.
constexpr int XlsReaderTimeoutMs = 120'000;

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

using TXlsRead = std::function<std::vector<QStringList>()>;

[[noreturn]] void RunXlsChild(int fd, const QString& fileName, const TXlsRead& read) {
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    try {
      const std::vector<QStringList> rows = read();
      out << qint32(0) << qint64(rows.size());
      for (const QStringList& row : rows) out << row;
    } catch (const EMyException& e) {
      out << qint32(1) << e.Message();
    } catch (...) {
      out << qint32(1) << QStringLiteral("Cannot read the workbook \"%1\"").arg(fileName);
    }
  }
  ::_exit(WriteAll(fd, bytes) ? 0 : 1);
}

// Runs read (a freexl reading of fileName) in the child and returns its rows.
std::vector<QStringList> ReadXlsInChild(const QString& fileName, const TXlsRead& read) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) Fail(fileName, QStringLiteral("the .xls reader cannot start"));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    Fail(fileName, QStringLiteral("the .xls reader cannot start"));
  }
  if (child == 0) {
    ::close(fds[0]);
    RunXlsChild(fds[1], fileName, read);
  }
  ::close(fds[1]);
  QByteArray bytes;
  QElapsedTimer clock;
  clock.start();
  bool timedOut = false;
  for (;;) {
    const qint64 left = XlsReaderTimeoutMs - clock.elapsed();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the time-out is checked above
    char buffer[65536];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, n);
  }
  ::close(fds[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) Fail(fileName, QStringLiteral("the .xls reader did not finish"));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail(fileName, QStringLiteral("not a readable .xls file (damaged data stopped the reader)"));
  QDataStream in(bytes);
  qint32 code = -1;
  in >> code;
  if (code == 1) {
    QString message;
    in >> message;
    throw EMyException(message);
  }
  qint64 count = 0;
  in >> count;
  std::vector<QStringList> rows;
  for (qint64 r = 0; r < count && in.status() == QDataStream::Ok; ++r) {
    QStringList row;
    in >> row;
    rows.push_back(std::move(row));
  }
  if (code != 0 || in.status() != QDataStream::Ok) Fail(fileName, QStringLiteral("the .xls reader gave no rows"));
  return rows;
}

std::vector<QStringList> ReadXls(const QString& fileName, const QString& sheetName) {
  return ReadXlsInChild(fileName, [&] { return ReadXlsInThisProcess(fileName, sheetName); });
}

QStringList ReadXlsSheetNames(const QString& fileName) {
  const std::vector<QStringList> rows =
      ReadXlsInChild(fileName, [&] { return ReadXlsSheetNamesInThisProcess(fileName); });
  return rows.empty() ? QStringList() : rows.front();
}

// ---- .xlsx ----

QString LocalName(const pugi::xml_node& node) {
  const QString name = QString::fromUtf8(node.name());
  const int colon = name.indexOf(u':');
  return colon >= 0 ? name.mid(colon + 1) : name;
}

pugi::xml_node Child(const pugi::xml_node& node, const QString& localName) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && LocalName(child) == localName) return child;
  return {};
}

QString Attribute(const pugi::xml_node& node, const QString& localName) {
  for (pugi::xml_attribute a : node.attributes()) {
    QString name = QString::fromUtf8(a.name());
    const int colon = name.indexOf(u':');
    if (colon >= 0 && name.left(colon) == QLatin1String("xmlns")) continue;
    if (colon >= 0) name = name.mid(colon + 1);
    if (name == localName) return QString::fromUtf8(a.value());
  }
  return {};
}

// Excel writes characters that XML cannot hold as _xHHHH_.
QString DecodeExcelEscapes(QString text) {
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  if (!text.contains(QLatin1String("_x"))) return text;
  QString result;
  qsizetype last = 0;
  for (auto it = escape.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    result += QStringView(text).mid(last, m.capturedStart() - last);
    result += QChar(m.captured(1).toUShort(nullptr, 16));
    last = m.capturedEnd();
  }
  result += QStringView(text).mid(last);
  return result;
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, without
// phonetic hints.
QString StringItemText(const pugi::xml_node& item) {
  QString text;
  for (pugi::xml_node child : item.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString name = LocalName(child);
    if (name == QLatin1String("t"))
      text += QString::fromUtf8(child.text().get());
    else if (name == QLatin1String("r"))
      text += QString::fromUtf8(Child(child, "t").text().get());
  }
  return DecodeExcelEscapes(text);
}

// The most a part of a workbook may inflate to: well above the XML of MaxCells cells. A file
// of a megabyte can inflate to gigabytes; it is refused once this much is read, without
// inflating the rest.
constexpr qint64 MaxPartBytes = qint64(256) << 20;

class TZipReader {
 public:
  explicit TZipReader(const QString& fileName) : FFileName(fileName), FZip(fileName) {
    if (!FZip.open(QuaZip::mdUnzip)) Fail(fileName, QStringLiteral("not a readable .xlsx file"));
  }
  bool Has(const QString& path) { return FZip.setCurrentFile(path, QuaZip::csInsensitive); }
  pugi::xml_document Xml(const QString& path) {
    if (!Has(path)) Fail(FFileName, QStringLiteral("part \"%1\" is missing").arg(path));
    QuaZipFile file(&FZip);
    if (!file.open(QIODevice::ReadOnly)) Fail(FFileName, QStringLiteral("part \"%1\" cannot be read").arg(path));
    const QByteArray bytes = ReadPart(file, path);
    file.close();
    if (file.getZipError() != UNZ_OK) Fail(FFileName, QStringLiteral("part \"%1\" is damaged").arg(path));
    pugi::xml_document doc;
    const auto parsed = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                        pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) Fail(FFileName, QStringLiteral("part \"%1\": %2").arg(path, QString::fromUtf8(parsed.description())));
    return doc;
  }

 private:
  QByteArray ReadPart(QuaZipFile& file, const QString& path) const {
    QByteArray bytes;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
      const qint64 got = file.read(chunk.data(), chunk.size());
      if (got < 0) Fail(FFileName, QStringLiteral("part \"%1\" is damaged").arg(path));
      if (got == 0) return bytes;
      if (bytes.size() + got > MaxPartBytes)
        Fail(FFileName, QStringLiteral("part \"%1\" inflates to more than %2 MB").arg(path).arg(MaxPartBytes >> 20));
      bytes.append(chunk.constData(), got);
    }
  }

  QString FFileName;
  QuaZip FZip;
};

QString ResolveTarget(const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// Column number (0 for A) of a cell reference such as "AB12"; -1 when it has no letters.
int ColumnOf(const QString& reference) {
  int column = 0, letters = 0;
  for (QChar c : reference) {
    const char16_t u = c.toUpper().unicode();
    if (u < u'A' || u > u'Z') break;
    column = column * 26 + (u - u'A' + 1);
    if (++letters > 3) return -1;
  }
  return letters ? column - 1 : -1;
}

int RowOf(const QString& reference) {
  qsizetype i = 0;
  while (i < reference.size() && reference[i].isLetter()) ++i;
  bool ok = false;
  const int row = reference.mid(i).toInt(&ok);
  return ok && row > 0 ? row - 1 : -1;
}

QStringList ReadXlsxSheetNames(const QString& fileName) {
  TZipReader zip(fileName);
  const pugi::xml_document workbook = zip.Xml("xl/workbook.xml");
  QStringList names;
  for (pugi::xml_node sheet : Child(Child(workbook, "workbook"), "sheets").children())
    if (LocalName(sheet) == QLatin1String("sheet")) names << Attribute(sheet, "name");
  return names;
}

std::vector<QStringList> ReadXlsx(const QString& fileName, const QString& sheetName) {
  TZipReader zip(fileName);
  const pugi::xml_document workbook = zip.Xml("xl/workbook.xml");
  QString relationId;
  for (pugi::xml_node sheet : Child(Child(workbook, "workbook"), "sheets").children())
    if (LocalName(sheet) == QLatin1String("sheet") &&
        Attribute(sheet, "name").compare(sheetName, Qt::CaseInsensitive) == 0) {
      relationId = Attribute(sheet, "id");
      break;
    }
  if (relationId.isEmpty()) Fail(fileName, QStringLiteral("no sheet \"%1\"").arg(sheetName));

  QString sheetPath, sharedStringsPath = "xl/sharedStrings.xml";
  const pugi::xml_document rels = zip.Xml("xl/_rels/workbook.xml.rels");
  for (pugi::xml_node rel : Child(rels, "Relationships").children()) {
    if (rel.type() != pugi::node_element) continue;
    if (Attribute(rel, "Id") == relationId) sheetPath = ResolveTarget(Attribute(rel, "Target"));
    if (Attribute(rel, "Type").endsWith(QLatin1String("/sharedStrings")))
      sharedStringsPath = ResolveTarget(Attribute(rel, "Target"));
  }
  if (sheetPath.isEmpty()) Fail(fileName, QStringLiteral("sheet \"%1\" has no part").arg(sheetName));

  QStringList shared;
  if (zip.Has(sharedStringsPath)) {
    const pugi::xml_document strings = zip.Xml(sharedStringsPath);
    for (pugi::xml_node item : Child(strings, "sst").children())
      if (LocalName(item) == QLatin1String("si")) shared << StringItemText(item);
  }

  const pugi::xml_document sheet = zip.Xml(sheetPath);
  std::map<int, QStringList> found;
  int nextRow = 0;
  qint64 cellCount = 0;
  for (pugi::xml_node row : Child(Child(sheet, "worksheet"), "sheetData").children()) {
    if (LocalName(row) != QLatin1String("row")) continue;
    const QString r = Attribute(row, "r");
    const int rowIndex = r.isEmpty() ? nextRow : r.toInt() - 1;
    if (rowIndex < 0 || rowIndex >= MaxRows) Fail(fileName, QStringLiteral("bad row number \"%1\"").arg(r));
    nextRow = rowIndex + 1;
    QStringList& cells = found[rowIndex];
    for (pugi::xml_node cell : row.children()) {
      if (LocalName(cell) != QLatin1String("c")) continue;
      const QString reference = Attribute(cell, "r");
      int column = reference.isEmpty() ? static_cast<int>(cells.size()) : ColumnOf(reference);
      if (column < 0 || (!reference.isEmpty() && RowOf(reference) != rowIndex))
        Fail(fileName, QStringLiteral("bad cell reference \"%1\"").arg(reference));
      const QString type = Attribute(cell, "t");
      const QString value = QString::fromUtf8(Child(cell, "v").text().get());
      QString text;
      if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
          Fail(fileName, QStringLiteral("bad shared string %1").arg(value));
        text = shared[index];
      } else if (type == QLatin1String("inlineStr")) {
        text = StringItemText(Child(cell, "is"));
      } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
        text = DecodeExcelEscapes(value);
      } else if (type == QLatin1String("b")) {
        text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        text = ok ? NumberText(number) : value;
      }
      if (column >= cells.size()) {
        cellCount += column + 1 - cells.size();
        if (cellCount > MaxCells) FailTooLarge(fileName);
        while (cells.size() <= column) cells << QString();
      }
      cells[column] = text;
    }
  }
  std::vector<QStringList> rows;
  if (!found.empty()) {
    rows.resize(static_cast<size_t>(found.rbegin()->first) + 1);
    for (auto& [index, cells] : found) rows[index] = std::move(cells);
  }
  return rows;
}
}  // namespace

QStringList ReadWorkbookSheetNames(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  QStringList names;
  if (suffix == QLatin1String("xls"))
    names = ReadXlsSheetNames(fileName);
  else if (suffix == QLatin1String("xlsx"))
    names = ReadXlsxSheetNames(fileName);
  else
    Fail(fileName, QStringLiteral("unknown workbook type"));
  names.removeAll(QString());  // a sheet without a name cannot be asked for
  return names;
}

std::vector<QStringList> ReadWorkbookSheet(const QString& fileName, const QString& sheetName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  std::vector<QStringList> rows;
  if (suffix == QLatin1String("xls"))
    rows = ReadXls(fileName, sheetName);
  else if (suffix == QLatin1String("xlsx"))
    rows = ReadXlsx(fileName, sheetName);
  else
    Fail(fileName, QStringLiteral("unknown workbook type"));
  TrimEmptyRowsAround(rows);
  return rows;
}
