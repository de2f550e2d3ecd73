/*
 * Gives the stop exception its message, looked up when it is constructed.
 */
#include "document/print_run/print_stopped.h"

#include "app/language.h"

EPrintStopped::EPrintStopped() : EMyException(GetLangText(QStringLiteral("strParPrintStopped"))) {}
