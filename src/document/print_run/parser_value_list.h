#pragma once
// The print-run values that formulas read and write (GETLABVAL, SETLABVAL): entries named
// "%NAME" in upper case, in the order they were first set.

#include "base/shared_types.h"

#include <QList>
#include <QPair>
#include <QString>

class TParserValueList {
 public:
  void Clear() { FEntries.clear(); }
  bool Contains(const QString& name) const { return IndexOf(name) >= 0; }
  // The value of the first entry with that name; empty when there is none.
  QString Value(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? QString() : FEntries[i].second;
  }
  // Changes the first entry with that name, or appends one.
  void Set(const QString& name, const QString& value) {
    const int i = IndexOf(name);
    if (i < 0)
      FEntries.append({name, value});
    else
      FEntries[i].second = value;
  }
  // Appends an entry whose name the list does not hold yet (a list being filled afresh).
  void Append(const QString& name, const QString& value) { FEntries.append({name, value}); }
  const QList<QPair<QString, QString>>& Entries() const { return FEntries; }

 private:
  int IndexOf(const QString& name) const {
    for (int i = 0; i < FEntries.size(); ++i)
      if (FEntries[i].first == name) return i;
    return -1;
  }
  QList<QPair<QString, QString>> FEntries;
};

// The cutter settings a formula run keeps while CUTLABEL may switch the cutter on.
struct TParserCutterStore {
  TCutting WhenToCut = cutOff;
  int CutNumber = 0;
  TAddOns ActiveAddOn = addNone;
  bool DontSendAfterPrintSettings = false;
};
