#pragma once
// The DPL command prefixes that the printer base speaks in several of its defaults (image
// download, GS1-128 record, blank label, print from memory, reset). Each driver keeps its
// own table; a DPL driver rebuilds it for its control characters (SOH/STX as the bytes 1
// and 2, or "^" and "~" for hosts that cannot send control characters).

#include <QByteArray>
#include <array>

class TDPLCommandTable {
 public:
  static constexpr int Count = 51;

  // SOH 1, STX 2, and the line end CR alone (the table before any rebuild).
  TDPLCommandTable();
  // Every entry with these characters; the entries that end a line end with CR LF.
  void Rebuild(char soh, char stx);
  // Entries are numbered from 1.
  const QByteArray& operator[](int entry) const { return FEntries.at(entry - 1); }

 private:
  void Build(char soh, char stx, const QByteArray& lineEnd);
  std::array<QByteArray, Count> FEntries;
};

// The entries the printer base uses.
namespace DPL {
inline constexpr int Reset = 1;
inline constexpr int FormFeed = 14;
inline constexpr int ImageDownload = 16;
inline constexpr int LabelFormatStart = 17;
inline constexpr int Quantity = 40;
}  // namespace DPL
