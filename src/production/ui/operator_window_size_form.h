#pragma once
// The window-position dialog of the panel designer: the user moves and sizes the dialog
// itself where the operator window shall stand; its place on its monitor becomes the
// panel's [Panel] PosX, PosY, Width and Height fractions (arithmetic in
// panels/window_fractions.h).

#include "production/panels/window_fractions.h"

class QWidget;

// Opens the dialog modally on the fractions and the panel's lines and columns (its grid is
// drawn in the dialog). Returns true and the new fractions on OK; false with the fractions
// untouched on Cancel.
bool ShowOperatorSizeForm(QWidget* parent, TWindowFractions& fractions, int lines, int columns);
