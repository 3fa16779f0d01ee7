#pragma once
// The launcher: its logo in an 800 x 600 window, then, once, the game program from the first
// folder that holds it, waited for until it ends; then the logo stays until Escape.
#include <array>
#include <cstdint>
#include <string>

#include "TOOLS/logo/game_starter.h"
#include "platform/window/messages.h"

inline constexpr int kLogoWidth = 800;
inline constexpr int kLogoHeight = 600;
inline constexpr uint32_t kTimerMs = 10;
inline constexpr int32_t kCountdownTicks = 200;   // about two seconds of ticks
inline constexpr int32_t kCountdownAfter = 300;   // where the countdown goes on from, to no effect
inline constexpr int kShowHide = 0;                // the show command that keeps the window hidden
inline constexpr int kShowNormal = 1;

// The timer's countdown and the start it requests; one start per run.
extern int32_t g_countdown;
extern bool g_launch;
extern bool g_launched;

class CWinMain {
 public:
  explicit CWinMain(GameStarter& starter) : starter_(starter) {}
  virtual ~CWinMain();
  CWinMain(const CWinMain&) = delete;
  CWinMain& operator=(const CWinMain&) = delete;

  // instance: the program's file, whose folder holds its picture. False when the window could
  // not be made.
  bool Create(const std::string& instance, const std::string& prevInstance, const std::string& cmdLine,
              int showCmd);
  // The message loop until WM_QUIT; 0.
  int Run();
  void OnActivate(plat::WPARAM wParam);

  plat::Window* window = nullptr;
  std::string instance;
  std::string prevInstance;
  std::string cmdLine;
  int showCmd = 0;
  int32_t active = 0;
  int32_t ready = 0;
  int32_t cursorShown = 1;
  std::string programFile;
  std::array<std::string, 4> folders;  // searched in this order

 private:
  void StartGame();

  GameStarter& starter_;
};

plat::LRESULT WndProc(plat::Window* wnd, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
void TimerProc(plat::Window* wnd, uint32_t message, uintptr_t id, uint32_t time);
// Draws the logo picture at the window's top-left at its own size.
void OnPaint(plat::Window* wnd);

// The program's entry: 0 in every case.
int WinMain(const std::string& instance, const std::string& prevInstance, const std::string& cmdLine, int showCmd);
