#pragma once
// Constant tables of the GS1 DataBar symbology.

// One character group: values from Base on; T splits a value into its odd and even parts.
struct TDataBarGroup {
  int Base;
  int T;
  int OddModules, EvenModules;
  int OddWidest, EvenWidest;
};

extern const TDataBarGroup DataBar14Groups[9];
extern const int DataBar14Finders[9][5];
extern const int DataBar14Weights[32];

extern const TDataBarGroup DataBarLimitedGroups[7];
extern const int DataBarLimitedWeights[28];
extern const int DataBarLimitedChecks[89][14];

extern const TDataBarGroup DataBarExpandedGroups[5];
extern const int DataBarExpandedFinders[12][5];
extern const int DataBarExpandedSequences[10][11];
