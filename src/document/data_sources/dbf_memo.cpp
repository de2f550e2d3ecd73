/*
 * Reads single memos out of a memo file, found by the block number that a table record holds. The
 * constructor must succeed first: it opens the file and settles the block size and file size that
 * Read calculates with. Read turns the block into a byte offset and takes the length from the
 * memo's 8-byte head or, where there is none, looks for an end mark.
 */
#include "document/data_sources/dbf_memo.h"

#include <QtEndian>

#include "base/my_exception.h"

namespace {

// A memo larger than this is refused: no label text needs more, and a forged length must not
// make us read a whole damaged file into memory.
constexpr qint64 MaxMemoBytes = 16 * 1024 * 1024;

}  // namespace

TDbfMemoFile::TDbfMemoFile(const QString& fileName, TKind kind) : FFile(fileName), FFileName(fileName), FKind(kind) {
  if (!FFile.open(QIODevice::ReadOnly))
    throw EMyException(QStringLiteral("The memo file %1 cannot be opened: %2").arg(fileName, FFile.errorString()));
  FSize = FFile.size();
  const QByteArray header = FFile.read(512);
  if (header.size() < 32) Fail(QStringLiteral("its header is cut short"));
  const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
  if (FKind == TKind::FoxPro) {
    FBlockSize = qFromBigEndian<quint16>(bytes + 6);
  } else if (FKind == TKind::DBase4) {
    FBlockSize = qFromLittleEndian<quint16>(bytes + 20);
  }
  // A stored size of 0 would put every block at offset 0 and make the chunk reads in Read empty.
  if (FBlockSize == 0) FBlockSize = 512;
}

void TDbfMemoFile::Fail(const QString& what) const {
  throw EMyException(QStringLiteral("The memo file %1 cannot be read: %2").arg(FFileName, what));
}

QByteArray TDbfMemoFile::Read(quint32 block) {
  if (block == 0) return QByteArray();
  // Widened to 64 bits before the product, which 32 bits may not hold: block 8388608 of 512 bytes
  // starts at 4294967296.
  const qint64 start = qint64(block) * FBlockSize;
  if (start >= FSize) Fail(QStringLiteral("block %1 lies past its end (cut short?)").arg(block));
  if (!FFile.seek(start)) Fail(FFile.errorString());
  const QByteArray head = FFile.read(8);
  const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
  // A length of -1 means that no head was found; a dBase IV block without the four marker bytes is
  // then read like a dBase III one.
  qint64 dataStart = start, length = -1;
  if (FKind == TKind::FoxPro) {
    if (head.size() < 8) Fail(QStringLiteral("block %1 is cut short").arg(block));
    length = qFromBigEndian<quint32>(bytes + 4);
    dataStart = start + 8;
  } else if (FKind == TKind::DBase4 && head.size() == 8 && bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0x08 &&
             bytes[3] == 0x00) {
    // A stored 108 means 100 bytes of text from start + 8; anything under 8 becomes an empty memo.
    length = qint64(qFromLittleEndian<quint32>(bytes + 4)) - 8;  // the length counts its 8-byte head
    dataStart = start + 8;
    if (length < 0) length = 0;
  }
  if (length >= 0) {
    if (length > MaxMemoBytes) Fail(QStringLiteral("block %1 claims %2 bytes").arg(block).arg(length));
    if (dataStart + length > FSize) Fail(QStringLiteral("block %1 runs past its end (cut short?)").arg(block));
    if (!FFile.seek(dataStart)) Fail(FFile.errorString());
    return FFile.read(length);
  }
  // dBase III: the text runs to an end-of-file mark (0x1A) or to the end of the file.
  if (!FFile.seek(start)) Fail(FFile.errorString());
  QByteArray text;
  while (!FFile.atEnd()) {
    const QByteArray chunk = FFile.read(FBlockSize);
    if (chunk.isEmpty()) break;
    const qsizetype mark = chunk.indexOf('\x1A');
    if (mark >= 0) {
      text += chunk.left(mark);
      return text;
    }
    text += chunk;
    if (text.size() > MaxMemoBytes) Fail(QStringLiteral("block %1 has no end mark").arg(block));
  }
  return text;
}
