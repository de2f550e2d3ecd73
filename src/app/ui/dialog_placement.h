#pragma once
// Where a dialog opens: its frame (the window manager's title bar and borders counted) centred
// over its owner's window, or over the work area when it has no shown owner, and wholly on the
// work area of that screen. A dialog the program placed (a place remembered or worked out by
// the program) keeps that place.
//
// The form bases place each dialog in their show event, which the dialogs' own show events
// end with, so the dialog is placed with the size of what it shows: its fields filled, groups
// shown or hidden, texts of the current language. Placed before the window manager maps it,
// it opens where it belongs, without a jump.

#include <QMargins>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Gives the dialog the size its content needs (a size the program set stays), lets the screen
// fit check that content against the screen, and places it (see above). A place it gives is
// forgotten when the dialog hides, so the next show centres it again.
void PlaceDialogForShow(QDialog& dialog);

// The window manager's frame round a top-level window as far as Qt knows it; none before the
// window manager has framed it.
QMargins KnownWindowFrame(const QWidget& window);

// The frame the window manager will put round the window: its own once known, else its shown
// owner's or another shown window's (the same manager frames them all).
QMargins ExpectedWindowFrame(const QWidget& window);

// The rectangle a frame of this size takes centred over `over`, moved wholly into `area`; a
// frame larger than the area keeps its top left corner on it.
QRect FrameCentredWithin(const QSize& frame, const QRect& over, const QRect& area);

// The frame moved (not resized) wholly into the area, as little as it takes; a frame larger
// than the area keeps its top left corner on it.
QRect FrameMovedInto(const QRect& frame, const QRect& area);
