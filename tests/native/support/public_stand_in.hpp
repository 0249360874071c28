#pragma once
#include "support/address_class.hpp"

namespace pellow::test_support {

// Classifies addresses as the product does, except that the server on
// 127.0.0.1 at `port` counts as a public one: a test's stand-in for a name
// that resolves to the outside world.
support::AddressClassifier classifier_with_public_port(int port);

}  // namespace pellow::test_support
