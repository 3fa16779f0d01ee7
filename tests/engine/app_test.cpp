/*
 * Checks the application's error layer: which codes each of the three GetErrorText levels answers
 * for, the shutdown path, and the out-of-memory handler. The shutdown tests bind a resident double
 * and a title-module factory into the engine. Each module double logs its release and deletion to
 * g_calls, so the order of the calls can be compared. SetUp starts the system and turns off
 * graphical message boxes, so the box text can be captured from stderr. TearDown releases g_App
 * and clears its error, so the global app can be used again by the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/app/my_new_err.h"
#include "engine/app/win_main.h"
#include "engine/core/startup.h"
#include "engine/module/control_module.h"
#include "platform/os/message_box.h"
#include "platform/os/text.h"
#include "tests/support/resident_link_doubles.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"

namespace {

// Each row gives the text expected from the most derived GetErrorText and from the CD3DApp and
// CApp levels called explicitly. A level that does not know a code gives the shared unknown text.
// For example, code 7 is known to CMyApp and CD3DApp but not to CApp, code 8 is known only to
// CMyApp, and code 0 gives null at every level.
TEST(ErrorText, EveryLevelAnswersForItsCodes) {
  struct Case {
    int32_t code;
    const char* myApp;  // UTF-8; null: no text
    const char* d3dApp;
    const char* app;
  };
  // The leading space is part of the expected text.
  const char* unknown = " Unknown Error.";
  const Case cases[] = {
      {0, nullptr, nullptr, nullptr},
      {1, "アプリの初期化に失敗", "アプリの初期化に失敗", "アプリの初期化に失敗"},
      {2, "アプリのWindows作成に失敗", "アプリのWindows作成に失敗", "アプリのWindows作成に失敗"},
      {3, "システム作成初期化に失敗", "システム作成初期化に失敗", "システム作成初期化に失敗"},
      {4, "アプリ初期化の複数回呼び出し", "アプリ初期化の複数回呼び出し", "アプリ初期化の複数回呼び出し"},
      {5, "リソース領域確保失敗", "リソース領域確保失敗", "リソース領域確保失敗"},
      {6, "システムエラー(例外エラー)", "システムエラー(例外エラー)", "システムエラー(例外エラー)"},
      {7, "画面の初期化に失敗", "画面の初期化に失敗", unknown},
      {8, "サウンドの初期化に失敗", unknown, unknown},
      {9, "初期化時のデータセットアップの失敗", unknown, unknown},
      {10, "データセットアップに失敗", unknown, unknown},
      {11, unknown, unknown, unknown},
      {12, "コインシュータの初期化に失敗", unknown, unknown},
      {13, "コインシュータのエラー", unknown, unknown},
      {14, "コインシュータがいっぱいです", unknown, unknown},
      {15, "匂いソレノイドのエラー", unknown, unknown},
      {16, "設定の読み込みエラー", unknown, unknown},
      {17, "設定の保存エラー", unknown, unknown},
      {18, "タッチパネルエラー", unknown, unknown},
      {19, unknown, unknown, unknown},
      {-1, unknown, unknown, unknown},
  };
  CMyApp app;
  for (const Case& c : cases) {
    app.SetError(c.code);
    // Error texts come back in Shift JIS and are converted to UTF-8 before comparing. A null
    // pointer becomes the marker "(null)" so it can be compared as a string.
    auto text = [](const char* sjis) { return sjis ? plat::SjisToUtf8(sjis) : std::string("(null)"); };
    EXPECT_EQ(text(app.GetErrorText()), c.myApp ? c.myApp : "(null)") << c.code;
    EXPECT_EQ(text(app.CD3DApp::GetErrorText()), c.d3dApp ? c.d3dApp : "(null)") << c.code;
    EXPECT_EQ(text(app.CApp::GetErrorText()), c.app ? c.app : "(null)") << c.code;
  }
}

// Shared log of the doubles' calls, cleared in each SetUp. The order of its entries is what the
// shutdown tests assert.
std::vector<std::string> g_calls;

// Logs release and deletion separately, so a test can see that each module is released before it
// is deleted.
class ModuleDouble : public CMyModuleBase {
 public:
  explicit ModuleDouble(std::string name) : CMyModuleBase(&g_App, 0), name(std::move(name)) {}
  ~ModuleDouble() override { g_calls.push_back("delete " + name); }
  void Release() override { g_calls.push_back("release " + name); }
  std::string name;
};

// Creates the resident module and logs the error-history push and the bookkeeping save. The save
// returns saveResult, so a test can make it fail.
class ResidentDouble : public NoResidentLink {
 public:
  std::unique_ptr<CMyModuleBase> CreateResidentModule(CMyApp*) override {
    return std::make_unique<ModuleDouble>("resident");
  }
  void PushErrorHistory(int32_t code) override { g_calls.push_back("history " + std::to_string(code)); }
  int32_t SaveBookkeeping() override {
    g_calls.push_back("save");
    return saveResult;
  }
  int32_t saveResult = 0;
};

// Returns a logging title module for any id requested.
class TitleDouble : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t) override { return std::make_unique<ModuleDouble>("title"); }
};

class ShutdownPath : public ::testing::Test {
 protected:
  // The bindings must point at the doubles before the resident module is created and the title
  // module is requested. UpdateModules then makes the title module current, so shutdown has both
  // modules to release.
  void SetUp() override {
    SystemStartup();
    plat::SetMessageBoxGraphical(false);
    g_calls.clear();
    bindings.Engine().resident = &resident;
    bindings.Engine().modules = &title;
    g_App.resident = resident.CreateResidentModule(&g_App);
    g_App.control = std::make_unique<CMyControlModule>();
    g_App.control->resident = g_App.resident.get();
    RequestModule(g_App.control.get(), MOD_TITLE);
    UpdateModules(g_App.control.get());
    // Each test starts from code 0, so only the code it sets drives the shutdown path.
    g_App.SetError(0);
  }
  void TearDown() override {
    g_App.Release();
    g_App.SetError(0);
  }
  ResidentDouble resident;
  TitleDouble title;
  ScopedBindings bindings;
};

// With code 13 set, shutdown pushes 13 to history and saves. It then releases and deletes the
// current module before the resident one, and clears both pointers. The box shows the code
// zero-padded to four digits, followed by its text.
TEST_F(ShutdownPath, AfterAnErrorRecordSaveThenReleaseInOrder) {
  g_App.SetError(ERR_COIN_SHOOTER);
  testing::internal::CaptureStderr();
  RunShutdownPath();
  const std::string box = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"history 13", "save", "release title", "delete title",
                                               "release resident", "delete resident"}));
  EXPECT_EQ(g_App.resident, nullptr);
  EXPECT_EQ(g_App.control, nullptr);
  EXPECT_NE(box.find("Error running = No:( 0013 )         \n\nコインシュータのエラー"), std::string::npos);
}

// A failing save replaces the stored code with ERR_SETTINGS_WRITE. The box then shows 0017, even
// though 18 was the code pushed to history first.
TEST_F(ShutdownPath, AFailedSaveReplacesTheCode) {
  resident.saveResult = static_cast<int32_t>(0x80004005u);
  g_App.SetError(ERR_TOUCH_PANEL);
  testing::internal::CaptureStderr();
  RunShutdownPath();
  const std::string box = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_calls.front(), "history 18");
  EXPECT_EQ(g_App.errorCode, ERR_SETTINGS_WRITE);
  EXPECT_NE(box.find("No:( 0017 )"), std::string::npos);
}

// With code 0, nothing is pushed to history or saved and no box appears. The second run finds both
// pointers already cleared and adds nothing to the log.
TEST_F(ShutdownPath, ACleanQuitOnlyReleasesAndShowsNoBox) {
  testing::internal::CaptureStderr();
  RunShutdownPath();
  RunShutdownPath();  // a second release finds nothing to do
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"release title", "delete title", "release resident",
                                               "delete resident"}));
}

// HandleNewFailure first frees the memory reserve. Without a registered handler it returns 0; with
// one, it passes the requested size to OnOutOfMemory and throws.
TEST(OutOfMemory, HandlerGivesTheReserveBackAndThrowsOnceRegistered) {
  SystemStartup();
  EXPECT_EQ(g_SystemState, 1);
  // The reserve may already be gone from an earlier call, so it is allocated again to let the test
  // see it freed.
  if (!g_MemoryReserve) g_MemoryReserve = std::malloc(kMemoryReserveSize);
  // Without a callback the allocation fails the ordinary way.
  EXPECT_EQ(HandleNewFailure(16), 0);
  EXPECT_EQ(g_MemoryReserve, nullptr);
  struct Callback : _CMEMERR {
    void OnOutOfMemory(size_t size) override { seen = size; }
    size_t seen = 0;
  } callback;
  ScopedGlobal<_CMEMERR*> handler(g_OutOfMemoryHandler, &callback);
  EXPECT_THROW(HandleNewFailure(64), _CMEMERR);
  EXPECT_EQ(callback.seen, 64u);
  // The entry sequence's callback stores error 5.
  MyNewErr entryCallback;
  g_OutOfMemoryHandler = &entryCallback;
  // Clearing the code means the ERR_OUT_OF_MEMORY checked afterwards can only come from MyNewErr's
  // callback.
  g_App.SetError(0);
  EXPECT_THROW(HandleNewFailure(8), _CMEMERR);
  EXPECT_EQ(g_App.errorCode, ERR_OUT_OF_MEMORY);
  g_App.SetError(0);
}

}  // namespace
