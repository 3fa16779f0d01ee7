#include "platform/window/timer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/os/clock.h"
#include "platform/window/window.h"

namespace plat {
namespace {

struct Timer {
  Window* wnd;
  uintptr_t id;
  uint32_t interval;
  uint32_t due;  // clock time of the next WM_TIMER
  TimerProc proc;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

// Time left until `due`, on the wrapping clock (a due time in the past gives 0).
uint32_t Until(uint32_t due, uint32_t now) {
  const auto left = static_cast<int32_t>(due - now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

Timer* Find(Window* wnd, uintptr_t id) {
  for (Timer& t : Timers())
    if (t.wnd == wnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

void SetTimer(Window* wnd, uintptr_t id, uint32_t ms, TimerProc proc) {
  const uint32_t now = TimeGetTime();
  if (Timer* t = Find(wnd, id)) {
    *t = Timer{wnd, id, ms, now + ms, proc};
    return;
  }
  Timers().push_back(Timer{wnd, id, ms, now + ms, proc});
}

bool KillTimer(Window* wnd, uintptr_t id) {
  auto& all = Timers();
  const auto before = all.size();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const Timer& t) { return t.wnd == wnd && t.id == id; }),
            all.end());
  return all.size() != before;
}

namespace timers {

bool TakeDue(Msg* msg, bool remove) {
  const uint32_t now = TimeGetTime();
  for (Timer& t : Timers()) {
    if (Until(t.due, now) > 0) continue;
    *msg = Msg{t.wnd, WM_TIMER, t.id, 0, now};
    // The next period starts now: ticks missed while the program was busy are not made up.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

uint32_t MsUntilNext() {
  const uint32_t now = TimeGetTime();
  uint32_t next = UINT32_MAX;
  for (const Timer& t : Timers()) next = std::min(next, Until(t.due, now));
  return next;
}

bool Dispatch(const Msg& msg) {
  const Timer* t = Find(msg.hwnd, msg.wParam);
  if (!t || !t->proc) return false;
  t->proc(msg.hwnd, WM_TIMER, msg.wParam, TimeGetTime());
  return true;
}

void KillAll(Window* wnd) {
  auto& all = Timers();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const Timer& t) { return t.wnd == wnd; }), all.end());
}

}  // namespace timers

void WaitMessage() {
  Msg msg;
  if (PeekMessage(&msg, false)) return;
  const uint32_t wait = timers::MsUntilNext();
  if (testclock::Installed()) {
    // The manual clock only moves when told: waiting is moving it to the next timer.
    if (wait != UINT32_MAX) Sleep(wait);
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_WaitEventTimeout(nullptr, wait == UINT32_MAX ? -1 : static_cast<int>(std::min<uint32_t>(wait, INT_MAX)));
    return;
  }
  // No event source: only a timer or another thread's message can arrive.
  Sleep(std::min<uint32_t>(wait, 10));
}

bool GetMessage(Msg* msg) {
  while (!PeekMessage(msg, true)) WaitMessage();
  return msg->message != WM_QUIT;
}

}  // namespace plat
