/*
 * Sorts a socket address into loopback, private or public. Each address family has its own path:
 * IPv4 goes through a list of ranges, while IPv6 goes through prefix checks and falls back on the
 * IPv4 list when its last four bytes carry an IPv4 address. The resulting classes are ordered
 * numbers, which the redirect rule at the end compares.
 */
#include "support/address_class.hpp"

#include <netinet/in.h>

#include <cstdint>
#include <cstring>

namespace pellow::support {
namespace {

AddressClass classify_v4(std::uint32_t host_order) {
  const auto in = [host_order](std::uint32_t net, int bits) {
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (host_order & mask) == net;
  };
  // 0.0.0.0 reaches this machine too.
  if (in(0x7F000000, 8) || in(0x00000000, 8)) return AddressClass::Loopback;
  if (in(0x0A000000, 8) || in(0x64400000, 10) || in(0xA9FE0000, 16) || in(0xAC100000, 12) || in(0xC0000000, 24) ||
      in(0xC0A80000, 16) || in(0xC6120000, 15) || in(0xE0000000, 4) || in(0xF0000000, 4))
    return AddressClass::Private;
  return AddressClass::Public;
}

AddressClass classify_v6(const in6_addr& a) {
  const std::uint8_t* b = a.s6_addr;
  static constexpr std::uint8_t kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (std::memcmp(b, kLoopback, 16) == 0) return AddressClass::Loopback;
  // ::ffff:a.b.c.d and the old ::a.b.c.d: the IPv4 address decides.
  static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  static constexpr std::uint8_t kCompatible[12] = {};
  if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kCompatible, 12) == 0) {
    const std::uint32_t v4 = (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) | (std::uint32_t{b[14]} << 8) |
                             std::uint32_t{b[15]};
    return classify_v4(v4);
  }
  if ((b[0] & 0xFE) == 0xFC) return AddressClass::Private;                  // fc00::/7 unique local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return AddressClass::Private;  // fe80::/10 link local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return AddressClass::Private;  // fec0::/10 old site local
  if (b[0] == 0xFF) return AddressClass::Private;                           // multicast
  // 64:ff9b::/96 translates to IPv4 addresses; judge by those.
  static constexpr std::uint8_t kNat64[12] = {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
  if (std::memcmp(b, kNat64, 12) == 0) {
    const std::uint32_t v4 = (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) | (std::uint32_t{b[14]} << 8) |
                             std::uint32_t{b[15]};
    return classify_v4(v4);
  }
  return AddressClass::Public;
}

}  // namespace

// The caller's storage must be as large as the structure its family names, since that many bytes
// are copied from it. Copying avoids reading through a pointer of another type.
AddressClass classify_address(const sockaddr& address) {
  if (address.sa_family == AF_INET) {
    sockaddr_in v4{};
    std::memcpy(&v4, &address, sizeof v4);
    return classify_v4(ntohl(v4.sin_addr.s_addr));
  }
  if (address.sa_family == AF_INET6) {
    sockaddr_in6 v6{};
    std::memcpy(&v6, &address, sizeof v6);
    return classify_v6(v6.sin6_addr);
  }
  // Anything else (a local socket) is this machine.
  return AddressClass::Loopback;
}

// Relies on the numeric order of the enumerators: from Private (1), Private and Public pass and
// Loopback (0) does not.
bool may_lead_to(AddressClass first, AddressClass next) { return static_cast<int>(next) >= static_cast<int>(first); }

}  // namespace pellow::support
