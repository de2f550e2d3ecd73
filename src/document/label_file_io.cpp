#include "document/label_file_io.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "document/barcode_fitting.h"
#include "document/label_open_errors.h"
#include "document/label_vlt_reader.h"
#include "document/label_vlt_writer.h"
#include "document/label_xml_reader.h"
#include "document/label_xml_text_edit.h"
#include "document/label_xml_writer.h"
#include "document/print_run/label_file_counters.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"
#include "platform/folders.h"
#include "platform/regular_file_open.h"
#include "platform/whole_file_write.h"

#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace {
enum class TLabelFileKind { Compressed, Plain, Binary };

TLabelFileKind KindOfFile(const QString& fileName) {
  const QString ext = Folders::ExtractFileExt(fileName).toUpper();
  if (ext == u".VLX" || ext == u".VLXT") return TLabelFileKind::Compressed;
  if (ext == u".XML") return TLabelFileKind::Plain;
  return TLabelFileKind::Binary;
}

QString WithDetail(const char* key, const QString& detail) {
  return detail.isEmpty() ? GetLangText(QString::fromLatin1(key))
                          : GetLangText(QString::fromLatin1(key)) + u' ' + detail;
}

}  // namespace

QByteArray ReadLabelFile(const QString& fileName, TFileStamp* stamp) {
  QFile file;
  // Never a blocking open: a named pipe put in the label's place (a print reads its file again
  // to save its counters) would hold it for ever.
  if (const TRegularFileOpen opened = OpenRegularFileToRead(file, fileName); !opened.Ok())
    throw EMyException(WithDetail("strLabelFileCannotOpen", FileOpenFailureText(fileName, opened)));
  // A file written in place while it is read is read again, so the bytes are the stamp's.
  for (int tries = 0;; ++tries) {
    const TFileStamp before = StampOfOpenFile(file.handle());
    if (before.Size > MaxLabelTextBytes) throw EMyException(WithDetail("strLabelTooLarge", fileName));
    if (!file.seek(0))
      throw EMyException(WithDetail("strLabelFileCannotOpen", fileName + QStringLiteral(": ") + file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
      throw EMyException(WithDetail("strLabelFileCannotOpen", fileName + QStringLiteral(": ") + file.errorString()));
    if (bytes.size() > MaxLabelTextBytes) throw EMyException(WithDetail("strLabelTooLarge", fileName));
    const TFileStamp after = StampOfOpenFile(file.handle());
    if (after == before || tries == 3) {
      if (stamp) *stamp = after;
      return bytes;
    }
  }
}

namespace {

// The binary record cannot hold objects kept unread from an XML file: the user is told
// which ones a save to it loses, and may keep the file as it is (uType: yes/no, warning).
bool ConfirmKeptComponentsLost(TThermalLabel& l) {
  const TKeptComponents& kept = l.KeptComponents();
  if (kept.IsEmpty()) return true;
  constexpr int yesNoWarning = mbYesNo | 0x30;
  const QString text =
      FillPlaceholders(GetLangText("strKeptObjectsLostInVlt"), {kept.Descriptions().join(QStringLiteral(", "))});
  return l.FProcMessageBox(GetLangText("strWarning"), text, yesNoWarning) == mrYes;
}

// An error of reading a file's content, raised again with the file's name.
[[noreturn]] void RethrowNamingFile(const EMyException& e, const QString& fileName) {
  throw EMyException(e.Message() + QStringLiteral(" (") + fileName + u')');
}

}  // namespace

QByteArray ZlibCompress(const QByteArray& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  const int result =
      compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) throw EMyException(WithDetail("strLabelSaveFailed", QStringLiteral("zlib %1").arg(result)));
  out.resize(static_cast<qsizetype>(size));
  return out;
}

QByteArray ZlibInflate(const QByteArray& data) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw EMyException(GetLangText("strLabelDataDamaged"));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = static_cast<uInt>(data.size());
  QByteArray out;
  constexpr qsizetype chunk = 64 * 1024;
  int result = Z_OK;
  while (result == Z_OK) {
    if (out.size() + chunk > MaxLabelTextBytes) {
      inflateEnd(&stream);
      throw EMyException(GetLangText("strLabelTooLarge"));
    }
    const qsizetype before = out.size();
    out.resize(before + chunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(chunk);
    result = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + chunk - static_cast<qsizetype>(stream.avail_out));
    // No progress with input left over means the data ends before the stream does.
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) throw EMyException(GetLangText("strLabelDataDamaged"));
  return out;
}

QByteArray RepairInflatedLabelText(const QByteArray& text) {
  static const QByteArray bom("\xEF\xBB\xBF");
  if (text.startsWith(bom)) return text;
  // Removing a sequence can join the bytes around it into a new one; since the pattern
  // cannot overlap itself, dropping it whenever the output ends with it removes those too.
  QByteArray out;
  out.reserve(text.size() + bom.size());
  out.append(bom);
  for (const char byte : text) {
    out.append(byte);
    const qsizetype n = out.size();
    if (n - bom.size() >= 3 && out[n - 3] == '\xE0' && out[n - 2] == '\x80' && out[n - 1] == '\x80') out.chop(3);
  }
  return out;
}

