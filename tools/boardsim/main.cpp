// boardsim: a simulated I/O board on a pseudo-terminal.
//
//   boardsim [--script FILE] [--log FILE] [--control FIFO]
//
// Prints the slave path on the first line; point BRGAME_COM3 at it. Interactive keys (when
// stdin is a terminal): c coin, t TEST, s SERVICE, h hold/release the touch-panel switch,
// p prints "screenshot requested" (for the script that runs it to take one), q quit.
// A script holds one action a line, "<ms> <action> [arg]", ms counted from the start:
//   coin | test 1|0 | service 1|0 | touch 1|0 | raw <text> | quit
// The control FIFO (made if missing) takes the same actions without the time, plus
// "press test|service|touch [ms]" (down, then up after ms, 150 by default), whenever a test
// decides. They run one after another, a coin or press only once the one before has finished,
// and each prints "ok <n> <action>" on stdout when done (n counts from 1), so the test can
// wait for it.
// The log gets every frame received as "<ms> <frame>".
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board_model.h"
#include "platform/os/pty.h"

namespace {

constexpr int kCoinPulseMs = 50;
constexpr int kRefreshMs = 100;
constexpr int kPayoutMs = 500;

struct Action {
  long at;
  std::string verb;
  std::string arg;
};

std::vector<Action> ReadScript(const std::string& path, bool& ok) {
  std::vector<Action> actions;
  std::ifstream in(path);
  ok = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Action a;
    if (!(s >> a.at >> a.verb)) continue;
    std::getline(s >> std::ws, a.arg);
    actions.push_back(a);
  }
  return actions;
}

class Sim {
 public:
  Sim(plat::PseudoTerminal& pty, std::ofstream* log) : pty_(pty), log_(log) {}

  long Now() const {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start_).count());
  }
  void SendInputs() { Send(model_.InputFrame()); }
  void Send(const std::string& bytes) { pty_.Write(bytes.data(), bytes.size()); }
  void SetSwitch(uint8_t bit, bool on) {
    model_.Set(bit, on);
    SendInputs();
    Show();
  }
  void StartCoin() {
    if (coinEnd_ >= 0) return;
    model_.Set(BoardModel::kCoin, true);
    SendInputs();
    coinEnd_ = Now() + kCoinPulseMs;
  }
  void Show() { std::printf("%s\n", model_.Describe().c_str()); std::fflush(stdout); }
  bool Touch() const { return model_.Active(BoardModel::kTouch); }
  bool CoinBusy() const { return coinEnd_ >= 0; }
  bool Act(const Action& a);
  void Tick();
  void Receive();

 private:
  plat::PseudoTerminal& pty_;
  std::ofstream* log_;
  BoardModel model_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::string pending_;
  long coinEnd_ = -1, payoutEnd_ = -1, nextRefresh_ = 0;
};

bool Sim::Act(const Action& a) {
  const bool on = a.arg != "0";
  if (a.verb == "coin") StartCoin();
  else if (a.verb == "test") SetSwitch(BoardModel::kTest, on);
  else if (a.verb == "service") SetSwitch(BoardModel::kService, on);
  else if (a.verb == "touch") SetSwitch(BoardModel::kTouch, on);
  else if (a.verb == "raw") Send(a.arg);
  else if (a.verb == "quit") return false;
  else std::fprintf(stderr, "boardsim: unknown action '%s'\n", a.verb.c_str());
  return true;
}

void Sim::Tick() {
  const long now = Now();
  if (coinEnd_ >= 0 && now >= coinEnd_) {
    coinEnd_ = -1;
    model_.Set(BoardModel::kCoin, false);
    SendInputs();
    std::printf("coin inserted\n");
    Show();
  }
  if (payoutEnd_ >= 0 && now >= payoutEnd_) {
    payoutEnd_ = -1;
    Send("@   ");
    std::printf("payout done: sent @\n");
  }
  if (now >= nextRefresh_) {
    SendInputs();
    nextRefresh_ = now + kRefreshMs;
  }
}

void Sim::Receive() {
  char buf[64];
  int64_t n;
  while ((n = pty_.Read(buf, sizeof buf, 0)) > 0) pending_.append(buf, static_cast<size_t>(n));
  while (pending_.size() >= 4) {
    const std::string frame = pending_.substr(0, 4);
    pending_.erase(0, 4);
    if (log_) *log_ << Now() << ' ' << frame << std::endl;
    const bool payoutWasOn = model_.Outputs().payoutOn;
    if (model_.Apply(frame)) {
      if (!payoutWasOn && model_.Outputs().payoutOn) payoutEnd_ = Now() + kPayoutMs;
      Show();
    }
  }
}

uint8_t SwitchBit(const std::string& name) {
  if (name == "test") return BoardModel::kTest;
  if (name == "service") return BoardModel::kService;
  if (name == "touch") return BoardModel::kTouch;
  return 0;
}

// The control FIFO's actions, run in order; an action that lasts (a coin's pulse, a press) holds
// back the ones after it until it has finished.
class Control {
 public:
  bool Open(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return false;
    // Read and write: the FIFO never reads as ended while no test has it open.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    return fd_ >= 0;
  }
  int Fd() const { return fd_; }
  // Runs what is due; false once an action asked the board to quit.
  bool Step(Sim& sim);

