#pragma once
// The memo file beside a .dbf table: dBase III and IV (.dbt) and FoxPro (.fpt). Reads are
// bounded by the file's size, so a damaged block number or length is an error, never a read
// past the end or a long walk.

#include <QByteArray>
#include <QFile>
#include <QString>

class TDbfMemoFile {
 public:
  enum class TKind { DBase3, DBase4, FoxPro };

  // Throws EMyException naming the file when it cannot be opened or its header is cut short.
  TDbfMemoFile(const QString& fileName, TKind kind);

  // The bytes of the memo that starts at that block (0: none). Throws EMyException naming
  // the file when the block or its length lies past the file's end.
  QByteArray Read(quint32 block);

  const QString& FileName() const { return FFileName; }

 private:
  [[noreturn]] void Fail(const QString& what) const;

  QFile FFile;
  QString FFileName;
  TKind FKind;
  quint32 FBlockSize = 512;
  qint64 FSize = 0;
};
