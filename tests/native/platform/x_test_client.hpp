#pragma once
#include <memory>
#include <string>

namespace pellow::testing {

// Modifiers as the tests name them; the client maps them to this server's bits.
enum TestModifier : unsigned {
  kTestCtrl = 1u << 0,
  kTestAlt = 1u << 1,
  kTestShift = 1u << 2,
  kTestCapsLock = 1u << 3,
  kTestNumLock = 1u << 4,
};

// Another X client beside the one under test: it grabs keys the way any other
// program would, and reads the keyboard's lock state. Its grabs end with it.
class XTestClient {
 public:
  explicit XTestClient(const std::string& display);
  ~XTestClient();
  bool connected() const;

  // Grabs one exact modifier combination of a key on the root window; false
  // when the server refuses it because another client holds it.
  bool grab(const std::string& keysym_name, unsigned test_modifiers);

  // TestModifier bits of the locks that are on now.
  unsigned locked() const;

  // Reads events until the grabbed key's release and counts its presses
  // (auto-repeat included); -1 when the release never came.
  int presses_until_release(const std::string& keysym_name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pellow::testing
