#pragma once
// The object tools of the main window: the model a tool makes, placed over the rectangle
// drawn on the surface. The label window adds the new object (object_tools.cpp) after the
// kind's property dialog, when one is registered, has accepted it.

#include <QRect>
#include <QString>
#include <memory>

#include "designer/main_form.h"

class IModelLabel;
class IThObjectModel;

// The model a tool makes: a printer-font text, a counter (a text that counts), a TrueType
// text, a date, a barcode, a rectangle, a line, or a picture of the given file. Null for
// the arrow and the blocked tool.
std::unique_ptr<IThObjectModel> NewToolModel(TDrawingTool tool, IModelLabel* label, const QString& fileName = {});

// The model's bounds from a rectangle of surface pixels at pixelsPerMM: tenths of a
// millimetre rounded (halves to even); a side of no length keeps the model's own default.
void PlaceNewModel(IThObjectModel& model, const QRect& pixels, double pixelsPerMM);

// True for the tools whose object is accepted without the property dialog.
inline bool ToolNeedsNoSetup(TDrawingTool tool) { return tool == dtRect || tool == dtLine || tool == dtBitmap; }
