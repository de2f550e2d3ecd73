#pragma once
// The commands a label window carries out on its design objects beyond selecting and
// dragging them: the clipboard (copy, cut, paste), duplicate and clone, alignment and equal
// spacing, moving every object and turning the whole label. Each works on the window
// through its public interface, records its undo step and marks the label modified.
//
// A pictogram's parts are never selected on their own: the commands take them along with
// their pictogram (WithPictogramParts), and a duplicated or pasted pictogram gets its part
// made anew.

#include <QList>
#include <functional>

#include "document/label_clipboard.h"

class IObModelBitmapPicture;
class TMainForm;
class TMDIChild;
class TThermalObject;

// The objects and, for each pictogram among them, its parts, and for each part its
// pictogram; each object once, the given ones first in their order.
QList<TThermalObject*> WithPictogramParts(const TMDIChild& window, const QList<TThermalObject*>& objects);

// Duplicate, clone, copy or cut of the selection. Duplicate and clone put the copies 0.5 mm
// right and down with new names and select them in place of the originals; copy puts the
// selection's models on the clipboard (as exchange text, with the last copied picture's
// image); cut copies and then deletes the selection (undo brings it back).
void CopyComponents(TMDIChild& window, TCopyAction action);
// Pastes the clipboard: the exchange text of objects (0.5 mm right and down while their
// names are on the label; clashing names made new, links among them following), else an
// image as a new picture. The pasted objects end up selected; one undo step takes them back.
void PasteFromClipboard(TMDIChild& window);
// True when the clipboard holds something a paste takes (text or an image).
bool ClipboardHasPasteableData();

// Aligns the selection by the indices of the align dialog (0 no change, 1 left/top sides,
// 2 centres of the widest/tallest, 3 right/bottom sides, 4 centred in the label as a block,
// 5 equal spacing). Nothing when the selection is empty, or holds one object and neither
// index centres it in the label. Undo puts every object back.
void AlignSelected(TMDIChild& window, int horizontal, int vertical);
// Moves every object by an offset in tenths of a millimetre, corrected first so that no
// object passes an edge of the label; nothing when both offsets are 0.
void MoveAllObjects(TMDIChild& window, int dx, int dy);
// Turns the label by 90, 180 or 270 degrees clockwise: size, objects and print direction.
void RotateLabel(TMDIChild& window, int angle);

// A new pictogram in the top left corner, a square of 37.5 % of the label's shorter side,
// with its frame part: edit chooses the symbol and places it (false cancels, and nothing is
// added). The pictogram ends up selected; one undo step takes it and its part back.
bool CreatePictogramBitmapPicture(TMDIChild& window, const std::function<bool(IObModelBitmapPicture&)>& edit);

// Connects the main window's commands of these operations (by their names), adds the tool
// bar of align buttons, and keeps them enabled by the active window's selection and the
// clipboard.
void ConnectObjectCommands(TMainForm& main);
void UpdateObjectCommands(TMainForm& main);
// The align buttons: lining up needs two selected objects, equal spacing three.
void UpdateAlignCommands(TMainForm& main);
