#pragma once
// The CUPS client library, loaded when a queue is first asked (platform/lazy_library.h).
// VL_CUPS(cupsGetDests2)(http, &dests) calls the function with the type its header declares.

#include <cups/cups.h>

#include "platform/lazy_library.h"

TLazyLibrary& CupsLibrary();

#define VL_CUPS(name) LazyFunction<decltype(::name)>(CupsLibrary(), #name)
