#pragma once
// A listening TCP socket on the loopback interface, on a port the kernel picks, for targets
// that play the peer of a port the program connects to. Socket is -1 when none could be made.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

struct TLoopbackFuzzListener {
  int Socket = -1;
  int Port = 0;
  TLoopbackFuzzListener() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return;
    const timeval wait{5, 0};  // accept gives up: a port that never connected must not hang the target
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(s);
      return;
    }
    Socket = s;
    Port = ntohs(address.sin_port);
  }
};
