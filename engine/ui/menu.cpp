#include "engine/ui/menu.h"

#include <cstring>
#include <utility>

#include "engine/app/screen.h"
#include "engine/geometry/colour.h"
#include "engine/text/font.h"
#include "platform/gfx/font.h"

char g_MenuTextBuffer[kMenuTextBufferSize];

namespace {

constexpr int32_t kColumnStep = 60;
constexpr int32_t kRowGap = 4;

// The font's own text path, in a screen-sized rectangle from (x, y).
void DrawAt(CDS_Font& font, int32_t x, int32_t y, const char* text, size_t length, uint32_t colour) {
  font.font->DrawText(text, static_cast<int32_t>(length), plat::TextRect{x, y, x + kScreenWidth, y + kScreenHeight},
                      plat::DT_EXPANDTABS, colour);
}

int32_t RowY(const CDS_Font& font, int32_t row) { return row * (font.height + kRowGap); }

}  // namespace

// ---- MenuArg, MenuStr

MenuValue MenuArg::Resolve() const {
  if (!pointer) return {};
  switch (kind) {
    case MENU_ARG_WORD: return {reinterpret_cast<intptr_t>(pointer), static_cast<const char*>(pointer)};
    case MENU_ARG_INT: return {*static_cast<const int32_t*>(pointer), nullptr};
    case MENU_ARG_TABLE:
    case MENU_ARG_TABLE_2: {
      const int32_t index = *static_cast<const int32_t*>(pointer);
      if (!table || index < 0) return {0, ""};
      for (int32_t i = 0; table[i]; ++i)
        if (i == index) return {0, table[i]};
      return {0, ""};
    }
    default: return {};
  }
}

// Out of line, where a page is a complete type.
MenuStr::~MenuStr() = default;
MenuStr::MenuStr(MenuStr&& other) noexcept = default;
MenuStr& MenuStr::operator=(MenuStr&& other) noexcept = default;

void MenuStr::Clear() {
  column = 0;
  row = 0;
  text[0] = '\0';
  for (MenuArg& a : args) a = MenuArg{};
}

void MenuStr::Set(const char* newText, const MenuArg* a0, const MenuArg* a1, const MenuArg* a2) {
  const size_t n = newText ? strnlen(newText, kMenuTextMax) : 0;
  std::memcpy(text, newText ? newText : "", n);
  text[n] = '\0';
  const MenuArg* given[3] = {a0, a1, a2};
  for (int i = 0; i < kMenuArgCount; ++i) args[i] = i < 3 && given[i] ? *given[i] : MenuArg{};
}

void MenuStr::Draw(CDS_Font& font, int32_t x, int32_t y, uint32_t colour) const {
  if (text[0] == '\0' || !font.font) return;
  MenuValue values[kMenuValueCount];
  for (int i = 0; i < kMenuArgCount; ++i) values[i] = args[i].Resolve();
  FormatMenuText(g_MenuTextBuffer, sizeof g_MenuTextBuffer, text, values);
  int32_t x0 = column + x;
  const int32_t y0 = RowY(font, row + y);
  const char* segment = g_MenuTextBuffer;
  for (const char* tab = std::strchr(segment, '\t'); tab; tab = std::strchr(segment, '\t')) {
    const auto length = static_cast<size_t>(tab - segment);
    if (length) DrawAt(font, x0, y0, segment, length, colour);
    x0 += static_cast<int32_t>(length / 4) * kColumnStep + kColumnStep;
    segment = tab + 1;
  }
  DrawAt(font, x0, y0, segment, std::strlen(segment), colour);
}

// ---- CUIMenu: building

CUIMenu::CUIMenu() { title.Clear(); }

CUIMenu::~CUIMenu() = default;

MenuStr* CUIMenu::AddLine(uint32_t flags, uint32_t id, const char* text, const MenuArg* a0, const MenuArg* a1,
                          const MenuArg* a2) {
  MenuStr& line = lines.emplace_back();
  line.flags = flags;
  line.id = id;
  line.column = lineX;
  line.row = nextRow;
  line.Set(text, a0, a1, a2);
  // Options of an option page share one row.
  if (kind == MENU_KIND_TEXT || kind == MENU_KIND_LIST) ++nextRow;
  dirty = 1;
  return &line;
}

CUIMenu* CUIMenu::AddSubmenu(uint32_t id) {
  MenuStr* line = FindLine(id);
  if (!line) return nullptr;
  if (open == line->sub.get()) open = nullptr;
  line->sub = std::make_unique<CUIMenu>();
  return line->sub.get();
}

void CUIMenu::SetOptions(int32_t* value, const char* const* options) {
  ClearLines();
  if (!value || !options) return;
  bound = value;
  for (uint32_t i = 0; options[i]; ++i)
    AddLine(MENU_FLAG_SELECTABLE, (i + 1) | (kind == MENU_KIND_INLINE_OPTIONS ? MENU_ID_CLOSE_BIT : 0), options[i]);
  Refresh();
}

MenuStr* CUIMenu::FindLine(uint32_t id) {
  if (id == 0) return nullptr;
  for (MenuStr& line : lines)
    if (line.id == id) return &line;
  return nullptr;
}

const MenuStr* CUIMenu::CurrentLine() const {
  return cursor >= 0 && static_cast<size_t>(cursor) < lines.size() ? &lines[static_cast<size_t>(cursor)] : nullptr;
}

MenuStr* CUIMenu::CurrentLine() { return const_cast<MenuStr*>(std::as_const(*this).CurrentLine()); }

