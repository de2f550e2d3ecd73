#pragma once

// The room the printer's own human-readable line takes below an EAN/UPC or ITF-14 bar code,
// in dots, at a thin bar of `thin` dots, as the DPL printers of both families leave it.
// A thin bar the printers do not offer leaves none.

int DplEanUpcTextAllowance(int thin);

// ITF-14 leaves the same room up to 4 dots; at 6 and 8 dots each family leaves its own,
// given as `atSixOrEight`.
int DplItf14TextAllowance(int thin, int atSixOrEight);
