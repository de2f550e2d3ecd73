#pragma once
// The counter: a printer-font text whose value steps from label to label. Every
// printer-font text read from a file is a counter model; IsCounter tells whether it
// really counts. Adds base-36 counting, its own record fields, the printer output with
// the value and step of each copy, and the value from a database field.

#include "model/text_model.h"

class TNumeratorModel : public TTextModel, public IObModelNumerator {
 public:
  explicit TNumeratorModel(IModelLabel* thLabel);

  // The text model's copy and Base36; a counter copied from a linked counter is also
  // listed in its source's clients (once more when the base copy listed it already).
  void Duplicate(IThObjectModel& source) override;

  bool Load(TRecordReader& reader, TLoadContext& load) override;
  bool LoadXML(pugi::xml_node node, TLoadContext& load) override;
  void Save(TRecordWriter& writer) override;
  void SaveXML(pugi::xml_node node) override;

  // The value from the current record of the label's open table. A field the table lacks
  // raises EMyException with the text of "strFieldNotFound".
  void UpdateDatabaseValue() override;

  bool GetBase36() const override { return FBase36; }
  void SetBase36(bool value) override { FBase36 = value; }
  void Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
             const QString& newValue, int newStep, int column) override;
  using TTextModel::Print;

 private:
  bool FBase36 = false;
};
