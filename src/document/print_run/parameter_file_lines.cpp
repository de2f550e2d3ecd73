#include "document/print_run/parameter_file_lines.h"

#include "app/language.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "platform/regular_file_open.h"

#include <QDir>
#include <algorithm>
#include <sys/stat.h>

namespace {

EMyException FileError(const char* key, const QString& fileName, const QStringList& more = {}) {
  return EMyException(
      FillPlaceholders(GetLangText(QString::fromLatin1(key)), QStringList{QDir::toNativeSeparators(fileName)} + more));
}

// Where the next line ends: the first CR or LF from a position, -1 when none.
template <class Buffer>
qsizetype LineEndIn(const Buffer& pending, qsizetype from) {
  for (qsizetype i = from; i < pending.size(); ++i)
    if (pending.at(i) == '\n' || pending.at(i) == '\r') return i;
  return -1;
}

TParameterFileStamp StampOf(const struct stat& file) {
  return {static_cast<quint64>(file.st_dev), static_cast<quint64>(file.st_ino), file.st_size, file.st_mtim.tv_sec,
          file.st_mtim.tv_nsec};
}

// Lines a decoded text starts before the position (a line end of any kind counts once).
qsizetype LineEndsBefore(const QString& text, qsizetype position) {
  qsizetype ends = 0;
  for (qsizetype i = 0; i < position; ++i)
    if (text.at(i) == u'\n' || (text.at(i) == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'))) ++ends;
  return ends;
}

bool IsControl(uint code) { return code < 0x20 && code != '\t'; }

bool IsUtf32(QStringConverter::Encoding encoding) {
  return encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE;
}

// The first position from `from` on that holds half a surrogate pair; -1 when none. A high
// surrogate that ends the text is judged only at the end of the file, as the next read may
// bring its other half.
qsizetype HalfSurrogatePairAt(const QString& text, qsizetype from, bool atEnd) {
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isLowSurrogate()) return i;
    if (!c.isHighSurrogate()) continue;
    if (i + 1 == text.size()) return atEnd ? i : -1;
    if (!text.at(i + 1).isLowSurrogate()) return i;
    ++i;
  }
  return -1;
}

uint CodeOf(char c) { return static_cast<uchar>(c); }
uint CodeOf(QChar c) { return c.unicode(); }

}  // namespace

TParameterFileLines::TParameterFileLines(const QString& fileName, const std::optional<TParameterFileStamp>& sameAs)
    : FName(fileName), FCodePage(AnsiCodePage()) {
  // Never a blocking open: a named pipe nobody writes would hold the print there for ever.
  if (const TRegularFileOpen opened = OpenRegularFileToRead(FFile, fileName); !opened.Ok())
    throw FileError(opened.NotRegular() ? "strParameterFileNotRegular" : "strParameterFileUnreadable", fileName);
  struct stat status {};
  if (::fstat(FFile.handle(), &status) != 0) throw FileError("strParameterFileUnreadable", fileName);
  FOpened = StampOf(status);
  if (sameAs && !(*sameAs == FOpened)) throw FileError("strParameterFileChanged", fileName, {QStringLiteral("0")});
  if (const auto encoding = QStringConverter::encodingForData(FFile.peek(4))) {
    FUnicode = *encoding;
    if (!IsUtf32(*encoding)) FDecoder.emplace(*encoding);  // stateful: a character may straddle two reads
  }
}

std::optional<QString> TParameterFileLines::Next() {
  // In an ANSI code page a CR or LF byte is always a line end (no lead or trail byte of a
  // double-byte code page takes 0x0A or 0x0D), so its bytes split before they are decoded.
  return FUnicode ? NextFrom(FPendingText) : NextFrom(FPendingBytes);
}

template <class Buffer>
std::optional<QString> TParameterFileLines::NextFrom(Buffer& pending) {
  for (;;) {
    const qsizetype end = LineEndIn(pending, std::max(FPendingPos, FSearchFrom));
    // A CR at the end of what was read may be the first half of a CR LF: read on first.
    const bool endKnown = end >= 0 && (pending.at(end) == '\n' || end + 1 < pending.size() || FEnd);
    if (endKnown || (end < 0 && FEnd && FPendingPos < pending.size())) {
      const qsizetype stop = end >= 0 ? end : pending.size();
      const Buffer line = pending.mid(FPendingPos, stop - FPendingPos);
      ++FLine;
      CheckText(line);
      FPendingPos = stop + 1;
      if (end >= 0 && pending.at(end) == '\r' && FPendingPos < pending.size() && pending.at(FPendingPos) == '\n')
        ++FPendingPos;
      FSearchFrom = FPendingPos;
      return Decoded(line);
    }
    if (FEnd) return std::nullopt;
    const qsizetype searchFrom = (end >= 0 ? end : pending.size()) - FPendingPos;
    pending.remove(0, FPendingPos);
    FPendingPos = 0;
    FSearchFrom = searchFrom;
    if (pending.size() > kMaxLineBytes)
      throw FileError("strParameterFileLineTooLong", FName,
                      {QString::number(FLine + 1), QString::number(kMaxLineBytes)});
    FEnd = !ReadMore();
  }
}

