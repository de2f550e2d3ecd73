#include "printers/drivers/field_placement.h"

bool IsSideways(TPrintDirection direction) { return direction == pdLeftRight || direction == pdRightLeft; }

int FieldQuarterTurns(TFontOrientation orientation, TPrintDirection direction) {
  const int own = orientation >= fo0 && orientation <= fo270 ? int(orientation) - int(fo0) : 0;
  const bool upright = direction == pdTopDown || direction == pdDownTop;
  return (own + (upright ? 0 : 1)) % 4;
}

int FieldQuarterTurnsCounterClockwise(TFontOrientation orientation, TPrintDirection direction) {
  return (4 - FieldQuarterTurns(orientation, direction)) % 4;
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
  return {labelHeight - box.Top - box.Height, box.Left, box.Height, box.Width};
}
