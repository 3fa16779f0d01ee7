#pragma once
// Window timers on the program's clock, as the cabinet's SetTimer: a due timer gives a WM_TIMER
// when the queue has nothing else (one at a time, missed periods are not made up), and
// DispatchMessage hands it to the timer's procedure, or to the window's when it has none.
// Under the test clock, waiting for a message advances the clock to the next due timer.
#include <cstdint>

#include "platform/window/messages.h"

namespace plat {

using TimerProc = void (*)(Window* wnd, uint32_t message, uintptr_t id, uint32_t time);

// Starts (or restarts) timer `id` of `wnd` (null: a timer of no window) every `ms` milliseconds.
void SetTimer(Window* wnd, uintptr_t id, uint32_t ms, TimerProc proc);
// False when there was no such timer.
bool KillTimer(Window* wnd, uintptr_t id);

// Blocks until a message, an event or a due timer is waiting (returns at once when one is).
void WaitMessage();
// Takes the next message, waiting for one; false when it is WM_QUIT.
bool GetMessage(Msg* msg);

namespace timers {
// For the message queue, when it is empty: WM_TIMER of the first due timer; false when none is
// due. remove: the timer's next period starts now.
bool TakeDue(Msg* msg, bool remove);
// Milliseconds until the next timer is due (0: one is due now); UINT32_MAX with no timers.
uint32_t MsUntilNext();
// Calls the procedure of the timer a WM_TIMER names; false when it has none.
bool Dispatch(const Msg& msg);
// A destroyed window's timers go with it.
void KillAll(Window* wnd);
}  // namespace timers

}  // namespace plat
