/*
 * Works out how a field is turned, where it is anchored and where it lands once the label is
 * turned. TurnOntoLabel treats both sideways directions alike, while TurnOntoPrinter gives each
 * direction its own result. The point and box forms of each must change together, or anchors and
 * boxes drift apart.
 */
#include "printers/drivers/field_placement.h"

bool IsSideways(TPrintDirection direction) { return direction == pdLeftRight || direction == pdRightLeft; }

int FieldQuarterTurns(TFontOrientation orientation, TPrintDirection direction) {
  const int own = orientation >= fo0 && orientation <= fo270 ? int(orientation) - int(fo0) : 0;
  // pdDoNotUpdate is not upright here and adds a turn, though IsSideways says no to it.
  const bool upright = direction == pdTopDown || direction == pdDownTop;
  return (own + (upright ? 0 : 1)) % 4;
}

int FieldQuarterTurnsCounterClockwise(TFontOrientation orientation, TPrintDirection direction) {
  // The outer remainder brings 4 back to 0 for a field without turns.
  return (4 - FieldQuarterTurns(orientation, direction)) % 4;
}

int FieldTurnsWithLabelCounterClockwise(TFontOrientation orientation, TPrintDirection direction) {
  const int own = orientation >= fo0 && orientation <= fo270 ? int(orientation) - int(fo0) : 0;
  const int label = direction == pdDoNotUpdate ? 0 : int(direction);
  // Starting from 8 keeps the sum positive: three turns each give 8 - 3 - 3 = 2.
  return (8 - own - label) % 4;
}

TFieldPoint FieldAnchor(const TFieldBox& box, TFontOrientation orientation, bool centred) {
  const int right = box.Left + box.Width;
  const int bottom = box.Top + box.Height;
  const int midX = box.Left + box.Width / 2;
  const int midY = box.Top + box.Height / 2;
  switch (orientation) {
    case fo90:
      return {right, centred ? midY : box.Top};
    case fo180:
      return {centred ? midX : right, bottom};
    case fo270:
      return {box.Left, centred ? midY : bottom};
    default:
      return {centred ? midX : box.Left, box.Top};
  }
}

TFieldPoint TurnOntoLabel(TFieldPoint point, int labelHeight, TPrintDirection direction) {
  if (!IsSideways(direction)) return point;
  return {labelHeight - point.Y, point.X};
}

TFieldBox TurnOntoLabel(const TFieldBox& box, int labelHeight, TPrintDirection direction) {
  if (!IsSideways(direction)) return box;
  // The box's bottom-left corner lands top-left: left 10, top 20, 30 by 5 on a height of 100
  // becomes left 75, top 10, 5 by 30.
  return {labelHeight - box.Top - box.Height, box.Left, box.Height, box.Width};
}

TFieldPoint TurnOntoPrinter(TFieldPoint point, int labelWidth, int labelHeight, TPrintDirection direction) {
  switch (direction) {
    case pdLeftRight:
      return {labelHeight - point.Y, point.X};
    case pdDownTop:
      return {labelWidth - point.X, labelHeight - point.Y};
    case pdRightLeft:
      return {point.Y, labelWidth - point.X};
    default:
      return point;
  }
}

TFieldBox TurnOntoPrinter(const TFieldBox& box, int labelWidth, int labelHeight, TPrintDirection direction) {
  switch (direction) {
    case pdLeftRight:
      return {labelHeight - box.Top - box.Height, box.Left, box.Height, box.Width};
    case pdDownTop:
      return {labelWidth - box.Left - box.Width, labelHeight - box.Top - box.Height, box.Width, box.Height};
    case pdRightLeft:
      // Here the top-right corner lands top-left: the same box on a width of 200 gets left 20, top
      // 160.
      return {box.Top, labelWidth - box.Left - box.Width, box.Height, box.Width};
    default:
      return box;
  }
}
