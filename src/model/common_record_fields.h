#pragma once
// The elements every object's XML record starts with, as one table that
// TThObjectModel::SaveXML and LoadXML walk. Which objects' records hold an element is the
// row's part; a few elements are read from every record although only some write them.
// The elements that need more than a row (positions, orientation, the link lists ...) are
// apart rows, handled by TThObjectModel's own code at their place in the walk.
//
// The binary record keeps its fields in another order with version gates of their own and
// stays explicit code (th_object_model_records.cpp); a row's Binary flag says whether it
// keeps the field, and a test holds that code to the flags.

#include "model/record_fields.h"

class IThObjectModel;

enum TCommonRecordPart : int {
  cpNotShape,                // all but lines and rectangles
  cpValue,                   // objects with a value: neither shapes nor pictures
  cpNotShapeNorPrinterText,  // TrueType texts, barcodes and pictures
};

// The steps of the apart rows.
enum TCommonRecordStep : int {
  csNone,
  csType,  // written from the kind and Link; read by the label to make the object
  csLeft,  // the four positions are read into the bounds, which are set at csBounds
  csTop,
  csWidth,
  csHeight,
  csObjectName,   // read as it stands, without the renaming of links a new name does
  csOrientation,  // a free angle reads as foOther; foOther and foNotUsed are written as fo0
  csBounds,       // no element: where the bounds are set, before the alignments are read
  csSources,      // the link lists
  csClients,
  csSeparators,
  csDateOffsetKind,  // one character; a missing one reads as a blank
  csLink,            // true only with a real first source
};

using TCommonRecordField = TRecordField<IThObjectModel>;

std::span<const TCommonRecordField> CommonRecordFields();
