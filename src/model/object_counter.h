#pragma once
// The time rule of counter resets.
//
// Moments are texts of the fixed form "yyyy-MM-dd hh:mm:ss" (optionally ".zzz"), whatever
// the machine's locale. A condition value is the trailing part of such a moment:
// "12:00:00" every day at noon, "01 00:00:00" on the first of every month, "12-31 23:59:59"
// once a year. A day past the end of a month ("31" in April) means the month's last day.

#include "model/model_types.h"

#include <QDateTime>
#include <QString>

// Reads a moment of the fixed form. A day past the month's end (up to 31) is taken as the
// month's last day. Throws EMyException for anything else. The result is a UTC wall clock.
QDateTime ReadResetMoment(const QString& text);
// "yyyy-MM-dd hh:mm:ss.zzz".
QString WriteResetMoment(const QDateTime& moment);

// Decides whether the counter resets now. The condition value C opens a period: the
// scheduled moment of the current period is the current moment's text with its last
// characters replaced by C. After a user edit (flag rfAfterUserEdit) the first reset comes at
// the first scheduled moment that was still ahead when the rule was checked; afterwards at
// the first check more than one period after the last scheduled reset. lastResetMoment and
// flag are updated; saveLabel is set when they changed in a way the label must keep. Throws
// EMyException when C or lastResetMoment is not of the moment form.
bool CheckTimeReset(const QString& conditionValue, QString& lastResetMoment, TCounterResetFlag& flag, bool& saveLabel,
                    const QDateTime& now);
