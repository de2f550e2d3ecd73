#pragma once
// Where the barcode's record keeps each of its properties: one row per property of
// VL_BARCODE_PROPERTIES, with the kind whose record holds it, its place in label XML and
// whether the binary record keeps it. The rows with an element of their own that is read and
// written as it stands (the RFID settings) are written and read by walking this table; the
// others are handled by explicit code in barcode_model_records.cpp, and their rows say where,
// so a test can set every property and learn that each record keeps it.

#include <QString>
#include <climits>
#include <span>
#include <variant>

class IObModelBarCode;

using TRecordFieldValue = std::variant<bool, int, QString>;

enum TRecordFieldType : int {
  rtBool,  // written "1"/"0"; read as a number (non-zero is true) or "True"
  rtInt,   // decimal; an unreadable text gives Default
  rtEnum,  // an ordinal in 0..Max; an unreadable text gives Default, one outside Default with a warning
  rtText,
};

// Where the XML record keeps a property.
enum TBarcodeFieldPlace : int {
  bpElement,    // its own element, written and read by the walk of the table
  bpApart,      // its own element (or a part of one), written and read by explicit code
  bpPrefix,     // among the kind's options in front of the stored text (binary records too)
  bpNotStored,  // follows from other fields, or lives only while the program runs
};

struct TBarcodeRecordField {
  const char* Name = nullptr;  // the property, and the element of a bpElement row
  TRecordFieldType Type = rtInt;
  TRecordFieldValue (*Get)(const IObModelBarCode&) = nullptr;
  void (*Set)(IObModelBarCode&, const TRecordFieldValue&) = nullptr;
  int Kind = AnyKind;  // a kind whose record keeps the property (AnyKind: every kind's)
  TBarcodeFieldPlace Xml = bpElement;
  bool Binary = false;  // the binary record keeps it too
  int Default = 0;
  int Max = INT_MAX;  // the largest value the record holds (rtInt, rtEnum)

  static constexpr int AnyKind = -1;

  constexpr TBarcodeRecordField ForKind(int kind) const {
    TBarcodeRecordField row = *this;
    row.Kind = kind;
    return row;
  }
  constexpr TBarcodeRecordField Placed(TBarcodeFieldPlace place, bool binary = false) const {
    TBarcodeRecordField row = *this;
    row.Xml = place;
    row.Binary = binary;
    return row;
  }
  constexpr TBarcodeRecordField WithDefault(int value) const {
    TBarcodeRecordField row = *this;
    row.Default = value;
    return row;
  }
  constexpr TBarcodeRecordField UpTo(int max) const {
    TBarcodeRecordField row = *this;
    row.Max = max;
    return row;
  }
};

std::span<const TBarcodeRecordField> BarcodeRecordFields();
