#pragma once
// Texts of the user's language joined into one line as clauses of one sentence, "reason; what
// followed" (a failure's reason and the labels printed before it, the failures of several
// objects). A text that ends a sentence of its own gives up its full stop or exclamation mark
// to the join, so no ".;" is shown; one that ends with a question mark (a question quoted in a
// reason) keeps it, and the next text starts a sentence of its own. The same rule holds for
// every language: each one's texts end their sentences with these marks.

#include <QString>
#include <QStringList>

QString JoinedClauses(const QString& first, const QString& second);
QString JoinedClauses(const QStringList& clauses);

// A clause of the kind above shown as a sentence of its own (a message box's text): its first
// letter a capital, and a full stop at its end unless it ends a sentence already.
QString AsSentence(const QString& clause);
