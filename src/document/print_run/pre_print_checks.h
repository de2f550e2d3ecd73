#pragma once
// The checks before and during a print run: what the label needs from the run (one label
// at a time, graphics with every job, a running SSCC) and the per-label checks of lengths,
// required values and unique values, which name the first object that fails.

#include <QString>
#include <vector>

class IThObjectModel;
class TBarcodeModel;
class TThermalLabel;
class TThObjectModel;

// What CheckSomeThings decides beside the label's own fields (FSendSingle, FIncrementSSCC,
// FShouldSendCitizenCodePage).
struct TPrePrintDecision {
  bool SendGraphicsPerLabel = false;  // objects that go as graphics are uploaded with every job
};

// Sets the program INI's global variable ([ZmienneGlobalne] Nazwa, Wartosc) into its object
// and decides how the label must be sent.
TPrePrintDecision CheckSomeThings(TThermalLabel& label);
bool ShouldCheckLastValues(const TThermalLabel& label);
bool HasToCheckUniqueValuesInDatabase(const TThermalLabel& label);

// The objects each per-label check looks at, in label order. Which objects take a check (their
// group and their flags) cannot change between records, so a run picks them once per job and
// only their values are checked per label.
// graphicObjects: only TrueType texts (checked while their graphics are made), else every
// other object.
struct TCheckedObjects {
  std::vector<IThObjectModel*> Length;  // length control on
  std::vector<IThObjectModel*> Filled;  // may not be empty
  std::vector<TThObjectModel*> Unique;  // must have a unique value
  std::vector<TBarcodeModel*> Encoded;  // barcodes, whose value their symbology must take
};
TCheckedObjects CheckedObjects(const TThermalLabel& label, bool graphicObjects);

// result 0 when every length is within its limits, 1 above a maximum, -1 below a minimum.
void CheckValuesLength(const TCheckedObjects& objects, int& result, QString& objName);
void CheckValuesLength(TThermalLabel& label, int& result, QString& objName, bool graphicObjects);
// result false when an object that may not be empty is empty (or a single blank).
void CheckFilledValues(const TCheckedObjects& objects, bool& result, QString& objName);
void CheckFilledValues(TThermalLabel& label, bool& result, QString& objName, bool graphicObjects);

// Throws, naming the object, when a barcode's value cannot be encoded by its symbology: the
// label shows "Incorrect value" there, and a printer would print something else or nothing.
void CheckEncodedValues(const TCheckedObjects& objects);

// Values recorded as printed by the unique check. A value is recorded when it is checked,
// so that no other label or workstation can take it meanwhile; it stays recorded only once
// its label's job went to the printer. A label that is skipped, aborted or fails gives its
// values back.
class TUniqueValueReservations {
 public:
  ~TUniqueValueReservations();  // gives back whatever was not kept
  // The values of the label being checked become part of the job once it was sent.
  void LabelSent();
  // The job went to the printer: its values stay recorded.
  void JobSent();
  // The label (or the whole job) is not printed: its values are taken out again.
  void GiveBackLabel();
  void GiveBackAll();

 private:
  friend void CheckUniqueValues(TThermalLabel&, const TCheckedObjects&, TUniqueValueReservations&, bool&, QString&,
                                QString&);
  struct TReserved {
    TThObjectModel* Model;
    QString Value;
    bool InDatabase;
    QString Connection, Table, FileName;
  };
  void GiveBack(std::vector<TReserved>& list);
  std::vector<TReserved> FLabel;
  std::vector<TReserved> FJob;
};

// result false with the object's name and value when a value that must be unique was
// printed before. Every value found new is recorded in reservations.
void CheckUniqueValues(TThermalLabel& label, const TCheckedObjects& objects, TUniqueValueReservations& reservations,
                       bool& result, QString& objName, QString& objValue);