void CUIMenu::ClearLines() {
  open = nullptr;  // it belonged to one of the lines
  lines.clear();
  dirty = 1;
}

void CUIMenu::Delete(CUIMenu* page) { delete page; }

// ---- cursor and state

void CUIMenu::Refresh() {
  if (!dirty) return;
  if (open) open->Refresh();
  open = nullptr;
  selectableCount = 0;
  int32_t first = -1, preferred = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!(lines[i].flags & MENU_FLAG_SELECTABLE)) continue;
    ++selectableCount;
    if (first < 0) first = static_cast<int32_t>(i);
    if (preferred < 0 && (lines[i].flags & MENU_FLAG_DEFAULT)) preferred = static_cast<int32_t>(i);
  }
  cursor = preferred >= 0 ? preferred : first;
  const auto count = static_cast<int32_t>(lines.size());
  if (bound && count > 0) {
    // A value at or above the count is out of range as much as a negative one.
    int32_t v = *bound < 0 ? 0 : *bound;
    if (v >= count) v = count - 1;
    *bound = v;
    cursor = v;
  }
  dirty = 0;
}

void CUIMenu::Reset() {
  for (MenuStr& line : lines)
    if (line.sub) line.sub->Reset();
  if (bound) {
    dirty = 1;
    Refresh();
  }
}

void CUIMenu::ResetItem(uint32_t id) {
  for (MenuStr& line : lines) {
    if (!line.sub) continue;
    if (line.id == id) {
      line.sub->Reset();
    } else {
      line.sub->ResetItem(id);
    }
  }
}

int32_t CUIMenu::NextLine() const {
  int32_t first = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!(lines[i].flags & MENU_FLAG_SELECTABLE)) continue;
    const auto index = static_cast<int32_t>(i);
    if (first < 0) first = index;
    if (index > cursor) return index;
  }
  return first;
}

int32_t CUIMenu::PrevLine() const {
  int32_t last = -1, before = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!(lines[i].flags & MENU_FLAG_SELECTABLE)) continue;
    const auto index = static_cast<int32_t>(i);
    last = index;
    if (index < cursor) before = index;
  }
  return before >= 0 ? before : last;
}

bool CUIMenu::Back() {
  if (!open) {
    dirty = 1;
    return true;
  }
  if (open->Back()) open = nullptr;
  return false;
}

int32_t CUIMenu::Input(uint32_t bits) {
  Refresh();
  if (open) {
    const int32_t r = open->Input(bits);
    if (r < 0) Back();
    return r == -1 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(r) & ~MENU_ID_CLOSE_BIT);
  }
  if (selectableCount == 0) return 0;
  if (bits & 1) {
    MenuStr* line = CurrentLine();
    if (!line) return 0;
    if (bound) *bound = cursor;
    auto result = static_cast<int32_t>(line->id);
    if (CUIMenu* sub = line->sub.get()) {
      // A full option page is only refreshed; its owner changes the bound value itself.
      if (sub->kind != MENU_KIND_OPTIONS) {
        open = sub;
        result = static_cast<int32_t>(line->id & ~MENU_ID_CLOSE_BIT);
      }
      sub->Refresh();
    }
    return result;
  }
  if (bits & 2) cursor = NextLine();
  if (bits & 4) cursor = PrevLine();
  return 0;
}

// ---- drawing

bool CUIMenu::Covers() const { return kind == MENU_KIND_TEXT || (open && open->Covers()); }

bool CUIMenu::Draw(CDS_Font* font, int32_t x, int32_t y) {
  if (!font) return true;
  // A page that covers hides this one; any other is drawn over it.
  if (open && open->Covers()) return open->Draw(font, x, y);
  DrawOwnLines(*font, x, y);
  if (open) open->Draw(font, x, y);
  return kind == MENU_KIND_TEXT;
}

void CUIMenu::DrawOwnLines(CDS_Font& font, int32_t x, int32_t y) const {
  const MenuStr* current = CurrentLine();
  if (kind == MENU_KIND_INLINE_OPTIONS) {
    if (current) DrawLine(*current, font, x, y, kWhite);
  } else {
    for (const MenuStr& line : lines) DrawLine(line, font, x, y, open && &line != current ? kMenuDimColour : kWhite);
  }
  if (current && !open) DrawCursor(font, *current, x, y);
  if (kind == MENU_KIND_TEXT) title.Draw(font, x, y, kWhite);
}

void CUIMenu::DrawLine(const MenuStr& line, CDS_Font& font, int32_t x, int32_t y, uint32_t colour) const {
  line.Draw(font, x, y, colour);
  if (line.sub) DrawValue(*line.sub, font, x, y, colour);
}

void CUIMenu::DrawValue(const CUIMenu& page, CDS_Font& font, int32_t x, int32_t y, uint32_t colour) {
  if (page.kind != MENU_KIND_INLINE_OPTIONS && page.kind != MENU_KIND_OPTIONS) return;
  if (page.open) DrawValue(*page.open, font, x, y, colour);
  const MenuStr* option = page.CurrentLine();
  if (!option) return;
  option->Draw(font, x, y, colour);
  if (option->sub) DrawValue(*option->sub, font, x, y, colour);
}

void CUIMenu::DrawCursor(CDS_Font& font, const MenuStr& line, int32_t x, int32_t y) const {
  if (!font.font) return;
  DrawAt(font, line.column - 2 * font.aveCharWidth + x, RowY(font, line.row + y), ">", 1, kWhite);
}
