#include "app/vlo_string_list.h"

#include "base/my_exception.h"

int TVloStringList::Clamp(int index) const {
  if (Count() == 0) throw EMyException(QStringLiteral("List index out of bounds (%1): the list is empty").arg(index));
  return index < 0 || index >= Count() ? 0 : index;
}

QString TVloStringList::Get(int index) const { return TStringList::Get(Clamp(index)); }

TStringList::TObjectRef TVloStringList::GetObject(int index) const { return TStringList::GetObject(Clamp(index)); }

int TVloStringList::IndexOf(const QString& s) const {
  const int index = TStringList::IndexOf(s);
  return index < 0 ? 0 : index;
}
