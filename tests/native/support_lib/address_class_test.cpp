/*
 * Builds socket addresses from text and checks which of three classes classify_address gives them,
 * then checks may_lead_to for all nine ordered pairs of those classes. The IP cases pass through
 * class_of, while the Unix socket address is built by hand because it has no textual IP form.
 */
#include "support/address_class.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/un.h>

#include <cstring>
#include <string>

namespace pellow::support {
namespace {

AddressClass class_of(const std::string& text) {
  sockaddr_storage storage{};
  if (text.find(':') == std::string::npos) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    EXPECT_EQ(::inet_pton(AF_INET, text.c_str(), &v4->sin_addr), 1) << text;
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    EXPECT_EQ(::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
  }
  return classify_address(*reinterpret_cast<const sockaddr*>(&storage));
}

TEST(AddressClass, ClassifiesEveryKindOfAddress) {
  struct Case {
    const char* address;
    AddressClass expected;
  };
  const Case cases[] = {
      {"127.0.0.1", AddressClass::Loopback},
      {"127.255.3.4", AddressClass::Loopback},
      {"0.0.0.0", AddressClass::Loopback},
      {"::1", AddressClass::Loopback},
      {"::", AddressClass::Loopback},
      {"::ffff:127.0.0.1", AddressClass::Loopback},
      {"10.1.2.3", AddressClass::Private},
      {"172.16.0.1", AddressClass::Private},
      {"172.31.255.255", AddressClass::Private},
      {"192.168.1.1", AddressClass::Private},
      {"169.254.169.254", AddressClass::Private},
      {"100.64.0.1", AddressClass::Private},
      {"224.0.0.1", AddressClass::Private},
      {"255.255.255.255", AddressClass::Private},
      {"fd00::1", AddressClass::Private},
      {"fe80::1", AddressClass::Private},
      {"::ffff:192.168.0.7", AddressClass::Private},
      {"64:ff9b::a00:1", AddressClass::Private},
      {"ff02::1", AddressClass::Private},
      {"8.8.8.8", AddressClass::Public},
      {"172.32.0.1", AddressClass::Public},
      {"172.15.255.255", AddressClass::Public},
      {"100.128.0.1", AddressClass::Public},
      {"2001:4860::8888", AddressClass::Public},
      {"::ffff:8.8.8.8", AddressClass::Public},
      {"128.0.0.1", AddressClass::Public},
  };
  for (const auto& c : cases) EXPECT_EQ(class_of(c.address), c.expected) << c.address;

  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  EXPECT_EQ(classify_address(*reinterpret_cast<const sockaddr*>(&local)), AddressClass::Loopback);
}

TEST(AddressClass, AConnectionNeverGoesFurtherInsideThanItsFirst) {
  using enum AddressClass;
  // From the inside out the order is Loopback, Private, Public; a step is allowed to the same
  // class or further out.
  EXPECT_TRUE(may_lead_to(Public, Public));
  EXPECT_FALSE(may_lead_to(Public, Private));
  EXPECT_FALSE(may_lead_to(Public, Loopback));
  EXPECT_TRUE(may_lead_to(Private, Public));
  EXPECT_TRUE(may_lead_to(Private, Private));
  EXPECT_FALSE(may_lead_to(Private, Loopback));
  EXPECT_TRUE(may_lead_to(Loopback, Loopback));
  EXPECT_TRUE(may_lead_to(Loopback, Private));
  EXPECT_TRUE(may_lead_to(Loopback, Public));
}

}  // namespace
}  // namespace pellow::support
