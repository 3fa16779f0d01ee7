// brgame_from: the game program started at any screen. It runs exactly what brgame runs, but
// the first module asked for after loading is the one named on the command line, with the play
// result and settings given there; each module request is printed on stderr as "module N".
// For end-to-end tests only: the game program itself takes no arguments.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "brgame/wiring.h"
#include "engine/app/app.h"
#include "engine/app/win_main.h"
#include "engine/core/engine_bindings.h"
#include "engine/module/control_module.h"
#include "engine/module/module.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_title_qr.h"

namespace {

struct Options {
  int32_t module = 0;
  std::optional<int32_t> score, burnt, bonusScore, bonusGrade, rank, designA, designB;
  std::optional<int32_t> difficulty, playTime, credits;
  std::optional<uint32_t> option;
  std::optional<std::u16string> name;
};
Options g_options;

constexpr char kUsage[] =
    "usage: brgame_from MODULE [--score N] [--burnt N] [--bonus-score N] [--bonus-grade N]\n"
    "                   [--rank N] [--design-a N] [--design-b N] [--name TEXT]\n"
    "                   [--difficulty N] [--play-time N] [--option HEX] [--credits N]\n"
    "Starts the game as brgame does, then MODULE (1-11) in place of the title, with the play\n"
    "result and settings given; prints each module request on stderr as \"module N\", followed by\n"
    "the play result then (\"play score N burnt N bonus-score N bonus-grade N rank N\").\n"
    "MODULE 0 starts no screen: the resident module runs alone until something asks for one.\n";

[[noreturn]] void Usage(const char* why) {
  if (why) std::fprintf(stderr, "brgame_from: %s\n", why);
  std::fputs(kUsage, stderr);
  std::exit(2);
}

int64_t Number(const char* text, int base) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, base);
  if (errno != 0 || end == text || *end != '\0') Usage((std::string("not a number: ") + text).c_str());
  return v;
}

// UTF-8 to UTF-16 for the characters of a name (all in the basic plane).
std::u16string Utf16(const char* s) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t c = *p++;
    int more = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF0) Usage("the name holds a character outside the basic plane");
    if (more) c &= more == 2 ? 0x0F : 0x1F;
    for (; more > 0; --more) {
      if ((*p & 0xC0) != 0x80) Usage("the name is not UTF-8");
      c = c << 6 | (*p++ & 0x3F);
    }
    out.push_back(static_cast<char16_t>(c));
  }
  if (out.size() >= kPlayResultNameUnits) Usage("the name is too long");
  return out;
}

Options Parse(int argc, char** argv) {
  Options o;
  if (argc < 2) Usage(nullptr);
  if (!std::strcmp(argv[1], "--help")) Usage(nullptr);
  o.module = static_cast<int32_t>(Number(argv[1], 10));
  if (o.module < 0 || o.module > MOD_ERROR_APP) Usage("the module is 0 to 11");
  for (int i = 2; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) Usage(("no value for " + flag).c_str());
    const char* v = argv[i + 1];
    auto n = [&] { return static_cast<int32_t>(Number(v, 10)); };
    if (flag == "--score") o.score = n();
    else if (flag == "--burnt") o.burnt = n();
    else if (flag == "--bonus-score") o.bonusScore = n();
    else if (flag == "--bonus-grade") o.bonusGrade = n();
    else if (flag == "--rank") o.rank = n();
    else if (flag == "--design-a") o.designA = n();
    else if (flag == "--design-b") o.designB = n();
    else if (flag == "--difficulty") o.difficulty = n();
    else if (flag == "--play-time") o.playTime = n();
    else if (flag == "--credits") o.credits = n();
    else if (flag == "--option") o.option = static_cast<uint32_t>(Number(v, 16));
    else if (flag == "--name") o.name = Utf16(v);
    else Usage(("unknown option " + flag).c_str());
  }
  return o;
}

// The play result and settings, on the resident module as loading left it.
void Apply(const Options& o) {
  CMod_ResourceInst* r = ResourceInst();
  if (!r) return;
  STPlayResult& p = r->playResult;
  if (o.score) p.score = *o.score;
  if (o.burnt) p.burnt = *o.burnt;
  if (o.bonusScore) p.bonusScore = *o.bonusScore;
  if (o.bonusGrade) p.bonusGrade = *o.bonusGrade;
  if (o.rank) p.rank = *o.rank;
  if (o.designA) p.designA = *o.designA;
  if (o.designB) p.designB = *o.designB;
  if (o.name) {
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, o.name->data(), o.name->size() * sizeof(char16_t));
  }
  if (o.difficulty) r->record.difficulty = *o.difficulty;
  if (o.playTime) r->record.playTime = *o.playTime;
  if (o.credits) r->credits = static_cast<uint32_t>(*o.credits);
  if (o.option) r->optionWord = *o.option;
}

// Stands in for the title at the application's first request and asks for the wanted module
// at its first frame: the controller then knows that module by its own id, so the flow goes on
// from it (a module handed out for the title's request would count as the title).
class StartAt : public CMyModuleBase {
 public:
  explicit StartAt(int32_t target) : CMyModuleBase(&g_App, 0), target_(target) {}
  int Update() override {
    if (!asked_) asked_ = ChangeModule(this, target_);
    return 1;
  }

 private:
  int32_t target_;
  bool asked_ = false;
};

std::unique_ptr<CMyModuleBase> CreateFrom(int32_t id) {
  static bool first = true;
  if (first) {
    // The application's first request, made once loading has finished.
    first = false;
    Apply(g_options);
    id = g_options.module;
    // After a play the code on offer is the one the first title made before it.
    if (id == MOD_TITLE_AFTER_PLAY) MakeResidentTitleQrTexture();
    if (id != MOD_TITLE && id != 0) return std::make_unique<StartAt>(id);
  }
  std::fprintf(stderr, "module %d\n", id);
  // The play result as it stands at the request: a screen hands its result over in its Release,
  // after its own request, so the next request shows it.
  if (const CMod_ResourceInst* r = ResourceInst()) {
    const STPlayResult& p = r->playResult;
    std::fprintf(stderr, "play score %d burnt %d bonus-score %d bonus-grade %d rank %d\n", p.score, p.burnt,
                 p.bonusScore, p.bonusGrade, p.rank);
  }
  std::fflush(stderr);
  return id == 0 ? nullptr : CreateProgramModule(id);
}

class ReportingModuleFactory : public IModuleFactory {
 public:
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t id) override { return CreateFrom(id); }
};
ReportingModuleFactory g_fromModules;

}  // namespace

int main(int argc, char** argv) {
  g_options = Parse(argc, argv);
  BindProgram();
  EngineBindings::Current().modules = &g_fromModules;
  return WinMain(nullptr);
}
