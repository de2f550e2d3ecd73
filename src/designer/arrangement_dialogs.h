#pragma once
// Registers the align, move-all and rotate dialogs with the designer's dialogs; each runs
// modally over the active label window and carries out its answer there.

class TDesignerDialogs;

void RegisterArrangementDialogs(TDesignerDialogs& dialogs);
