#pragma once
// Keeps a dialog inside its screen's work area. A dialog whose content cannot shrink to the
// work area (a small screen, a window manager's title bar, a group ticked open while it is
// shown) gets its content, everything above its button row, put into a scroll area, so the
// buttons stay on the screen and the content scrolls; content that can shrink (a text box, a
// list) is laid out in the room there is. A dialog laid out by a layout is also made as wide as
// the window manager's title bar needs for its title, where the work area has the room. A
// dialog that fits is left as it is.
//
// The fit is checked whenever the dialog is shown or its layout changes; the form bases call
// this once in their constructors, so every dialog of the program is kept on the screen.

class QDialog;
class QWidget;

void KeepDialogOnScreen(QDialog* dialog);

// The width a window manager's title bar takes for the window's title: the title as the window
// system gets it (the application's display name after the window's own title, as Qt adds it),
// in the bold title font, and room for the window's icon and its three buttons.
int TitleBarWidth(const QWidget& window);
