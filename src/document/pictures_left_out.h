#pragma once
// Picture objects of a label whose picture could not be loaded (its file gone or unreadable):
// they print without it, as objects the program could not make do, and a print from the
// command line says so by its exit status.

class TThermalLabel;

// The visible picture objects of the label that show the placeholder of a picture that did not
// load.
int PicturesNotLoaded(const TThermalLabel& label);
