#!/usr/bin/python3
"""Writes dBase and FoxPro tables with python3-dbf into the folder given as the first argument,
and prints as JSON the rows python3-dbf reads back from them (deleted records left out), in
the text form the program's reader promises: numbers with the field's decimals, dates
yyyy-MM-dd, logicals 1/0, blanks empty. Exit code 3 when python3-dbf is missing."""
import json
import os
import sys

try:
    import dbf
except ImportError:
    sys.exit(3)

folder = sys.argv[1]


def text_of(value, field_info):
    if value is None:
        return ""
    kind = chr(field_info[0])
    if kind == "L" or isinstance(value, bool):
        return "1" if value else "0"
    if kind in ("N", "F"):
        return "%.*f" % (field_info[2], value)
    if kind == "D":
        return value.strftime("%Y-%m-%d") if value else ""
    return str(value).rstrip()


def rows_of(path):
    table = dbf.Table(path)
    table.open()
    names = list(table.field_names)
    rows = [[n.upper() for n in names]]
    for record in table:
        if dbf.is_deleted(record):
            continue
        rows.append([text_of(record[n], table.field_info(n)) for n in names])
    table.close()
    return rows


polish = dbf.Table(os.path.join(folder, "polish.dbf"), "name C(30); qty N(8,2); born D; ok L",
                   dbf_type="db3", codepage="cp1250")
polish.open(dbf.READ_WRITE)
polish.append(("Zażółć gęślą jaźń", 1.5, dbf.Date(2020, 1, 2), True))
polish.append(("O'Brien \"Ltd\"; Kraków", -12, None, False))
polish.append(("usunięty", 3, None, None))
polish.append(("Ostatni", 0.25, dbf.Date(1999, 12, 31), None))
dbf.delete(polish[2])
polish.close()

fox = dbf.Table(os.path.join(folder, "fox.dbf"), "name C(20); note M; qty N(5,0)", dbf_type="fp", codepage="cp852")
fox.open(dbf.READ_WRITE)
fox.append(("Łódź", "Długa notatka\nw dwóch liniach - ąę", 7))
fox.append(("pusty", "", 0))
fox.append(("skasowany", "nie widać", 1))
dbf.delete(fox[2])
fox.close()

print(json.dumps({"polish.dbf": rows_of(os.path.join(folder, "polish.dbf")),
                  "fox.dbf": rows_of(os.path.join(folder, "fox.dbf"))}, ensure_ascii=False))
