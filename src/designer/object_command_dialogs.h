#pragma once
// Registers the dialogs of the object commands with the designer's dialogs: align, move
// all, rotate the label and the new pictogram. Each runs modally over the active label
// window and carries out its answer there.

class TDesignerDialogs;

void RegisterObjectCommandDialogs(TDesignerDialogs& dialogs);
