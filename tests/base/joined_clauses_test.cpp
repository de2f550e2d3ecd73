// Clauses joined into one line: no sentence mark of the first is left in front of the ";",
// but a question keeps its mark and the next clause starts a sentence.
#include "base/joined_clauses.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinedClauses, ASentenceEndGivesWayToTheJoinButAQuestionKeepsItsMark) {
  struct {
    QString First, Second, Joined;
  } const cases[] = {
      {"Cannot open port: /tmp/x!", "nothing was printed", "Cannot open port: /tmp/x; nothing was printed"},
      {"No space left on device. ", "labels printed before the failure: 4",
       "No space left on device; labels printed before the failure: 4"},
      {"Datei nicht gefunden...", "nichts wurde gedruckt", "Datei nicht gefunden; nichts wurde gedruckt"},
      {"the print stopped at a question: Print again?", "nothing was printed",
       "the print stopped at a question: Print again? Nothing was printed"},
      {"without a mark", "nichts wurde gedruckt", "without a mark; nichts wurde gedruckt"},
      {"", "nothing was printed", "nothing was printed"},
      {"only a reason.", "", "only a reason."},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinedClauses(c.First, c.Second), c.Joined) << c.First.toStdString();
  EXPECT_EQ(JoinedClauses(QStringList{"A failed.", "B failed!", "C failed."}), "A failed; B failed; C failed.");
}

}  // namespace
