#include "platform/address_lookup.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

int LookUpAddresses(const QByteArray& host, const QByteArray& port, const addrinfo& hints, addrinfo** list,
                    TPortWaitStop& stop) {
  addrinfo numeric = hints;
  numeric.ai_flags |= AI_NUMERICHOST;
  if (::getaddrinfo(host.constData(), port.constData(), &numeric, list) == 0) return 0;
  // The resolver's thread writes into the request until it ends, so a request given up while
  // it runs on is left to it.
  struct TRequest {
    QByteArray Host, Port;
    addrinfo Hints;
    gaicb Lookup{};
  };
  auto* request = new TRequest{host, port, hints};
  request->Lookup.ar_name = request->Host.constData();
  request->Lookup.ar_service = request->Port.constData();
  request->Lookup.ar_request = &request->Hints;
  gaicb* requests[] = {&request->Lookup};
  if (const int rc = ::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr); rc != 0) {
    delete request;
    return rc;
  }
  int rc;
  while ((rc = ::gai_error(&request->Lookup)) == EAI_INPROGRESS) {
    const std::int64_t sliceMs = stop.SliceMs(-1);
    const timespec slice{time_t(sliceMs / 1000), long(sliceMs % 1000) * 1000000};
    ::gai_suspend(requests, 1, sliceMs < 0 ? nullptr : &slice);
    if (::gai_error(&request->Lookup) == EAI_INPROGRESS && stop.GivesUp()) {
      const int cancelled = ::gai_cancel(&request->Lookup);
      if (cancelled == EAI_NOTCANCELED) {
        request = nullptr;  // left to the resolver
      } else if (cancelled == EAI_ALLDONE && ::gai_error(&request->Lookup) == 0) {
        ::freeaddrinfo(request->Lookup.ar_result);  // it ended just now, but the stop came first
      }
      delete request;
      errno = ECANCELED;
      return EAI_SYSTEM;
    }
  }
  *list = rc == 0 ? request->Lookup.ar_result : nullptr;
  if (rc != 0 && request->Lookup.ar_result) ::freeaddrinfo(request->Lookup.ar_result);
  delete request;
  return rc;
}
