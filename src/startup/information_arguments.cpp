#include "startup/information_arguments.h"

#include <cstring>

#include "app/file_routines.h"

namespace {

// The argument forms the README describes. English only: the language is a setting, and
// reading the settings is what these arguments must not do.
constexpr const char* UsageText =
    "Usage: verolant [LABEL | RECORD | OPERATOR-PANEL | --help | --version]\n"
    "\n"
    "  verolant                          opens the designer (needs a display)\n"
    "  verolant LABEL.vlx                opens the label; when LABEL.par lies beside its name,\n"
    "                                    prints each of its lines without a window instead\n"
    "                                    (a label file away a moment is waited for 5 s)\n"
    "  verolant \"LABEL.vlx;D;N;v1;v2\"    prints the label N times, its parameters 1 and 2\n"
    "                                    filled with v1 and v2, and ends without a window\n"
    "  verolant \"LABEL.vlx;;;v1;v2\"      opens the label with the values filled in\n"
    "  verolant operatorNAME             operator mode on the panel NAME (also\n"
    "                                    \"operatorNAME;Button2x3\" or a panel file path)\n"
    "  verolant --help                   shows this text\n"
    "  verolant --version                shows the version\n"
    "\n"
    "The separator of a record is [Parameters] DividingChar of the program INI (\";\").\n"
    "Value k fills the object that [Parameters] k of the program INI names (set in the\n"
    "designer under Label > Call parameters); values that fill no object are named in a\n"
    "warning.\n"
    "A line of LABEL.par reads D;N;v1;v2: D, the quantity, then the values, as in\n"
    "D;2;first;second. An empty quantity prints one label, here and in a record given\n"
    "as the argument. A quantity that is no whole number from 1 up refuses the whole\n"
    "file. A line without the D first prints nothing. As the file's last line,\n"
    "x;;v1;v2 (a flag other than D, the quantity, the values) fills the label the\n"
    "designer then shows; values alone (first;second) fill nothing, as their first two\n"
    "fields are read as the flag and the quantity.\n"
    "Only the first argument is read: the others are named in a warning and ignored.\n"
    "VLOPORTNAME sends one run's print elsewhere: a file, a device (/dev/usb/lp0),\n"
    "TCP_host:port, a CUPS queue, or PDF.\n"
    "Exit status of a print: 0 every record printed, 1 the print failed, 3 printed without\n"
    "objects this program cannot make.\n";

bool IsOneOf(const char* argument, const char* a, const char* b) {
  return std::strcmp(argument, a) == 0 || std::strcmp(argument, b) == 0;
}

}  // namespace

std::optional<int> AnswerInformationArgument(int argc, char** argv, std::FILE* out) {
  if (argc < 2 || !argv[1]) return std::nullopt;
  if (IsOneOf(argv[1], "--help", "-h")) {
    std::fputs(UsageText, out);
  } else if (IsOneOf(argv[1], "--version", "-v")) {
    std::fprintf(out, "verolant %s\n", ProgramVersionString().toLocal8Bit().constData());
  } else {
    return std::nullopt;
  }
  std::fflush(out);
  return 0;
}
