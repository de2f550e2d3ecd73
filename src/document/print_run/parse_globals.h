#pragma once
// The print-run values formulas see (quantity, copies, label and copy number, speed, heat,
// the operator, the scale's reading), the recomputation of formula objects during a run, the
// label-level formula, and the cutter control of formula runs (CUTLABEL).

#include <QString>

class TThermalLabel;

// Clears the list and writes every entry of a run of quantity labels and copies copies.
void SetGlobalParseValue(TThermalLabel& label, int quantity, int copies);
// Sets "%LABELNUMBER" and "%COPYNUMBER"; a negative argument leaves its entry as it is.
void UpdateGlobalParseValue(TThermalLabel& label, int labelNumber, int copyNumber);
// GETLABVAL: the file name and times of the label, or an entry (empty when none).
QString ReadParseValue(TThermalLabel& label, const QString& variableName);
// SETLABVAL: names without a leading "%" are ignored; heat and speed are kept inside what the
// printer model offers.
void WriteParseValue(TThermalLabel& label, const QString& variableName, const QString& value);
// Takes changed entries back after a label: quantity (modQuantity receives the change), the
// per-label question, the printer-memory name, speed and heat.
void UpdateGlobalFromParseValue(TThermalLabel& label, int& quantity, int& modQuantity);
void StoreParserGlobalValues(TThermalLabel& label);
void RestoreParserGlobalValues(TThermalLabel& label);

// Formula objects recompute their values, then the objects joined from other objects follow.
void ParseComponents(TThermalLabel& label);
// The label formula runs (for its effects) and every value is brought up to date; failures
// are swallowed, as a formula never stops printing.
void ComputeLabelFormula(TThermalLabel& label);
// The label's evaluator computes text; empty on any failure.
QString ComputeFormulaText(TThermalLabel& label, const QString& text);

void ParserStoreCutterSettings(TThermalLabel& label);
void ParserActivateCutter(TThermalLabel& label);
void ParserSetOriginalCutterSettings(TThermalLabel& label);
void ParserRestoreCutterSettings(TThermalLabel& label);
