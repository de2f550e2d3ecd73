#pragma once
// The immediate printer commands: reset, pause, feed, stop, self test, cut and the double-heat
// switch. The main window's printer buttons and the tools of the defined-printers window both
// take their bytes from here, so one printer gets the same bytes from either place.
//
// The bytes depend on the family of the printer's model. The DPL family's commands are entries
// of the driver's own DPL table, framed by the driver's control characters: a printer set up
// for AS400 hosts gets "^" and "~" where others get the bytes 1 and 2. A family without a
// command gets no bytes at all, and then nothing is opened: opening a file port empties the
// file and opening a spooler queue makes an empty job.

#include "base/shared_types.h"
#include "printers/printer_models.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>

class TDPLCommandTable;
class TThermalPrinter;

enum class TPrinterControl { Reset, Pause, Feed, Stop, Test, Cut, DoubleHeatOn, DoubleHeatOff };

// The label whose media a DPL self test prints on. Sizes in tenths of a millimetre; the
// paper kind as the label stores it (0 gaps, 1 continuous, 2 black mark, other values holes).
struct TTestMedia {
  int PaperKind = 0;
  TPrintDirection Direction = pdTopDown;
  int WidthMM = 0;
  int HeightMM = 0;
};

// The control characters the commands are framed with: a driver's SOH, STX and DPL table.
struct TControlFrame {
  char SOH = 1;
  char STX = 2;
  const TDPLCommandTable* DPL = nullptr;  // null: a table as a fresh driver holds it
};

// The commands to send, each one write, in order; empty when the model's family has none. The
// DPL self test needs the label's media and gives nothing without it.
QList<QByteArray> PrinterControlCommands(TPrinters model, TPrinterControl control, const TControlFrame& frame,
                                         const std::optional<TTestMedia>& media = std::nullopt);
// The same with the driver's model, control characters and DPL table.
QList<QByteArray> PrinterControlCommands(const TThermalPrinter& printer, TPrinterControl control,
                                         const std::optional<TTestMedia>& media = std::nullopt);

// Whether the model's family has the command (a self test of the DPL family also needs a
// label). A button of the command is enabled exactly then.
bool HasPrinterControl(TPrinters model, TPrinterControl control);

// The models whose double-heat mode can be switched and whose media sensor can be calibrated
// from the tools (with the Astro-Med models for the calibration).
inline constexpr TPrinterSet DoubleHeatModels{
    pmCLE300,  pmCLE300Z,  pmCLE303,  pmCLE303Z, pmCLE720,  pmCLE720Z,  pmCLE730,    pmCLE730Z,  pmCLP521,
    pmCLP521Z, pmCLP621,   pmCLP621Z, pmCLP631,  pmCLP631Z, pmCLS400DT, pmCLS400DTZ, pmCLS521,   pmCLS521Z,
    pmCLS621,  pmCLS621Z,  pmCLS631,  pmCLS631Z, pmCLS6621, pmCLS6621Z, pmCLS700,    pmCLS700DT, pmCLS700DTZ,
    pmCLS700R, pmCLS700RZ, pmCLS700Z, pmCLS703,  pmCLS703R, pmCLS703RZ, pmCLS703Z};
bool CanCalibrateSensor(TPrinters model);

// Sends the commands through the printer's port under a printer session (the serial device is
// held and its status monitor paused until the end, on every path). Nothing is opened when
// there is nothing to send; false then. A port that cannot be opened raises EMyException
// ("strCannotOpenPort") and sends nothing.
bool SendPrinterControl(TThermalPrinter& printer, const QList<QByteArray>& commands);

class TPrinterInfo;

// A driver for the printer tools: the defined printer's model, port, serial settings and
// command set, without a label. Raises EMyException for a model without a driver.
std::unique_ptr<TThermalPrinter> MakeControlDriver(const TPrinterInfo& printer);
