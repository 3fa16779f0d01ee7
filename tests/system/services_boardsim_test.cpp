#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "board_peer.h"
#include "store_test_support.h"
#include "system/record/app_link.h"
#include "system/record/sys_info.h"
#include "system/services/bookkeeping.h"
#include "system/services/cabinet_services.h"
#include "tests/support/scoped_globals.h"
#include "tests/support/scoped_globals.h"

namespace {

class BoardsimTest : public storetest::ScratchDirTest {};

// The simulated board drops a coin in; the services turn it into one play of ten credit units,
// and the next save puts it into the bookkeeping files.
TEST_F(BoardsimTest, CoinFromTheSimulatedBoardBecomesTenCreditsAndIsSaved) {
  plat::testclock::Uninstall();
  ScopedAppLink appLink;
  // The board is driven through its control FIFO, so each step waits for the one before
  // rather than for a time to have passed.
  const std::string control = (dir_ / "board.control").string();
  const std::string cmd = std::string(BRG_BINARY_DIR) + "/tools/boardsim/boardsim --control " +
                          control + " --log " + (dir_ / "board.log").string();
  FILE* sim = popen(cmd.c_str(), "r");
  ASSERT_NE(sim, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, sim), nullptr);
  std::string slave(line);
  while (!slave.empty() && (slave.back() == '\n' || slave.back() == '\r')) slave.pop_back();
  ASSERT_EQ(slave.rfind("/dev/", 0), 0u) << slave;
  plat::SetSerialPortPath("COM3", slave);
  auto tell = [&](const char* action) { std::ofstream(control) << action << '\n'; };
  auto boardLog = [&] {
    std::stringstream log;
    log << std::ifstream(dir_ / "board.log").rdbuf();
    return log.str();
  };

  PLX_SYSInfo info;
  ApplyStartDefaults(info.record);
  PublishResidentSysInfo(&info);
  int32_t code = 1;
  ASSERT_TRUE(StartCabinetServices(code)) << code;
  tell("coin");
  auto frame = [&] {
    g_CabinetServices->Update();
    info.UpdateCredits();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  EXPECT_TRUE(boardtest::WaitFor([&] {
    frame();
    return info.credits == 10;
  }));
  SaveSettings();
  EXPECT_EQ(AppErrorCode(), 0);
  // The blocker command and the whole meter pulse reach the board before the driver closes.
  EXPECT_TRUE(boardtest::WaitFor([&] {
    frame();
    const std::string log = boardLog();
    return log.find("%140") != std::string::npos && log.find("%150") != std::string::npos;
  }));
  ReleaseCabinetServices();
  PublishResidentSysInfo(nullptr);
  plat::SetSerialPortPath("COM3", "");
  tell("quit");
  pclose(sim);

  const auto file = storetest::ReadBytes(dir_ / "_KuruLog_M.log");
  ASSERT_EQ(file.size(), 25440u);
  KuruAllLog saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  EXPECT_EQ(saved.total, 1u);
  EXPECT_EQ(saved.now, 1u);

  const std::string log = boardLog();
  EXPECT_NE(log.find("%160"), std::string::npos);
  EXPECT_NE(log.find("%151"), std::string::npos);
  EXPECT_NE(log.find("%140"), std::string::npos);
}

}  // namespace
