#include "printers/drivers/dpl/dpl_memory_module.h"

QByteArray DplModuleLetter(TPrinterMemoryType memoryType) {
  switch (memoryType) {
    case pmtRAM:
      return "A";
    case pmtBuiltInFlash:
      return "B";
    case pmtMemoryCard:
      return "E";
    default:
      return "C";
  }
}
