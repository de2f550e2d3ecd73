#pragma once
// The GS1 application identifiers the program knows, in the order of the TIZ ordinals.
// Built once on first use and never changed after, so any thread may read them.

#include <QString>
#include <QStringList>
#include <array>

// Number of GS1 application identifiers in AIList() (the ordinals of TIZ).
constexpr int AICount = 109;

// The identifiers in TIZ order.
const QStringList& AIList();

// True for an identifier whose data length GS1 does not predefine: in GS1-128 an FNC1
// separator must follow its data unless it is the last element.
const std::array<bool, AICount>& AIVariableLength();

// True when GS1 predefines the data length of this identifier (its first two digits are one
// of 00-04, 11-20, 31-36, 41), so no FNC1 separator is needed after its data.
bool IsAIPredefinedLength(const QString& ai);
