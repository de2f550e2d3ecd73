#!/usr/bin/env python3
"""Writes tests/fixtures/app/date_table.tsv: date patterns with the texts Python makes.

The table checks the date codes (app/date_codes.h) against an implementation we did not
write. Every expected text comes from Python's datetime alone:
  - "strftime" rows: the pattern is given to FormatDateWithOffset with the percent-code
    switch on; expected = datetime.strftime in the C locale. %p follows Python (noon is PM).
  - "codes" rows: our own codes and FormatDateTime codes, formatted with the switch off and
    the clock fixed at the row's moment; expected is built from strftime, isocalendar and
    isoweekday (ppp = %j, tt = ISO week, w = ISO weekday, t = week-of-month letter by the
    month that holds the week's Thursday, y = last year digit, ll = year digit and month
    letter, yyyy-mm-dd hh:nn:ss = %Y-%m-%d %H:%M:%S).

Run once after changing the dates or patterns and commit the table; CI needs no Python:
    python3 scripts/dates/make_date_table.py
"""
import datetime
import locale
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
TARGET = ROOT / "tests" / "fixtures" / "app" / "date_table.tsv"

# Year ends and starts on every weekday, leap days, ISO weeks 52/53 and week 1 in December,
# and the hours around midnight and noon.
MOMENTS = [
    "1999-12-31T23:59:59", "2000-01-01T00:00:00", "2000-02-29T12:00:00", "2004-01-04T06:07:08",
    "2015-12-31T11:59:59", "2016-01-03T12:30:00", "2017-01-01T13:00:00", "2018-01-01T00:30:00",
    "2019-12-30T09:05:01", "2020-12-31T18:45:00", "2021-01-01T01:00:00", "2021-01-03T23:00:00",
    "2022-01-01T12:59:59", "2023-01-01T07:00:00", "2024-01-01T10:10:10", "2024-02-29T21:21:21",
    "2024-03-15T12:00:00", "2024-12-30T00:00:01", "2025-06-30T15:16:17", "2026-12-31T22:22:22",
    "2027-01-01T04:44:44", "2028-02-29T12:01:00", "2032-07-04T19:00:00", "2099-12-31T23:00:00",
]

STRFTIME_PATTERNS = [
    "%Y", "%y", "%m", "%b", "%B", "%d", "%a", "%A", "%j", "%w", "%U", "%W", "%H", "%I", "%p",
    "%M", "%S", "%Y-%m-%d %H:%M:%S", "%a %d %b %Y, %I:%M %p", "week %U/%W day %w of %j",
]


def week_of_month_letter(d):
    thursday = d + datetime.timedelta(days=3 - d.weekday())
    return chr(ord("A") + (thursday.day - 1) // 7)


def code_rows(m):
    iso = m.isocalendar()
    month_letter = chr(ord("A") + m.month - 1)
    return [
        ("ppp", m.strftime("%j")),
        ("tt", "%02d" % iso[1]),
        ("w", str(m.isoweekday())),
        ("t", week_of_month_letter(m)),
        ("y", str(m.year % 10)),
        ("ll", "%d%s" % (m.year % 10, month_letter)),
        ("yyyy-mm-dd hh:nn:ss", m.strftime("%Y-%m-%d %H:%M:%S")),
        ('"Wk "tt" D"w', "Wk %02d D%d" % (iso[1], m.isoweekday())),
        ("ppp-yy", m.strftime("%j-%y")),
    ]


def main():
    locale.setlocale(locale.LC_TIME, "C")
    lines = ["# kind\tmoment\tpattern\texpected  (written by scripts/dates/make_date_table.py)"]
    for text in MOMENTS:
        m = datetime.datetime.fromisoformat(text)
        for pattern in STRFTIME_PATTERNS:
            lines.append("\t".join(("strftime", text, pattern, m.strftime(pattern))))
        for pattern, expected in code_rows(m):
            lines.append("\t".join(("codes", text, pattern, expected)))
    TARGET.parent.mkdir(parents=True, exist_ok=True)
    TARGET.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("%d rows written to %s" % (len(lines) - 1, TARGET))


if __name__ == "__main__":
    main()
