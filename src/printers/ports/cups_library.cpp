#include "printers/ports/cups_library.h"

TLazyLibrary& CupsLibrary() {
  // The soname of libcups 2, which every CUPS release since 1.2 keeps.
  static TLazyLibrary library("libcups.so.2");
  return library;
}
