#pragma once
// Where a field the printer draws itself goes on the label: its quarter turns, the corner of
// its box it is anchored at, and points and boxes turned onto the label for the sideways print
// directions. Every language that places fields by an anchor reads these; each keeps only its
// own axes, units and adjustments. Positions are in the label's own unit (tenths of a
// millimetre or dots, as the caller gives them); pure functions.

#include "base/shared_types.h"

struct TFieldPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TFieldPoint&) const = default;
};

struct TFieldBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TFieldBox&) const = default;
};

// The print directions that lay the label on its side.
bool IsSideways(TPrintDirection direction);

// The clockwise quarter turns (0..3) of a field: its orientation (fo0 none .. fo270 three),
// one more for every direction that is not upright (pdTopDown, pdDownTop), which the printer
// turns by its own command; foNotUsed and foOther count as fo0.
int FieldQuarterTurns(TFontOrientation orientation, TPrintDirection direction);
// The same turn counted counter-clockwise (the languages that turn that way).
int FieldQuarterTurnsCounterClockwise(TFontOrientation orientation, TPrintDirection direction);

// The counter-clockwise quarter turns (0..3) of a field on a printer that turns the whole
// label by a quarter per print direction (pdTopDown none .. pdRightLeft three): the
// orientation's turns plus the direction's, counted the other way; foNotUsed and foOther
// count as fo0.
int FieldTurnsWithLabelCounterClockwise(TFontOrientation orientation, TPrintDirection direction);

// The corner a field of this orientation starts at (the corner its text's top-left lands on
// when turned): fo0 top-left, fo90 top-right, fo180 bottom-right, fo270 bottom-left. centred
// moves it to the middle of the side the field's baseline runs along.
TFieldPoint FieldAnchor(const TFieldBox& box, TFontOrientation orientation, bool centred = false);

// A point of the upright label as it lies on the printer for a sideways direction:
// (x, y) becomes (labelHeight − y, x); every other direction leaves it.
TFieldPoint TurnOntoLabel(TFieldPoint point, int labelHeight, TPrintDirection direction);
// A box of the upright label as it lies on the printer for a sideways direction: its
// top-left corner is (labelHeight − top − height, left) and width and height trade places.
TFieldBox TurnOntoLabel(const TFieldBox& box, int labelHeight, TPrintDirection direction);

// A point of the upright label as it lies on a printer that turns the label a quarter
// clockwise per print direction: pdLeftRight (labelHeight − y, x), pdDownTop
// (labelWidth − x, labelHeight − y), pdRightLeft (y, labelWidth − x); pdTopDown and
// pdDoNotUpdate leave it.
TFieldPoint TurnOntoPrinter(TFieldPoint point, int labelWidth, int labelHeight, TPrintDirection direction);
// A box turned the same way: the corner that lands top-left, width and height traded for the
// sideways directions.
TFieldBox TurnOntoPrinter(const TFieldBox& box, int labelWidth, int labelHeight, TPrintDirection direction);
