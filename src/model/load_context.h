#pragma once
// What one label load carries to every reader on its way: the format version of the file
// being read and the warnings gathered so far. A label reader makes one per file and hands
// it to each object's Load or LoadXML; nothing of a load is kept anywhere else, so two
// labels can be read at the same time.

#include <QStringList>

struct TLoadContext {
  // The file's format version (1.35 for the current layout; 0 when the file names none).
  // The binary record reader carries the same number for its field gates.
  double Version = 0;
  // Values replaced by their defaults and objects left out, shown once the whole file is read.
  QStringList Warnings;
  // Objects of the file that could not be made (a kind this program does not know, a record
  // its reader refused): the document holds them no more than as kept bytes, so they do not
  // print. One of the Warnings says so for each.
  int ObjectsLeftOut = 0;
};
