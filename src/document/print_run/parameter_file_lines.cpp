#include "document/print_run/parameter_file_lines.h"

#include "base/ansi_codec.h"
#include "base/my_exception.h"

#include <algorithm>

TParameterFileLines::TParameterFileLines(const QString& fileName)
    : FName(fileName), FFile(fileName), FCodePage(AnsiCodePage()) {
  if (!FFile.open(QIODevice::ReadOnly))
    throw EMyException(QStringLiteral("the parameter file %1 cannot be read").arg(fileName));
  if (const auto encoding = QStringConverter::encodingForData(FFile.peek(4)))
    FUnicode.emplace(*encoding);  // stateful: a character may straddle two reads
}

std::optional<QString> TParameterFileLines::Next() {
  // In an ANSI code page a line feed byte is always a line feed (no lead or trail byte of a
  // double-byte code page takes 0x0A), so its bytes split before they are decoded.
  return FUnicode ? NextFrom(FPendingText) : NextFrom(FPendingBytes);
}

template <class Buffer>
std::optional<QString> TParameterFileLines::NextFrom(Buffer& pending) {
  for (;;) {
    const qsizetype feed = pending.indexOf('\n', std::max(FPendingPos, FSearchFrom));
    if (feed >= 0 || (FEnd && FPendingPos < pending.size())) {
      const qsizetype end = feed >= 0 ? feed : pending.size();
      QString line = Decoded(pending.mid(FPendingPos, end - FPendingPos));
      FPendingPos = end + 1;
      FSearchFrom = FPendingPos;
      if (line.endsWith(u'\r')) line.chop(1);
      return line;
    }
    if (FEnd) return std::nullopt;
    pending.remove(0, FPendingPos);
    FPendingPos = 0;
    FSearchFrom = pending.size();
    if (pending.size() > kMaxLineBytes)
      throw EMyException(QStringLiteral("the parameter file %1 holds a line longer than %2 bytes")
                             .arg(FName)
                             .arg(kMaxLineBytes));
    FEnd = !ReadMore();
  }
}

bool TParameterFileLines::ReadMore() {
  const bool first = FFile.pos() == 0;
  const QByteArray chunk = FFile.read(64 * 1024);
  if (chunk.isEmpty()) {
    if (FFile.error() != QFileDevice::NoError)
      throw EMyException(QStringLiteral("the parameter file %1 cannot be read").arg(FName));
    return false;
  }
  if (!FUnicode) {
    FPendingBytes += chunk;
    return true;
  }
  FPendingText += (*FUnicode)(chunk);
  if (first && FPendingText.startsWith(QChar(0xFEFF))) FPendingText.remove(0, 1);
  return true;
}

QString TParameterFileLines::Decoded(const QByteArray& bytes) const { return FromCodePage(bytes, FCodePage); }
