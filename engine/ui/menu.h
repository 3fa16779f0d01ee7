#pragma once
// Menus: a tree of text pages drawn with a CDS_Font and driven by three inputs (select, next,
// previous). MenuStr is one line with up to eight live values formatted into it when drawn;
// CUIMenu is a page of lines with a cursor, an optional open sub-page, an optional bound
// integer that an option list writes back, and a layout in text rows. What a command id
// means is up to the page's owner: Input only reports which line was chosen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/menu_format.h"

class CDS_Font;
class CUIMenu;

// How a line's value is read when it is drawn.
enum MenuArgKind : uint32_t {
  MENU_ARG_WORD = 0,     // the pointer word itself: a string, or a number stored in it
  MENU_ARG_INT = 1,      // the int the pointer points to
  MENU_ARG_TABLE = 2,    // the string table's entry at the index the pointer points to
  MENU_ARG_TABLE_2 = 3,  // the same
};

struct MenuArg {
  uint32_t kind = MENU_ARG_WORD;
  const void* pointer = nullptr;
  const char* const* table = nullptr;  // null-ended; an index outside it reads ""

  MenuValue Resolve() const;
};

inline constexpr size_t kMenuTextSize = 284;
inline constexpr size_t kMenuTextMax = 282;
inline constexpr int kMenuArgCount = 8;
inline constexpr uint32_t MENU_FLAG_SELECTABLE = 0x1;
inline constexpr uint32_t MENU_FLAG_DEFAULT = 0x100;
inline constexpr uint32_t MENU_ID_CLOSE_BIT = 0x80000000u;  // an option that closes its page

struct MenuStr {
  MenuStr() = default;
  ~MenuStr();
  MenuStr(MenuStr&& other) noexcept;
  MenuStr& operator=(MenuStr&& other) noexcept;
  MenuStr(const MenuStr&) = delete;
  MenuStr& operator=(const MenuStr&) = delete;

  void Clear();
  // The text is cut to 282 characters; a null argument gives zeros, as do arguments 3 to 7.
  void Set(const char* text, const MenuArg* a0 = nullptr, const MenuArg* a1 = nullptr, const MenuArg* a2 = nullptr);
  // Formats the line and draws it at (column + x, (row + y) x (font height + 4)); a tab starts
  // the next column (segment bytes / 4, rounded down, x 60 + 60 pixels further).
  void Draw(CDS_Font& font, int32_t x, int32_t y, uint32_t colour) const;

  int32_t column = 0;
  int32_t row = 0;
  char text[kMenuTextSize] = {};
  MenuArg args[kMenuArgCount] = {};
  uint32_t flags = 0;
  uint32_t id = 0;
  std::unique_ptr<CUIMenu> sub;
};

using MenuStrAry = std::vector<MenuStr>;

enum MenuKind : int32_t {
  MENU_KIND_TEXT = 0,
  MENU_KIND_LIST = 1,
  MENU_KIND_INLINE_OPTIONS = 2,
  MENU_KIND_OPTIONS = 3,
};

inline constexpr int32_t kMenuLineX = 80;
inline constexpr uint32_t kMenuDimColour = 0xFF646480u;

class CUIMenu {
 public:
  CUIMenu();
  ~CUIMenu();
  CUIMenu(const CUIMenu&) = delete;
  CUIMenu& operator=(const CUIMenu&) = delete;

  // The new line (valid until the next line is added).
  MenuStr* AddLine(uint32_t flags, uint32_t id, const char* text, const MenuArg* a0 = nullptr,
                   const MenuArg* a1 = nullptr, const MenuArg* a2 = nullptr);
  // A new empty page owned by the first line with that id (replacing an older one); null when
  // no line has the id.
  CUIMenu* AddSubmenu(uint32_t id);
  // One selectable line per string of the null-ended list, ids 1, 2, 3 ... (with the close bit
  // on inline option pages), bound to the value.
  void SetOptions(int32_t* value, const char* const* options);
  MenuStr* FindLine(uint32_t id);
  MenuStr* CurrentLine();
  const MenuStr* CurrentLine() const;
  void ClearLines();
  // Destroys a page and its lines. Kept as an operation of the menu although no screen calls
  // it.
  static void Delete(CUIMenu* page);

  void Refresh();
  void Reset();
  void ResetItem(uint32_t id);
  int32_t NextLine() const;
  int32_t PrevLine() const;
  bool Back();
  // Bits: 1 select, 2 next, 4 previous. The chosen line's id, or 0.
  int32_t Input(uint32_t bits);

  // True when this page covers whatever lies under it.
  bool Draw(CDS_Font* font, int32_t x, int32_t y);
  void DrawLine(const MenuStr& line, CDS_Font& font, int32_t x, int32_t y, uint32_t colour) const;
  static void DrawValue(const CUIMenu& page, CDS_Font& font, int32_t x, int32_t y, uint32_t colour);
  void DrawCursor(CDS_Font& font, const MenuStr& line, int32_t x, int32_t y) const;

  MenuStrAry lines;
  int32_t kind = MENU_KIND_TEXT;
  MenuStr title;
  int32_t selectableCount = 0;
  int32_t cursor = -1;
  CUIMenu* open = nullptr;  // owned by its line
  int32_t* bound = nullptr;
  int32_t lineX = kMenuLineX;
  int32_t nextRow = 1;
  uint8_t dirty = 1;

 private:
  bool Covers() const;
  void DrawOwnLines(CDS_Font& font, int32_t x, int32_t y) const;
};

// The one buffer for a formatted line.
inline constexpr size_t kMenuTextBufferSize = 1024;
extern char g_MenuTextBuffer[kMenuTextBufferSize];