void ParseLabelXml(const QByteArray& bytes, pugi::xml_document& doc, const QString& fileName) {
  // The parser is always given UTF-8, so that the offset of an error is one into this text.
  const QByteArray text = TLabelXmlText(bytes).Utf8();
  const pugi::xml_parse_result result =
      doc.load_buffer(text.constData(), static_cast<size_t>(text.size()),
                      pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
  if (!result) throw EMyException(XmlParseErrorText(fileName, text, result));
  if (!FindLabelRoot(doc)) throw EMyException(NotALabelText(fileName, doc));
}

bool LabelSavedInNewerVersion(const pugi::xml_document& doc) {
  const pugi::xml_node root = FindLabelRoot(doc);
  if (!root) return false;
  return CompareVersionTexts(QString::fromUtf8(root.attribute("version").value()), ProgramVersionString()) > 0;
}

// Binds the label's database once its objects hold their values; the field-bound objects
// then show the current record. False when the user chose to close the label rather than
// open it without its database: the label is then neither loaded nor modified.
static bool OpenLabelDatabase(TThermalLabel& l, QStringList& failures) {
  l.SaveToErrorLog(QStringLiteral("Label: LoadDatabase"));
  const bool open = l.LoadDatabase(&failures);
  l.SaveToErrorLog(QStringLiteral("Label: Database loaded"));
  if (!open) l.FModified = false;
  return open;
}

bool LoadLabel(TThermalLabel& l, const QString& fileName, const TLoadOptions& options) {
  const bool read = KindOfFile(fileName) != TLabelFileKind::Binary || !options.IsOld;
  return LoadLabelFromBytes(l, fileName, read ? ReadLabelFile(fileName) : QByteArray(), options);
}

bool LoadLabelFromBytes(TThermalLabel& l, const QString& fileName, const QByteArray& fileBytes,
                        const TLoadOptions& options) {
  const TLabelFileKind kind = KindOfFile(fileName);
  pugi::xml_document doc;
  if (kind == TLabelFileKind::Binary) {
    if (!options.IsOld) {
      const QByteArray& bytes = fileBytes;
      // The reader changes the document only after the whole record was read.
      try {
        PerformLoadVlt(l, bytes, options.DontStartWeighing);
      } catch (const EMyException& e) {
        RethrowNamingFile(e, fileName);
      }
    }
  } else {
    QByteArray bytes = fileBytes;
    if (kind == TLabelFileKind::Compressed) {
      l.SaveToErrorLog(QStringLiteral("Label: LoadFromFile"));
      try {
        bytes = RepairInflatedLabelText(ZlibInflate(bytes));
      } catch (const EMyException& e) {
        RethrowNamingFile(e, fileName);
      }
      l.SaveToErrorLog(QStringLiteral("Label: XMLDoc.LoadFromStream"));
    }
    ParseLabelXml(bytes, doc, fileName);
  }
  // Only a file that parsed as a label reaches the document.
  l.FName = fileName;
  if (kind != TLabelFileKind::Binary) {
    l.SaveToErrorLog(QStringLiteral("Label: PerformLoad"));
    try {
      PerformLoadXML(l, FindLabelRoot(doc));
    } catch (const EMyException& e) {
      RethrowNamingFile(e, fileName);
    }
  }
  l.SaveToErrorLog(QStringLiteral("Label: Loaded"));
  // Dates and sizes follow the printer the label was bound to, not the one it was saved for.
  l.AfterLoadPrinterBinding();
  l.FNew = options.IsTemplate;
  l.RepairDuplicateIDs();
  if (const QStringList broken = l.BreakPictogramCycles(); !broken.isEmpty()) l.FProcShowErrors(broken);
  l.SaveToErrorLog(QStringLiteral("Label: VerifySourcesAndClients"));
  l.VerifySourcesAndClients();
  l.LoadSSCC();
  // An object whose value cannot be computed (a failing formula, links nested too deeply,
  // a field the table lacks) becomes a warning; the label opens with its other objects.
  QStringList failures;
  l.SaveToErrorLog(QStringLiteral("Label: UpdateDates"));
  l.UpdateDates(true, &failures);
  l.SaveToErrorLog(QStringLiteral("Label: UpdateValues"));
  l.UpdateValues(false, &failures);
  if (!options.DontOpenDatabase && !OpenLabelDatabase(l, failures)) {
    if (!failures.isEmpty()) l.FProcShowErrors(failures);
    return false;
  }
  LoadSaveToGraphicSettings(l);
  l.FLoaded = true;
  l.SaveToErrorLog(QStringLiteral("Label: UpdateGlobalCounters"));
  l.UpdateGlobalCounters(&failures);
  l.SaveToErrorLog(QStringLiteral("Label: after UpdateGlobalCounters"));
  if (!failures.isEmpty()) l.FProcShowErrors(failures);
  l.SetParseValue(QStringLiteral("%QUANTITY"), QStringLiteral("1"));
  l.SetParseValue(QStringLiteral("%COPIES"), QStringLiteral("1"));
  // Barcodes fitted to their symbols with the values just read, window or not.
  FitBarcodesToBounds(l);
  RememberCountersAsInFile(l);
  l.SaveToErrorLog(QStringLiteral("Label: Load.End"));
  return true;
}

QByteArray CompressedLabelBytes(TThermalLabel& label) {
  static const QByteArray bom("\xEF\xBB\xBF");
  QByteArray text = LabelXmlBytes(label, QStringLiteral("UTF-8"));
  if (!text.startsWith(bom)) text.prepend(bom);
  return ZlibCompress(text);
}

QByteArray PlainLabelBytes(TThermalLabel& label) {
  QString encoding = QStringLiteral("UTF-8");
  if (const TMyIniFile* ini = label.GetIniFile()) encoding = ini->ReadString("Settings", "XMLEncoding", encoding);
  return LabelXmlBytes(label, encoding);
}

QByteArray LabelFileBytes(TThermalLabel& label) {
  switch (KindOfFile(label.FName)) {
    case TLabelFileKind::Binary:
      return VltLabelBytes(label);
    case TLabelFileKind::Compressed:
      return CompressedLabelBytes(label);
    case TLabelFileKind::Plain:
      break;
  }
  return PlainLabelBytes(label);
}

bool IsXmlLabelFile(const QString& fileName) { return KindOfFile(fileName) != TLabelFileKind::Binary; }

std::optional<QByteArray> LabelFileWithComponentTexts(const QString& fileName, const QByteArray& fileBytes,
                                                      const QList<std::pair<QString, QString>>& textsByObjectName) {
  switch (KindOfFile(fileName)) {
    case TLabelFileKind::Binary:
      return std::nullopt;
    case TLabelFileKind::Compressed: {
      // Deflated again as the program writes it; the text inflated is what every reader reads.
      const auto text = WithComponentTexts(RepairInflatedLabelText(ZlibInflate(fileBytes)), textsByObjectName);
      if (!text) return std::nullopt;
      return ZlibCompress(*text);
    }
    case TLabelFileKind::Plain:
      break;
  }
  return WithComponentTexts(fileBytes, textsByObjectName);
}

bool PerformSaving(TThermalLabel& l, QString* errorText) {
  auto fail = [&](const QString& text, int code) {
    if (code != 0) l.Settings().RememberSaveError(code);
    if (errorText) *errorText = text;
    l.SaveToErrorLog(QStringLiteral("Label: save failed: ") + text);
    return false;
  };
  const TLabelFileKind kind = KindOfFile(l.FName);
  if (kind == TLabelFileKind::Binary && !ConfirmKeptComponentsLost(l))
    return fail(GetLangText("strLabelNotSavedKeptObjects"), 0);
  QByteArray bytes;
  try {
    bytes = LabelFileBytes(l);
  } catch (const std::exception& e) {
    return fail(WithDetail("strLabelSaveFailed", QString::fromUtf8(e.what())), 0);
  }
  // The file a link names is written and the link stays; the file keeps its mode, group and
  // hard links, and a failed write leaves it whole (whole_file_write.h).
  const TFileWriteOutcome written = WriteFileWhole(l.FName, bytes);
  if (!written.Ok()) {
    // A named pipe, a folder or a device at the name is told as what it is, not by errno alone.
    const QString notAFile = NotWrittenFileText(l.FName);
    return fail(WithDetail("strLabelSaveFailed", notAFile.isEmpty() ? written.Describe() : notAFile), written.Error);
  }
  // Only the binary kind keeps its graphic-output settings in the program INI at save.
  if (kind == TLabelFileKind::Binary) SaveSaveToGraphicSettings(l);
  ++l.FLabelSaveNumber;
  RememberCountersAsInFile(l);
  l.FModified = false;
  for (const auto& model : l.ThModels()) model->SetModified(false);
  return true;
}

void LoadSaveToGraphicSettings(TThermalLabel& l) {
  const TMyIniFile* ini = l.GetIniFile();
  if (!ini) return;
  const QString name = ExtractFileNameNoExt(l.FName);
  l.FGraphicsFilename =
      ini->ReadString("SaveToBitmap", name + QStringLiteral("-BitmapName"), QString()) == u"FromDatabase"
          ? gfFromDatabase
          : gfLabelName;
  l.FGraphicsFieldName = ini->ReadString("SaveToBitmap", name + QStringLiteral("-BitmapFieldName"), QString());
}

void SaveSaveToGraphicSettings(TThermalLabel& l) {
  TMyIniFile* ini = l.GetIniFile();
  if (!ini) return;
  const QString name = ExtractFileNameNoExt(l.FName);
  ini->WriteString(
      "SaveToBitmap", name + QStringLiteral("-BitmapName"),
      l.FGraphicsFilename == gfFromDatabase ? QStringLiteral("FromDatabase") : QStringLiteral("LabelName"));
  ini->WriteString("SaveToBitmap", name + QStringLiteral("-BitmapFieldName"), l.FGraphicsFieldName);
}
