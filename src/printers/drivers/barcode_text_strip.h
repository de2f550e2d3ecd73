#pragma once
// The strip a barcode keeps free for its human-readable line when the printer draws the bars
// (EPL2, Easy Plug): how tall the strip is for each kind, the same number in each language's
// unit (dots for EPL2, tenths of a millimetre for Easy Plug), and the frame both read from a
// barcode before their own command.

#include "barcodes/linear/barcode_kinds.h"
#include "base/shared_types.h"
#include "printers/drivers/field_placement.h"

class IObModelBarCode;
class IThObjectModel;

// What the EPL2 and Easy Plug barcode commands take from a barcode object; they differ only
// in the unit of the box and in how they write the command.
struct TBarcodeFieldFrame {
  TBarcodes Kind = bc3of9;
  TFontOrientation Orientation = fo0;
  int ThinBar = 0;
  int WideBar = 0;  // capped at 24, the widest both languages take
  bool HumanReadable = false;
  int Allowance = 0;    // the strip kept for the human-readable line; 0 without the line
  TFieldBox Box;        // the object's box in the driver's unit
  bool Across = false;  // turned a quarter (fo90, fo270): the bars stand along the box's width
  // The box's extent across the bars less the allowance: the height left for the bars.
  int BarExtent() const { return (Across ? Box.Width : Box.Height) - Allowance; }
};

// The frame of a barcode whose box in the driver's unit is box. The barcode first fixes its
// bar widths for the printer (OverrideBarWidth), so the widths read are those it prints.
TBarcodeFieldFrame ReadBarcodeFieldFrame(IObModelBarCode& barcode, const IThObjectModel& model, const TFieldBox& box);

// The height taken off the bars for the human-readable line of a kind and narrow module
// width; 0 for the kinds whose line the printer does not draw under the bars.
int HumanReadableAllowance(TBarcodes kind, int thinBar);
