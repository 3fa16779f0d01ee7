#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "platform/window/window.h"
#include "tests/support/scoped_bindings.h"

namespace {

std::vector<std::string> g_log;

class Recorder : public CMyModuleBase {
 public:
  Recorder(int32_t tag) : CMyModuleBase(&g_App, 0), tag(tag) { g_log.push_back("new " + std::to_string(tag)); }
  ~Recorder() override { g_log.push_back("delete " + std::to_string(tag)); }
  bool Init() override {
    g_log.push_back("init " + std::to_string(tag));
    return CMyModuleBase::Init();
  }
  void Release() override { g_log.push_back("release " + std::to_string(tag)); }
  int Update() override {
    g_log.push_back("update " + std::to_string(tag));
    return holdCurrent;
  }
  void Draw(CD3D*) override { g_log.push_back("draw " + std::to_string(tag)); }
  bool OnResetDevice() override {
    g_log.push_back("reset " + std::to_string(tag));
    return resetOk;
  }
  int32_t tag;
  int holdCurrent = 0;
  bool resetOk = true;
};

// Ids 1-11 have modules; 99 has none.
class Factory : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t id) override {
    if (id < 1 || id > 11) return nullptr;
    return std::make_unique<Recorder>(id);
  }
};

// Keys, buttons and the cursor as nobody touches them.
class Untouched : public IInputState {
 public:
  int16_t AsyncKeyState(uint32_t) override { return 0; }
  int16_t KeyState(uint32_t) override { return 0; }
  bool CursorPos(plat::Window*, int32_t*, int32_t*) override { return true; }
};

class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    bindings.Engine().modules = &factory;
    g_App.control = std::make_unique<CMyControlModule>();
  }
  void TearDown() override { g_App.control.reset(); }
  void StartAt(int32_t id) {
    RequestModule(&Control(), id);
    UpdateModules(&Control());
    g_log.clear();
  }
  CMyControlModule& Control() { return *g_App.control; }
  Factory factory;
  Untouched untouched;
  ScopedBindings bindings;
};

TEST_F(Controller, SwitchHappensAtTheNextUpdateInOrder) {
  StartAt(1);
  EXPECT_TRUE(RequestModule(&Control(), 2));
  EXPECT_EQ(g_log, (std::vector<std::string>{"new 2"}));  // constructed now, not initialised
  EXPECT_EQ(Control().currentId, 1);
  UpdateModules(&Control());
  EXPECT_EQ(g_log, (std::vector<std::string>{"new 2", "release 1", "delete 1", "init 2", "update 2"}));
  EXPECT_EQ(Control().currentId, 2);
  EXPECT_EQ(Control().current->id, 2);
}

TEST_F(Controller, RequestsReplaceAndCancel) {
  StartAt(1);
  // A second request destroys the first pending module without Init.
  RequestModule(&Control(), 2);
  RequestModule(&Control(), 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"new 2", "delete 2", "new 3"}));
  EXPECT_EQ(Control().nextId, 3);
  // Asking for the running module cancels the switch and succeeds.
  EXPECT_TRUE(RequestModule(&Control(), 1));
  EXPECT_FALSE(Control().HasPending());
  EXPECT_EQ(Control().nextId, 1);
  // An unknown id fails and drops what was pending all the same.
  RequestModule(&Control(), 4);
  EXPECT_FALSE(RequestModule(&Control(), 99));
  EXPECT_FALSE(Control().HasPending());
  EXPECT_EQ(Control().nextId, 1);
}

TEST_F(Controller, NextAndPrevOverTheFlow) {
  struct Case {
    int32_t from;
    int32_t next;
    int32_t prev;
  };
  const Case cases[] = {{1, 2, 8}, {2, 3, 1}, {5, 6, 4}, {7, 8, 6}, {8, 1, 7},
                        {9, 1, 8}, {10, 1, 8}, {11, 1, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(FlowNext(c.from), c.next) << c.from;
    EXPECT_EQ(FlowPrev(c.from), c.prev) << c.from;
  }
  StartAt(8);
  Recorder& running = static_cast<Recorder&>(*Control().current);
  EXPECT_TRUE(NextModule(&running));
  EXPECT_EQ(Control().nextId, 1);
  // From a pending id the flow steps on from it.
  EXPECT_TRUE(NextModule(&running));
  EXPECT_EQ(Control().nextId, 2);
  EXPECT_TRUE(PrevModule(&running));
  EXPECT_EQ(Control().nextId, 1);
  EXPECT_TRUE(ChangeModule(&running, 9));
  EXPECT_EQ(Control().nextId, 9);
  Recorder orphan(0);
  orphan.owner = nullptr;
  EXPECT_FALSE(NextModule(&orphan));
}

TEST_F(Controller, ResidentHoldsTheCurrentModuleAndDrawOrder) {
  StartAt(2);
  Recorder resident(100);
  Control().resident = &resident;
  resident.holdCurrent = 1;
  UpdateModules(&Control());
  EXPECT_EQ(g_log.back(), "update 100");  // the current module skipped this frame
  resident.holdCurrent = 0;
  g_log.clear();
  UpdateModules(&Control());
  DrawModules(&Control(), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update 100", "update 2", "draw 2", "draw 100"}));
  // Reset results are and-ed, both modules asked.
  resident.resetOk = false;
  g_log.clear();
  EXPECT_FALSE(ResetModules(&Control()));
  EXPECT_EQ(g_log, (std::vector<std::string>{"reset 100", "reset 2"}));
  Control().resident = nullptr;
}

TEST_F(Controller, DeletingTheControllerReleasesCurrentAndPending) {
  auto owned = std::make_unique<CMyControlModule>();
  RequestModule(owned.get(), 1);
  UpdateModules(owned.get());
  RequestModule(owned.get(), 2);
  g_log.clear();
  owned.reset();
  EXPECT_EQ(g_log, (std::vector<std::string>{"delete 2", "release 1", "delete 1"}));
}

// Tab requests the flow successor of the pending id, else of the current one; Escape quits and
// stops the frame before the modules run.
TEST_F(Controller, TabAndEscapeKeys) {
  ASSERT_TRUE(InitDirectInput(reinterpret_cast<plat::Window*>(&g_log)));
  bindings.Engine().input = &untouched;
  auto press = [](uint32_t vk, bool repeat = false) {
    OnInputMessage(g_InputWindow, plat::WM_KEYDOWN, vk, repeat ? plat::KF_REPEAT_BIT : 0);
  };
  StartAt(8);
  press(plat::VK_TAB);
  g_App.Update();  // requests 1; the switch happens in the next frame
  EXPECT_EQ(Control().nextId, 1);
  press(plat::VK_TAB, true);  // held: no new press
  g_App.Update();
  EXPECT_EQ(Control().currentId, 1);
  EXPECT_FALSE(Control().HasPending());
  RequestModule(&Control(), 5);
  press(plat::VK_TAB);
  g_App.Update();
  // Tab stepped on from the pending 5, and the switch to 6 ran in the same frame.
  EXPECT_EQ(Control().currentId, 6);
  EXPECT_FALSE(Control().HasPending());
  g_log.clear();
  press(plat::VK_ESCAPE);
  g_App.Update();
  EXPECT_TRUE(g_log.empty());  // no module ran
  plat::Msg quit;
  ASSERT_TRUE(plat::PeekMessage(&quit, true));
  EXPECT_EQ(quit.message, plat::WM_QUIT);
  ShutdownDirectInput();
}

}  // namespace
