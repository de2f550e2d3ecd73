// clang-format off: tables and enumerations laid out by hand
#pragma once
// The GS1 application-identifier table of a barcode object: one entry per identifier of the
// program's list, in the list's order.

#include <QString>
#include <array>

#include "base/gs1_ai_table.h"
#include "base/shared_types.h"

// The identifiers, named "iz" and the identifier; the ordinal is the position in AIList.
// The measure identifiers 310..369, 390 and 391 are named by their first three digits: the
// fourth (the count of decimals) is the first character of the entry's value.
enum TIZ : int {
  iz00,
  iz01,
  iz02,
  iz10,
  iz11,
  iz12,
  iz13,
  iz15,
  iz17,
  iz20,
  iz21,
  iz22,
  iz23,
  iz240,
  iz241,
  iz250,
  iz30,
  iz310,
  iz311,
  iz312,
  iz313,
  iz314,
  iz315,
  iz316,
  iz320,
  iz321,
  iz322,
  iz323,
  iz324,
  iz325,
  iz326,
  iz327,
  iz328,
  iz329,
  iz330,
  iz331,
  iz332,
  iz333,
  iz334,
  iz335,
  iz336,
  iz340,
  iz341,
  iz342,
  iz343,
  iz344,
  iz345,
  iz346,
  iz347,
  iz348,
  iz349,
  iz350,
  iz351,
  iz352,
  iz353,
  iz354,
  iz355,
  iz356,
  iz357,
  iz360,
  iz361,
  iz362,
  iz363,
  iz364,
  iz365,
  iz366,
  iz367,
  iz368,
  iz369,
  iz37,
  iz390,
  iz391,
  iz400,
  iz401,
  iz402,
  iz403,
  iz410,
  iz411,
  iz412,
  iz413,
  iz414,
  iz415,
  iz420,
  iz421,
  iz422,
  iz7001,
  iz8001,
  iz8002,
  iz8003,
  iz8004,
  iz8005,
  iz8006,
  iz8007,
  iz8018,
  iz8020,
  iz8026,
  iz90,
  iz91,
  iz92,
  iz93,
  iz94,
  iz95,
  iz96,
  iz97,
  iz98,
  iz99,
  iz243,
  iz251,
  iz416
};

// One part of an identifier's value.
enum TLinkKind : int { lkObject, lkField, lkSeparator };

struct TLinkedWith {
  TLinkKind Kind = lkObject;
  QString Value;  // object name, field name or literal text
};

constexpr int IZLinkCount = 11;

struct TIZRecord {
  bool Enabled = false;
  bool PrevEnabled = false;
  QString Value;
  std::array<TLinkedWith, IZLinkCount> LinkedWith;
  int Index = 0;  // place in the symbol, 1..15; anything else leaves the identifier out
};

using ATIZ = std::array<TIZRecord, AICount>;
// A table handed around by its first entry; it always holds AICount entries.
using PATIZ = const TIZRecord*;

static_assert(iz416 + 1 == AICount, "TIZ must list every identifier of AIList");
// clang-format on
