/*
 * Joins texts pairwise, letting the end of the first choose the separator: "Failed." and "none
 * sent" give "Failed; none sent", but "Sure?" and "none sent" give "Sure? None sent".
 */
#include "base/joined_clauses.h"

QString JoinedClauses(const QString& first, const QString& second) {
  QString head = first;
  while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
  if (head.isEmpty()) return second;
  if (second.isEmpty()) return head;
  if (head.endsWith(u'?')) {
    QString sentence = second;
    sentence[0] = sentence[0].toUpper();
    return head + u' ' + sentence;
  }
  while (head.endsWith(u'.') || head.endsWith(u'!')) head.chop(1);
  return head + QStringLiteral("; ") + second;
}

QString JoinedClauses(const QStringList& clauses) {
  QString joined;
  // A left fold from an empty string, so empty clauses drop out without leaving a stray "; ".
  for (const QString& clause : clauses) joined = JoinedClauses(joined, clause);
  return joined;
}

QString AsSentence(const QString& clause) {
  QString sentence = clause.trimmed();
  if (sentence.isEmpty()) return sentence;
  sentence[0] = sentence[0].toUpper();
  if (!sentence.endsWith(u'.') && !sentence.endsWith(u'!') && !sentence.endsWith(u'?')) sentence += u'.';
  return sentence;
}
