#pragma once
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pellow {

// The shortcut texts registered system-wide right now, ascending by bytes,
// behind one mutex that a synchronisation holds from start to end.
class ShortcutRegistry {
 public:
  // Exclusive use of the set while it lives.
  class Access {
   public:
    std::set<std::string>& texts() { return texts_; }

   private:
    friend class ShortcutRegistry;
    Access(std::mutex& mutex, std::set<std::string>& texts) : lock_(mutex), texts_(texts) {}
    std::unique_lock<std::mutex> lock_;
    std::set<std::string>& texts_;
  };

  Access lock() { return Access(mutex_, texts_); }
  std::vector<std::string> registered() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> texts_;
};

}  // namespace pellow
