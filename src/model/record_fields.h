#pragma once
// Tables of the fields of an object's record. A row names an element of the XML record, its
// type, what a bad stored value becomes, which objects' records hold it, and where else the
// record keeps it. A kind's SaveXML and LoadXML walk its table, so a field listed once is
// written and read alike. A field that does not fit a row stands in the table "apart": the
// walk hands it to the kind's own code, at the row's place, which writes and reads it.

#include "model/xml_fields.h"

#include <QStringList>
#include <climits>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

using TRecordFieldValue = std::variant<bool, int, QString>;

enum TRecordFieldType : int {
  rtBool,      // written "1"/"0"; read as a number (non-zero is true) or "True"
  rtWideBool,  // written "-1"/"0"; read as rtBool
  rtInt,       // decimal; an unreadable text reads as Unreadable
  rtEnum,      // an ordinal: an unreadable text reads as Unreadable; one outside Min..Max
               // becomes Default with a warning
  rtText,
  rtLines,  // text kept with CR LF between lines, stored with LF
};

// Where the XML record keeps a field.
enum TRecordFieldPlace : int {
  fpElement,    // its own element, written and read by the walk of the table
  fpApart,      // written and read by the kind's own code (the walk calls it at the row)
  fpPrefix,     // among the options in front of the stored text (binary records too)
  fpNotStored,  // follows from other fields, or lives only while the program runs
};

template <typename M>
struct TRecordField {
  static constexpr int AnyPart = -1;

  const char* Name = nullptr;  // the element, or the property of a row that has none
  TRecordFieldType Type = rtInt;
  TRecordFieldValue (*Get)(const M&) = nullptr;
  void (*Set)(M&, const TRecordFieldValue&) = nullptr;
  int Part = AnyPart;      // whose records hold it; what a part is, the table says
  int ReadPart = AnyPart;  // whose records it is read from (a few are read from all)
  TRecordFieldPlace Xml = fpElement;
  bool Binary = false;  // the binary record (of the 1.35 layout labels are written in) keeps it too
  int Default = 0;
  int Unreadable = 0;
  int Min = 0;
  int Max = INT_MAX;  // also the largest value a prefix or a binary field holds
  int Special = 0;    // for an apart row, which of the kind's own steps it is

  constexpr TRecordField For(int part) const {
    TRecordField row = *this;
    row.Part = row.ReadPart = part;
    return row;
  }
  constexpr TRecordField ReadFor(int part) const {
    TRecordField row = *this;
    row.ReadPart = part;
    return row;
  }
  constexpr TRecordField Placed(TRecordFieldPlace place, bool binary = false) const {
    TRecordField row = *this;
    row.Xml = place;
    row.Binary = binary;
    return row;
  }
  constexpr TRecordField InBinary() const {
    TRecordField row = *this;
    row.Binary = true;
    return row;
  }
  constexpr TRecordField Apart(int special) const {
    TRecordField row = Placed(fpApart, Binary);
    row.Special = special;
    return row;
  }
  // Sets what an unreadable text reads as too.
  constexpr TRecordField WithDefault(int value) const {
    TRecordField row = *this;
    row.Default = row.Unreadable = value;
    return row;
  }
  constexpr TRecordField UnreadableAs(int value) const {
    TRecordField row = *this;
    row.Unreadable = value;
    return row;
  }
  constexpr TRecordField Range(int min, int max) const {
    TRecordField row = *this;
    row.Min = min;
    row.Max = max;
    return row;
  }
  constexpr TRecordField UpTo(int max) const { return Range(Min, max); }
};

// "strChangedToDefaultValue" and the name.
void AddDefaultValueWarning(QStringList& log, const char* name);

