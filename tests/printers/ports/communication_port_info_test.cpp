#include "printers/ports/communication_port_info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/test_env.h"

namespace {

void Touch(const QString& path) {
  QDir().mkpath(path.section('/', 0, -2));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(PortList, DevicesByFamilyAndNumberThenQueues) {
  const QString dev = TestEnv::FreshFolder("port_list_dev");
  for (const char* n :
       {"lp0", "usb/lp0", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM0", "tty", "ttyS", "serial/by-id/usb-FTDI-if00"})
    Touch(dev + "/" + n);
  const QList<TCupsQueueInfo> queues = {
      {"zebra", "serial:/dev/ttyS2?baud=9600", false},
      {"tsc", "serial:/dev/ttyS2", false},
      {"net", "socket://10.0.0.5:9100", true},
      {"remote", "", true},
  };
  TPortInfoList list;
  list.push_back(std::make_unique<TCommunicationPortInfo>());  // emptied first
  TCommunicationPortInfo::FillPortList(list, dev, queues);

  QStringList captions;
  for (const auto& p : list) captions << QString(p->GetPortCaption()).replace(dev, "DEV");
  EXPECT_EQ(captions, QStringList({"DEV/usb/lp0", "DEV/lp0", "DEV/ttyS2 (zebra; tsc)", "DEV/ttyS10", "DEV/ttyUSB0",
                                   "DEV/ttyACM0", "DEV/serial/by-id/usb-FTDI-if00", "zebra", "tsc", "net", "remote"}));
  const int s2 = IndexOfPortName(list, dev + "/ttyS2");
  ASSERT_GE(s2, 0);
  EXPECT_EQ(list[size_t(s2)]->FListOfDrivers, QStringList({"zebra", "tsc"}));
  EXPECT_EQ(list[size_t(IndexOfPortName(list, "net"))]->FListOfDrivers, QStringList({"net"}));
  EXPECT_EQ(IndexOfPortName(list, "ttyS2"), -1);
  EXPECT_EQ(IndexOfPortContaining(list, "ttyS"), s2);
  EXPECT_EQ(IndexOfPortContaining(list, "nothing"), -1);
}

TEST(PortList, ComparePortNumbers) {
  EXPECT_LT(ComparePortNumbers("COM2:", "COM10:"), 0);
  EXPECT_GT(ComparePortNumbers("LPT3:", "LPT1:"), 0);
  EXPECT_EQ(ComparePortNumbers("USB001", "COM1:"), 0);
  EXPECT_EQ(ComparePortNumbers("FILE:", "COM1:"), 0);
}

}  // namespace
