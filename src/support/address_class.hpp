#pragma once
#include <sys/socket.h>

#include <functional>

namespace pellow::support {

// How far inside a network an address lies, from the machine itself outwards.
enum class AddressClass { Loopback = 0, Private = 1, Public = 2 };

// Loopback (127/8, ::1), private (10/8, 172.16/12, 192.168/16, 100.64/10,
// link-local, unique-local, unspecified, multicast and reserved ranges, and
// an IPv4 address mapped into IPv6 by what it maps) or public.
AddressClass classify_address(const sockaddr& address);

// Decides the class of an address a connection is about to be made to; tests
// put their own in place to stand a loopback server in for a public one.
using AddressClassifier = std::function<AddressClass(const sockaddr&)>;

// A connection that began at `first` may go on to `next` only when `next` is
// no further inside: a public endpoint never leads to this machine or the
// local network, while a loopback endpoint (a test server) may lead anywhere.
bool may_lead_to(AddressClass first, AddressClass next);

}  // namespace pellow::support
