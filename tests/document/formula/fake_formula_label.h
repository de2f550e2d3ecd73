/*
 * Answers the formula code's questions about a label from plain public members. A test fills these
 * before it evaluates a formula and can read them afterwards to see what the formula changed. An
 * object is addressed by its position in Objects, and that index is not checked, so callers must
 * stay between 0 and FormulaObjectCount() - 1.
 */
#pragma once
// A small label for the formula tests: a few named objects, print-run values, a port
// registry and an optional database connection.

#include <QHash>
#include <QMap>
#include <QStringList>
#include <vector>

#include "document/formula/formula_label.h"
#include "document/formula/formula_ports.h"

struct TFakeObject {
  QString Name;
  QString Value;
  bool Picture = false;
  bool Formula = false;
  bool AITable = false;
  QMap<QString, QString> AIValues;  // identifier -> value
  bool Ask = false;
  bool Invisible = false;
};

class TFakeFormulaLabel : public IFormulaLabel {
 public:
  std::vector<TFakeObject> Objects;
  QMap<QString, QString> ParseValues;
  int CutterActivations = 0;
  QString FileName;
  QSqlDatabase Db;
  TFormulaPorts Ports;
  bool SideEffects = true;
  // The identifiers FormulaObjectAIValue accepts; a test may replace the list.
  QStringList KnownAIs{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("17")};

  int FormulaObjectCount() const override { return int(Objects.size()); }
  QString FormulaObjectName(int i) const override { return Objects[size_t(i)].Name; }
  bool FormulaObjectIsPicture(int i) const override { return Objects[size_t(i)].Picture; }
  QString FormulaObjectValue(int i) const override { return Objects[size_t(i)].Value; }
  bool FormulaObjectHasFormula(int i) const override { return Objects[size_t(i)].Formula; }
  bool FormulaObjectUsesAITable(int i) const override { return Objects[size_t(i)].AITable; }
  // False means the identifier is unknown, and value is then left untouched. A known identifier
  // that the object lacks returns true with an empty value, so "17" with no entry in AIValues is
  // not a failure.
  bool FormulaObjectAIValue(int i, const QString& ai, QString& value) const override {
    if (!KnownAIs.contains(ai)) return false;
    value = Objects[size_t(i)].AIValues.value(ai);
    return true;
  }
  void FormulaObjectSetText(int i, const QString& text) override { Objects[size_t(i)].Value = text; }
  // Nothing is read from disk: the path lands in Value, where a test can check which picture was
  // asked for.
  void FormulaObjectLoadPicture(int i, const QString& f) override { Objects[size_t(i)].Value = f; }
  // A marker other than Ask is answered from Invisible, here and in the setter below.
  bool FormulaObjectMarker(int i, TFormulaMarker m) const override {
    return m == TFormulaMarker::Ask ? Objects[size_t(i)].Ask : Objects[size_t(i)].Invisible;
  }
  void FormulaObjectSetMarker(int i, TFormulaMarker m, bool v) override {
    (m == TFormulaMarker::Ask ? Objects[size_t(i)].Ask : Objects[size_t(i)].Invisible) = v;
  }
  QString GetParseValue(const QString& name) override { return ParseValues.value(name); }
  // Names without a leading percent sign are dropped silently, so reading them back gives an empty
  // text unless the test put them into ParseValues itself.
  void SetParseValue(const QString& name, const QString& value) override {
    if (name.startsWith(u'%')) ParseValues[name] = value;
  }
  void ParserActivateCutter() override { ++CutterActivations; }
  QString LabelFileName() const override { return FileName; }
  QSqlDatabase FormulaDatabase() const override { return Db; }
  // Returned by reference, so what a formula changes in the ports remains for the next evaluation
  // with this label.
  TFormulaPorts& FormulaPorts() override { return Ports; }
  bool FormulaSideEffectsAllowed() const override { return SideEffects; }
};
