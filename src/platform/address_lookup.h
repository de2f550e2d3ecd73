#pragma once
// The addresses of a host name, asking a wait's stop between slices of the lookup: a name
// server that does not answer holds a lookup for the resolver's limits (seconds a question), and
// getaddrinfo cannot be interrupted. The TCP printers' port and the CUPS server's connection
// look their hosts up here.

#include <QByteArray>
#include <netdb.h>

#include "platform/port_wait_stop.h"

// 0 with the list in *list (freed with freeaddrinfo), or getaddrinfo's error (EAI_SYSTEM with
// errno ECANCELED for a stop). An address written as numbers needs no name server and is
// answered at once.
int LookUpAddresses(const QByteArray& host, const QByteArray& port, const addrinfo& hints, addrinfo** list,
                    TPortWaitStop& stop);
