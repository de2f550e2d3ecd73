#pragma once
// What the panel designer shows and does to a panel file, apart from its widgets: where each
// button of the grid stands, the caption it shows, the exchange of two buttons' sections and the
// program a pasted button would bring with it.

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class TMyIniFile;

// The place of the button of column c and line l (both from 1) in a grid area of the given
// size: every button (W - 4C - 16) / C wide and (H - 4L - 11) / L high, at left (c - 1)w + 4c + 6
// and top (l - 1)h + 4l + 6. A size that would be negative is 0.
QRect DesignerButtonRect(int column, int line, int columns, int lines, QSize area);

// The grid button's object name, "btn" + c + "_" + l, and the column and line read back from it;
// false for a name of another form.
QString DesignerButtonName(int column, int line);
bool ParseDesignerButtonName(const QString& name, int& column, int& line);

// The caption a grid button shows for a section: Caption (the section's name when absent),
// trimmed, its key references expanded and "#13" turned into a line break. An empty caption
// shows the picture's file name when the picture is on, else emptyText. With firstLineOnly a
// caption of several lines keeps its first line followed by " ...".
QString DesignerButtonCaption(const TMyIniFile& ini, const QString& section, const QString& emptyText,
                              bool firstLineOnly);

// A caption wider than the button less 5 pixels is cut: the shortest beginning whose width
// reaches the button's width (or the whole caption when none does) loses its last three
// characters and gets " ..." appended. width measures a text in the button's font.
QString ShortenCaption(const QString& caption, int buttonWidth, const std::function<int(const QString&)>& width);

// Exchanges the entries of two button sections (a missing section leaves the other cell
// without one). An entry the file could not give back (IsStorableIniEntry) raises EMyException
// before anything changes. The caller saves the file.
void SwapButtonSections(TMyIniFile& ini, const QString& first, const QString& second);

// The program (ExecuteFile) that a button clipboard text would store, trimmed; empty when the
// text is no button or names none.
QString ClipboardButtonProgram(const QString& text);
