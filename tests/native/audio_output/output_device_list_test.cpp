/*
 * Checks the list of outputs, which is filled by server index and read by device id. Reading
 * follows the index and not the order of arrival.
 */
#include "audio_output/output_device_list.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

std::vector<std::string> ids(const OutputDeviceList& list) {
  std::vector<std::string> out;
  for (const auto& d : list.devices()) out.push_back(d.id);
  return out;
}

TEST(OutputDeviceList, ListsInServerOrderWithUniqueIdsAndRepeatedDescriptions) {
  OutputDeviceList list;
  // By index the entries are 2 usb_a, 4 without a name, 7 usb_b and 9 usb_a again; the nameless
  // one and the repeat are left out, so two devices remain.
  list.put(7, {"usb_b", "USB 声卡"});
  list.put(2, {"usb_a", "USB 声卡"});
  list.put(9, {"usb_a", "renamed twin"});  // a name seen twice keeps its first place
  list.put(4, {"", "nameless"});
  const auto devices = list.devices();
  ASSERT_EQ(ids(list), (std::vector<std::string>{"usb_a", "usb_b"}));
  EXPECT_EQ(devices[0].description, "USB 声卡");
  EXPECT_EQ(devices[1].description, "USB 声卡");
  EXPECT_TRUE(list.contains("usb_b"));
  EXPECT_FALSE(list.contains(""));
  EXPECT_EQ(list.id_at(7), "usb_b");
  EXPECT_EQ(list.id_at(99), "");
}

TEST(OutputDeviceList, UpdatesAndRemovesByIndex) {
  OutputDeviceList list;
  list.put(1, {"a", "A"});
  list.put(1, {"a", "A 改名"});
  EXPECT_EQ(list.devices().at(0).description, "A 改名");
  // The removed device is handed back so that the caller still learns its id; removing the same
  // index again gives nothing.
  const auto gone = list.remove(1);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->id, "a");
  EXPECT_FALSE(list.remove(1));
  EXPECT_FALSE(list.contains("a"));
}

}  // namespace
}  // namespace pellow
