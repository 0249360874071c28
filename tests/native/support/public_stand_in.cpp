/*
 * Wraps the normal address classifier so that one IPv4 port counts as public.
 */
#include "public_stand_in.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace pellow::test_support {

support::AddressClassifier classifier_with_public_port(int port) {
  return [port](const sockaddr& address) {
    if (address.sa_family == AF_INET) {
      sockaddr_in v4{};
      std::memcpy(&v4, &address, sizeof v4);
      // The host is not compared, so an IPv4 address of any kind with this port is Public.
      if (ntohs(v4.sin_port) == port) return support::AddressClass::Public;
    }
    return support::classify_address(address);
  };
}

}  // namespace pellow::test_support