 private:
  void Done() {
    std::printf("ok %d %s\n", ++done_, current_.c_str());
    std::fflush(stdout);
    current_.clear();
  }

  int fd_ = -1;
  std::string buffer_;
  std::deque<std::string> queue_;
  std::string current_;
  int done_ = 0;
  uint8_t pressBit_ = 0;
  long pressUp_ = -1;
  bool coin_ = false;
};

bool Control::Step(Sim& sim) {
  char chunk[256];
  ssize_t n;
  while (fd_ >= 0 && (n = ::read(fd_, chunk, sizeof chunk)) > 0) buffer_.append(chunk, static_cast<size_t>(n));
  for (size_t eol; (eol = buffer_.find('\n')) != std::string::npos;) {
    std::string line = buffer_.substr(0, eol);
    buffer_.erase(0, eol + 1);
    if (!line.empty()) queue_.push_back(line);
  }
  // The action in progress.
  if (pressBit_ && sim.Now() >= pressUp_) {
    sim.SetSwitch(pressBit_, false);
    pressBit_ = 0;
    Done();
  }
  if (coin_ && !sim.CoinBusy()) {
    coin_ = false;
    Done();
  }
  while (current_.empty() && !queue_.empty()) {
    current_ = queue_.front();
    queue_.pop_front();
    std::istringstream s(current_);
    Action a{0, "", ""};
    s >> a.verb;
    std::getline(s >> std::ws, a.arg);
    if (a.verb == "press") {
      std::istringstream args(a.arg);
      std::string name;
      long ms = 150;
      args >> name >> ms;
      pressBit_ = SwitchBit(name);
      if (!pressBit_) {
        std::fprintf(stderr, "boardsim: unknown switch '%s'\n", name.c_str());
        Done();
        continue;
      }
      sim.SetSwitch(pressBit_, true);
      pressUp_ = sim.Now() + ms;
    } else if (a.verb == "coin") {
      sim.StartCoin();
      coin_ = true;
    } else {
      const bool more = sim.Act(a);
      Done();
      if (!more) return false;
    }
  }
  return true;
}

struct RawTerminal {
  termios saved{};
  bool active = false;
  void Enter() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    active = tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
  }
  ~RawTerminal() {
    if (active) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath, logPath, controlPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--script" && i + 1 < argc) scriptPath = argv[++i];
    else if (a == "--log" && i + 1 < argc) logPath = argv[++i];
    else if (a == "--control" && i + 1 < argc) controlPath = argv[++i];
    else {
      std::fprintf(stderr, "usage: boardsim [--script FILE] [--log FILE] [--control FIFO]\n");
      return 2;
    }
  }
  bool ok = true;
  std::vector<Action> script;
  if (!scriptPath.empty()) script = ReadScript(scriptPath, ok);
  if (!ok) {
    std::fprintf(stderr, "boardsim: cannot read %s\n", scriptPath.c_str());
    return 1;
  }
  std::ofstream log;
  if (!logPath.empty()) log.open(logPath);
  Control control;
  if (!controlPath.empty() && !control.Open(controlPath)) {
    std::fprintf(stderr, "boardsim: cannot open the control FIFO %s: %s\n", controlPath.c_str(), std::strerror(errno));
    return 1;
  }

  plat::PseudoTerminal pty;
  if (!pty.Open()) {
    std::fprintf(stderr, "boardsim: no pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", pty.SlavePath().c_str());
  Sim sim(pty, logPath.empty() ? nullptr : &log);
  RawTerminal term;
  const bool interactive = scriptPath.empty() && controlPath.empty();
  if (interactive) {
    term.Enter();
    std::printf("keys: c coin, t TEST, s SERVICE, h hold/release touch-panel switch, p screenshot, q quit\n");
  }
  sim.Show();

  size_t next = 0;
  bool running = true;
  long testUp = -1, serviceUp = -1;
  while (running) {
    pollfd fds[3] = {{pty.MasterFd(), POLLIN, 0}, {control.Fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    ::poll(fds, term.active ? 3 : 2, 5);
    sim.Receive();
    while (next < script.size() && sim.Now() >= script[next].at) running = sim.Act(script[next++]) && running;
    running = control.Step(sim) && running;
    if (term.active && (fds[2].revents & POLLIN)) {
      char key = 0;
      if (::read(STDIN_FILENO, &key, 1) == 1) {
        switch (key) {
          case 'c': sim.StartCoin(); break;
          case 't': sim.SetSwitch(BoardModel::kTest, true); testUp = sim.Now() + 200; break;
          case 's': sim.SetSwitch(BoardModel::kService, true); serviceUp = sim.Now() + 200; break;
          case 'h': sim.SetSwitch(BoardModel::kTouch, !sim.Touch()); break;
          case 'q': running = false; break;
          // The one who started the board takes the screenshot: it knows the display.
          case 'p': std::printf("screenshot requested\n"); std::fflush(stdout); break;
          default: break;
        }
      }
    }
    if (testUp >= 0 && sim.Now() >= testUp) { testUp = -1; sim.SetSwitch(BoardModel::kTest, false); }
    if (serviceUp >= 0 && sim.Now() >= serviceUp) { serviceUp = -1; sim.SetSwitch(BoardModel::kService, false); }
    sim.Tick();
  }
  return 0;
}
