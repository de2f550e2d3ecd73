#pragma once
// Whether a port's spooler queue is there, told for the user before a print sends anything.

#include <QString>

class TPrinterPort;
class TThermalPrinter;

// Empty when TPrinterPort::FindSpoolerQueue finds the queue (or the port is no spooler's);
// otherwise why not: a queue name the server does not have, or a server that could not be
// reached or did not answer, with the queue and the server ("strUSBPrinterNotFound" where no
// more is known: a device URI, a share, a queue check of the caller's own). The server is asked
// with the port's stop request and wait notice (TPrinterPort::AskSpoolerQueue); empty too when
// the stop ended the question.
QString SpoolerQueueMissingText(const TPrinterPort& port);

// The same for a printer's port before a print: empty too where the printer sends to no spooler
// queue of ours (a port of another kind, or the system printer, whose target is its driver name).
QString SpoolerQueueMissingText(const TThermalPrinter& printer);
