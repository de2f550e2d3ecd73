#pragma once
// The program's icon (resources/icons/program.png, drawn by scripts/make_program_icon.py): the
// windows' title bars and window menus show it. Without an application icon every label
// window showed Qt's logo, and reading that logo loaded every image-format plug-in installed
// as the first label window opened.

#include <QIcon>

// The icon, read by the built-in PNG reader alone (a format left to be detected loads every
// image-format plug-in first). Null when the resource cannot be read.
QIcon ProgramIcon();
