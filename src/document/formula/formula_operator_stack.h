#pragma once
// The compiler's operator stack: operators wait here until an operand of looser binding
// (or the end of their bracket) sends them to the program. A call waits as three entries:
// argument count, table index, call marker (on top).

#include <QString>
#include <vector>

#include "document/formula/formula_runtime.h"

class TFormulaStack {
 public:
  int Num() const { return int(data.size()); }
  void Push(quint16 v) { data.push_back(v); }
  quint16 Top() const { return data.empty() ? 0 : data.back(); }
  quint16 Pop() {
    if (data.empty()) return 0;
    const quint16 v = data.back();
    data.pop_back();
    return v;
  }
  // One operator as program units; a call marker comes with its index and count.
  QString PopEx() {
    const quint16 top = Pop();
    if (top != FormulaCode::kCall && top != FormulaCode::kUserCall) return QString(QChar(top));
    const quint16 index = Pop();
    const quint16 count = Pop();
    QString s;
    s += QChar(top);
    s += QChar(index);
    s += QChar(count);
    return s;
  }
  void Clear() { data.clear(); }

 private:
  std::vector<quint16> data;
};
