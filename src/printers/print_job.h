#pragma once
// What one print job counts and remembers while it runs. The driver owns one (TThermalPrinter::Job());
// the print run starts it afresh for each job. Kept apart from every other driver and label, so two
// jobs in one process never see each other's numbers.

#include "base/ansi_codec.h"

struct TPrintJob {
  // The label the peel-off wait waits for: 1 at the start of a job, advanced by the columns of
  // each label the user has taken.
  int PeelOffLabelNumber = 1;
  // The label reads a workbook, and the row being printed (the data-source windows set them).
  bool SpreadsheetSource = false;
  int SpreadsheetRow = 0;
  // Graphics uploaded to the printer so far during a database run.
  int SentGraphicsCount = 0;
  // The graphics every label of the run shares went to the printer ahead of the first label
  // (SendAllBitmaps of a printer that keeps them between jobs): the labels do not send them
  // again, nor clear the printer's memory of them.
  bool SharedGraphicsSent = false;
  // Object records sent for the label being formed. The end of a label logs it as printed
  // only when it carried at least one; the end of every label starts the count afresh.
  int LabelRecords = 0;
  // The ANSI code page the job's commands are written in, looked up once as the job starts:
  // looking it up reads the environment, and every command of every label would ask again.
  int CodePage = AnsiCodePage();
};
