#pragma once
// How a selection looks in both editing modes: the red frame, the blue handles and the
// resize cursor over each handle. The frame widgets and the fast frames an object paints
// itself share it, so the two modes look alike.

#include <QColor>
#include <Qt>

#include "base/shared_types.h"

inline const QColor SelectionFrameColor(255, 0, 0);
inline const QColor SelectionHandleColor(0, 0, 255);

inline Qt::CursorShape HandleCursor(THandleKind kind) {
  switch (kind) {
    case hkN:
    case hkS:
      return Qt::SizeVerCursor;
    case hkE:
    case hkW:
      return Qt::SizeHorCursor;
    case hkNE:
    case hkSW:
      return Qt::SizeBDiagCursor;
    case hkSE:
    case hkNW:
      return Qt::SizeFDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}
