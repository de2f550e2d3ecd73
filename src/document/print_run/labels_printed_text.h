#pragma once
// What a print that failed or was stopped says of the labels before it, after its reason: how
// many labels the printer took, the count the counters stand after ("labels printed before the
// failure: 12", "... before the stop: 12"), or "nothing was printed". The command line writes it
// on its error line; the designer and operator mode show it in their message, so a user learns
// the same number whichever way the print went.

#include <QString>

QString WithLabelsPrinted(const QString& reason, qint64 printed, bool stopped);