template <class Buffer>
void TParameterFileLines::CheckText(const Buffer& line) const {
  for (const auto c : line)
    if (IsControl(CodeOf(c)))
      throw FileError("strParameterFileNotText", FName,
                      {QString::number(FLine), QStringLiteral("%1").arg(CodeOf(c), 2, 16, QLatin1Char('0')).toUpper()});
}

void TParameterFileLines::CheckUnchanged() const {
  struct stat now {};
  struct stat named {};
  const bool same = ::fstat(FFile.handle(), &now) == 0 && ::stat(QFile::encodeName(FName).constData(), &named) == 0 &&
                    named.st_dev == now.st_dev && named.st_ino == now.st_ino && StampOf(now) == FOpened;
  if (!same) throw FileError("strParameterFileChanged", FName, {QString::number(FLine)});
}

bool TParameterFileLines::ReadMore() {
  const bool first = FFile.pos() == 0;
  const QByteArray chunk = FFile.read(64 * 1024);
  CheckUnchanged();
  if (chunk.isEmpty()) {
    if (FFile.error() != QFileDevice::NoError) throw FileError("strParameterFileUnreadable", FName);
    if (FUnicode) {
      if (!UnicodeEndsWhole()) ThrowNotUnicode(FPendingText.size());
      if (const qsizetype half =
              HalfSurrogatePairAt(FPendingText, std::max<qsizetype>(0, FPendingText.size() - 1), true);
          half >= 0)
        ThrowNotUnicode(half);
    }
    return false;
  }
  if (!FUnicode) {
    FPendingBytes += chunk;
    return true;
  }
  // Everything before the new text was checked, but a high surrogate at its very end.
  const qsizetype checkFrom = FPendingText.size() - (!FPendingText.isEmpty() && FPendingText.back().isHighSurrogate());
  if (!DecodeUnicode(chunk)) {
    // The decoders put a replacement character where the bytes were no Unicode text.
    const qsizetype bad = FPendingText.indexOf(QChar(QChar::ReplacementCharacter), checkFrom);
    ThrowNotUnicode(bad < 0 ? FPendingText.size() : bad);
  }
  if (first && FPendingText.startsWith(QChar(0xFEFF))) FPendingText.remove(0, 1);
  if (const qsizetype half = HalfSurrogatePairAt(FPendingText, first ? 0 : checkFrom, false); half >= 0)
    ThrowNotUnicode(half);
  return true;
}

bool TParameterFileLines::DecodeUnicode(const QByteArray& chunk) {
  if (FDecoder) {
    FPendingText += (*FDecoder)(chunk);
    return !FDecoder->hasError();
  }
  // UTF-32: four bytes a character, each a Unicode scalar value.
  const bool bigEndian = *FUnicode == QStringConverter::Utf32BE;
  FHeldUtf32 += chunk;
  const qsizetype whole = FHeldUtf32.size() / 4 * 4;
  const auto* bytes = reinterpret_cast<const uchar*>(FHeldUtf32.constData());
  for (qsizetype at = 0; at < whole; at += 4) {
    const char32_t code =
        bigEndian
            ? char32_t(bytes[at]) << 24 | char32_t(bytes[at + 1]) << 16 | char32_t(bytes[at + 2]) << 8 | bytes[at + 3]
            : char32_t(bytes[at + 3]) << 24 | char32_t(bytes[at + 2]) << 16 | char32_t(bytes[at + 1]) << 8 | bytes[at];
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      FPendingText += QChar(QChar::ReplacementCharacter);
      return false;
    }
    FPendingText += QString::fromUcs4(&code, 1);
  }
  FHeldUtf32.remove(0, whole);
  return true;
}

bool TParameterFileLines::UnicodeEndsWhole() {
  if (!FDecoder) return FHeldUtf32.isEmpty();
  // A decoder that still holds the first bytes of a character turns a line end after them into
  // something else, or into an error; one that holds nothing gives the line end back.
  QStringEncoder encoder(*FUnicode, QStringConverter::Flag::Stateless);
  const QString probe = (*FDecoder)(encoder(QStringLiteral("\n")));
  return !FDecoder->hasError() && probe == QStringLiteral("\n");
}

void TParameterFileLines::ThrowNotUnicode(qsizetype at) const {
  throw FileError("strParameterFileNotUnicode", FName, {QString::number(FLine + 1 + LineEndsBefore(FPendingText, at))});
}

QString TParameterFileLines::Decoded(const QByteArray& bytes) const { return FromCodePage(bytes, FCodePage); }