template <typename M>
void WriteXmlField(pugi::xml_node node, const M& model, const TRecordField<M>& row) {
  const TRecordFieldValue value = row.Get(model);
  switch (row.Type) {
    case rtBool:
      AddXmlBool(node, row.Name, std::get<bool>(value));
      break;
    case rtWideBool:
      AddXmlText(node, row.Name, std::get<bool>(value) ? QStringLiteral("-1") : QStringLiteral("0"));
      break;
    case rtInt:
    case rtEnum:
      AddXmlInt(node, row.Name, std::get<int>(value));
      break;
    case rtText:
      AddXmlText(node, row.Name, std::get<QString>(value));
      break;
    case rtLines: {
      QString text = std::get<QString>(value);
      AddXmlText(node, row.Name, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      break;
    }
  }
}

// Reads the field when its element is there.
template <typename M>
void ReadXmlField(const TXmlFields& f, M& model, const TRecordField<M>& row, QStringList& log) {
  if (!f.Has(row.Name)) return;
  const QString text = f.Text(row.Name);
  TRecordFieldValue value;
  switch (row.Type) {
    case rtBool:
    case rtWideBool:
      value = TXmlFields::ToBool(text);
      break;
    case rtInt:
    case rtEnum: {
      int number = row.Unreadable;
      if (!TXmlFields::ToInt(text, number)) number = row.Unreadable;
      if (row.Type == rtEnum && (number < row.Min || number > row.Max)) {
        AddDefaultValueWarning(log, row.Name);
        number = row.Default;
      }
      value = number;
      break;
    }
    case rtText:
      value = text;
      break;
    case rtLines:
      value = QString(text).replace(u'\n', QStringLiteral("\r\n"));
      break;
  }
  row.Set(model, value);
}

// The walks: the element rows whose part the object holds (holds(part)), in the table's
// order; an apart row goes to apart(row) whatever its part.
template <typename M, typename Holds, typename Apart>
void WriteXmlFields(pugi::xml_node node, const M& model, std::span<const TRecordField<M>> rows, Holds holds,
                    Apart apart) {
  for (const TRecordField<M>& row : rows) {
    if (row.Xml == fpApart)
      apart(row);
    else if (row.Xml == fpElement && holds(row.Part))
      WriteXmlField(node, model, row);
  }
}

template <typename M, typename Holds, typename Apart>
void ReadXmlFields(const TXmlFields& f, M& model, std::span<const TRecordField<M>> rows, Holds holds, Apart apart,
                   QStringList& log) {
  for (const TRecordField<M>& row : rows) {
    if (row.Xml == fpApart)
      apart(row);
    else if (row.Xml == fpElement && holds(row.ReadPart))
      ReadXmlField(f, model, row, log);
  }
}

namespace record_fields_detail {
template <typename T>
TRecordFieldValue ValueOf(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
    return value;
  else
    return static_cast<int>(value);
}

template <typename T>
T ValueAs(const TRecordFieldValue& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
    return std::get<T>(value);
  else
    return static_cast<T>(std::get<int>(value));
}

// The row's type, refused at compile time when it does not fit the property's C++ type.
template <typename T>
consteval TRecordFieldType Checked(TRecordFieldType type) {
  const bool fits = std::is_same_v<T, bool>      ? type == rtBool || type == rtWideBool
                    : std::is_same_v<T, QString> ? type == rtText || type == rtLines
                    : std::is_enum_v<T>          ? type == rtEnum
                    : std::is_integral_v<T>      ? type == rtInt
                                                 : false;
  if (!fits) throw "the row's type does not fit its property";
  return type;
}

template <typename M>
constexpr TRecordField<M> Field(const char* name, TRecordFieldType type, TRecordFieldValue (*get)(const M&),
                                void (*set)(M&, const TRecordFieldValue&)) {
  TRecordField<M> row;
  row.Name = name;
  row.Type = type;
  row.Get = get;
  row.Set = set;
  return row;
}
}  // namespace record_fields_detail

// A row of the element Element for the property Name (GetName and SetName) of the model
// class M.
#define VL_RECORD_FIELD_AS(M, Element, Name, type)                                                              \
  record_fields_detail::Field<M>(                                                                               \
      Element,                                                                                                  \
      record_fields_detail::Checked<std::remove_cvref_t<decltype(std::declval<const M&>().Get##Name())>>(type), \
      [](const M& m) { return record_fields_detail::ValueOf(m.Get##Name()); },                                  \
      [](M& m, const TRecordFieldValue& v) {                                                                    \
        m.Set##Name(record_fields_detail::ValueAs<std::remove_cvref_t<decltype(m.Get##Name())>>(v));            \
      })
#define VL_RECORD_FIELD(M, Name, type) VL_RECORD_FIELD_AS(M, #Name, Name, type)
