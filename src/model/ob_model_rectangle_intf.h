#pragma once
// Interfaces of the rectangle and the line. A line answers both: test for it first.

#include "model/th_object_model_intf.h"

class IObModelRectangle : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{34D5B049-D937-41C6-85AF-7DEC1D6AC080}";
  IObModelRectangle() { FKinds.Rectangle = this; }
  IObModelRectangle(const IObModelRectangle&) { FKinds.Rectangle = this; }
  IObModelRectangle& operator=(const IObModelRectangle&) { return *this; }

  // The frame's stroke in tenths of a millimetre (stored, not drawn, by a line).
  virtual int GetLineSizeMM() const = 0;
  virtual void SetLineSizeMM(int value) = 0;
};

class IObModelLine : public virtual IThObjectModel {
 public:
  static constexpr const char* IID = "{E91552FE-F35B-4544-AB6F-8ACE77E3B561}";
  IObModelLine() { FKinds.Line = this; }
  IObModelLine(const IObModelLine&) { FKinds.Line = this; }
  IObModelLine& operator=(const IObModelLine&) { return *this; }
};
