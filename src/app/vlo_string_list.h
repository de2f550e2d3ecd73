#pragma once
// The string list of the printer-model catalogue: a bad index reads the first line, and
// IndexOf answers 0 for a missing text, so a stale model number never fails a lookup.

#include "app/string_list.h"

class TVloStringList : public TStringList {
 public:
  // An index outside 0..Count-1 reads index 0; an empty list throws EMyException.
  QString Get(int index) const override;
  TObjectRef GetObject(int index) const override;
  // The line's position, or 0 when the text is not in the list (never -1).
  int IndexOf(const QString& s) const override;

 private:
  int Clamp(int index) const;
};
