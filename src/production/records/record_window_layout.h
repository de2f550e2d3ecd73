#pragma once
// The geometry and keyboard order of the record window as pure values, so that the window
// only applies them: the column widths and their shares, the last column as a grid of
// buttons, the Tab order, whether the window is the compact dialog, and the +/- steps.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Shares of the shown columns from their relative widths: each width over their sum, or equal
// shares when any of them is 0.
QList<double> ColumnShares(const QList<int>& widths);
// Pixel widths of the shown columns for the available width: every column but the last gets
// the whole part of its share, the last the rest.
QList<int> ColumnPanelWidths(int available, const QList<double>& shares);
// Shares from the widths the operator dragged the columns to.
QList<double> SharesOfWidths(const QList<int>& widths);

// The cells of the last column's buttons: lines is rows when above 0, otherwise as many as
// the buttons need in columns; each button is 10 pixels smaller than its cell.
QList<QRect> LastColumnButtonRects(int count, int columns, int rows, QSize panel);

// Tags that give the Tab order: search fields 1 … 6, lists 10 … 15 (after every other control
// with TabOrder 1, out of the order with TabOrder 2), the quantity row 59 … 65, copies 69 … 71,
// the printer 80, Print 90, Exit 91.
int SearchFieldTag(int column);
int ListTag(int column, int tabOrderSetting);

struct TTabStop {
  int Tag = 0;
  bool Reachable = false;  // visible and enabled, and so is its parent
};
// The indexes of the stops that Tab moves through, by tag (ties keep their given order).
QList<int> TabOrder(const QList<TTabStop>& stops);
// The position after (or before) current in an order of count stops, wrapping round.
int NextTabPosition(int current, int count, bool backwards);

struct TColumnChoice {
  bool InUse = false;  // has a field name
  bool Hidden = false;
  bool Locked = false;
};
// No column needs a choice: column 1 is locked or unused, every later one hidden, locked or
// unused.
bool IsCompactDialog(const QList<TColumnChoice>& columns);

// The +/- buttons: the whole number of text moved by delta and kept in [1, maximum] (no upper
// bound when maximum is 0); nothing when text is not a whole number.
std::optional<int> StepCount(const QString& text, int delta, int maximum);
