// The cellular line and the serial number the device profile gives it.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/telephony.h"

namespace tel = platform::telephony;

namespace {

TEST(Telephony, CellularLineReportsTheProfileImei) {
  platform::device::Profile p;
  p.imei = "35-209900-176148-1";
  platform::device::setProfile(p, true);
  ASSERT_EQ(tel::lineCount(), 1);
  EXPECT_EQ(tel::lineName(0), tel::kCellularLineName);
  EXPECT_EQ(tel::lineSerialNumber(0), std::u16string(u"35-209900-176148-1"));
  EXPECT_FALSE(tel::lineSerialNumber(1));
  p.imei.clear();
  platform::device::setProfile(p, true);
  EXPECT_FALSE(tel::lineSerialNumber(0));
}

}  // namespace
