#pragma once
// The program's own exception: errors the user is meant to read (a port that cannot be
// opened, a value out of range ...). The user interface catches it and shows Message().

#include <QString>
#include <stdexcept>

class EMyException : public std::runtime_error {
 public:
  // When the exception file is switched on, also appends a time-stamped line to it.
  explicit EMyException(const QString& message);

  QString Message() const { return FWMessage; }

 private:
  QString FWMessage;
};

// Where EMyException logs itself. The settings object calls this after reading
// [Debugging] SaveExceptionToFile and ExceptionSaveFilename; off until then. Any thread.
void SetExceptionFileTarget(bool enabled, const QString& fileName);
