#include "printers/drivers/dpl/dpl_text_allowance.h"

int DplEanUpcTextAllowance(int thin) {
  switch (thin) {
    case 1:
      return 10;
    case 2:
      return 19;
    case 3:
      return 29;
    case 4:
      return 37;
    case 6:
      return 61;
    case 8:
      return 80;
    default:
      return 0;
  }
}

int DplItf14TextAllowance(int thin, int atSixOrEight) {
  switch (thin) {
    case 1:
      return 10;
    case 2:
      return 20;
    case 3:
      return 37;
    case 4:
      return 60;
    case 6:
    case 8:
      return atSixOrEight;
    default:
      return 0;
  }
}
