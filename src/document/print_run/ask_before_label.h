#pragma once
// Which labels of a run the operator is asked about when the label asks before each label:
// every label, but a label printed in copies only before its first copy. The label window
// asks then, and the print run sends that label as a job of its own: a cut-after-job or
// tear-off is not held back for the end of the run but acts on it, since the operator takes
// each label away before answering for the next.

inline bool AsksBeforeLabel(bool askBeforeEachLabel, int copiesCounter, int recordCopies) {
  return askBeforeEachLabel && (copiesCounter == recordCopies || recordCopies < 2);
}
