/*
 * Runs the name entry screen. Init sets up the music, keyboard pictures, sprites with the cursor,
 * the name cells and the countdown. Update passes each touch to the name input, turns the
 * countdown's end into OK and hands the key to OnKey, which plays a sound, blanks a banned name
 * and redraws. OnStep moves from START to TYPING at once and, once OK is accepted, fades to white
 * and leaves. Release copies the typed name, or the dashes for an empty one, into the play result.
 */
#include "game/name/name_entry.h"

#include <algorithm>
#include <string_view>

#include "engine/app/screen.h"
#include "engine/device/device_inst.h"
#include "engine/geometry/colour.h"
#include "engine/module/control_module.h"
#include "engine/render/render_state.h"
#include "engine/sound/sound_ids.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "engine/texture/texture_loader.h"
#include "game/name/accept_countdown.h"
#include "game/name/name_keyboard.h"
#include "game/screen/full_screen_background.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"

namespace {

constexpr uint32_t kMusicFadeMs = 500;

const DSTextureListRow kKeyboardPictures[] = {
    {".\\data\\imgC\\Name_Btn00.png", 0},
    {".\\data\\imgC\\Name_Btn01.png", 0},
    {nullptr, 0},
};

const DSSpriteDef kSpriteRows[] = {
    {0, 1, 300, 35, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgC\\KTP032_000.png", 0},
    {1, 1, 264, 236, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgC\\KIC048_000.png", 0},
    {2, 1, 598, 132, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgC\\KIC049_202.png", 0},
    kSpriteDefEndRow,
};
constexpr size_t kCursorSprite = 2;
// The cursor's place by name length (at most 2: a fourth letter replaces the third).
constexpr float kCursorX[kNameLength] = {230, 414, 598};
constexpr float kCursorY = 132;

constexpr int kCountdownY = 664;
constexpr int kNameCellSheet = 100;
constexpr int kNameX = 280, kNameY = 134, kNameSpacing = 82, kNameDrawW = 98, kNameDrawH = 92;
constexpr uint32_t kNameColour = kBlack;
constexpr char16_t kEmptyName[] = u"\u30FC\u30FC\u30FC";  // ーーー

}  // namespace

CMod_NameEntry::CMod_NameEntry(CMyApp* app, int32_t v) : CMod_GameBase(app, v) {}

bool CMod_NameEntry::Init() {
  if (!CMod_GameBase::Init()) return false;
  if (g_SoundManager) PlayBgm(LoadPakSound(MUSIC_NAME_ENTRY), kMusicFadeMs);
  LoadTextureList(textures, kKeyboardPictures);

  SetUpCountdownDisplay(countdownDisplay, kCountdownY);

  SetUpFullScreenBackground(background);
  LoadSpriteDefs(sprites, kSpriteRows);
  // With fewer loaded rows the cursor stays null, and every later use checks it.
  cursor = sprites.size() > kCursorSprite ? &sprites[kCursorSprite] : nullptr;
  if (cursor) {
    cursor->dest.x = kCursorX[0];
    cursor->dest.y = kCursorY;
    cursor->SetQuad(cursor->dest);
  }
  SetUpScrollingBackground(scrollBackground);

  nameDisplay.InitSheet(kNameLength, GetSharedTexture(SHARED_TEX_KANA), kNameCellSheet, kNameCellSheet);
  nameDisplay.SetLayout(kNameX, kNameY, kNameSpacing, kNameDrawW, kNameDrawH);
  nameDisplay.SetColour(kNameColour);
  // The cells start as three ideographic spaces until ShowName writes the input's buffer.
  nameDisplay.SetText(u"\u3000\u3000\u3000", kNameGlyphCount);

  const DSTextureHandle none;
  nameInput.Load(g_NameKeyboard.data(), 0, kNameKeyboardTop, textures.size() > 0 ? textures[0] : none,
                 textures.size() > 1 ? textures[1] : none, none);
  // A touch still held from the previous screen presses no key.
  nameInput.previousBits = nameInput.newBits = touchDown;
  ShowName();
  SlideCreditPanel(0, true);
  nextState = NAME_START;
  return true;
}

void CMod_NameEntry::Release() {
  if (ResourceInst()) {
    char16_t* out = ResourceInst()->playResult.name;
    const std::u16string_view name =
        nameInput.length != 0 ? std::u16string_view(nameInput.name) : std::u16string_view(kEmptyName);
    // The whole field is zeroed first, so a name shorter than the field is still terminated after
    // the copy.
    std::fill(out, out + kPlayResultNameUnits, u'\0');
    std::copy(name.begin(), name.end(), out);
  }
  CMod_GameBase::Release();
}

int CMod_NameEntry::Update() {
  CMod_GameBase::Update();
  // Without a device no touch is read and the countdown display is not refreshed.
  if (!HasDrawingDevice()) return 0;
  uint32_t key = 0;
  if (!Accepted()) {
    key = nameInput.HandleKey(touchDown, touchXf, touchYf);
    // The countdown's end accepts as OK does, once: no key at all once accepted.
    key = OkAtCountdownEnd(key);
  }
  ShowSecondsLeft(countdownDisplay);
  OnKey(key);
  return 1;
}

void CMod_NameEntry::OnKey(uint32_t key) {
  switch (key) {
    case 0:
      return;
    // BACK only plays its sound here; the display is still refreshed below.
    case KEY_BACK:
      PlaySe(SE_BACK);
      break;
    case KEY_OK:
      // The whole name is checked on OK; a banned one is wiped and typing goes on instead of the
      // fade.
      if (!nameInput.IsBannedName(true)) {
        PlaySe(SE_NAME_ACCEPTED);
        nextState = NAME_FADE_OUT;
        return;
      }
      PlaySe(SE_BACK);
      BlankName();
      break;
    default:
      // A letter, or a voicing mark that changed the last letter.
      if (!nameInput.IsBannedName(false)) {
        PlaySe(SE_KEY);
      } else {
        PlaySe(SE_BACK);
        BlankName();
      }
      break;
  }
  ShowName();
}

void CMod_NameEntry::BlankName() {
  // Walks back from the last letter, setting each to a space; kNameLength passes bring any length
  // up to the field size down to 0.
  for (int i = 0; i < kNameLength; ++i) {
    if (nameInput.length > 0) {
      nameInput.name[nameInput.length - 1] = u' ';
      --nameInput.length;
    }
  }
  // Terminates the buffer after the full field, so the spaces stay inside the three shown cells.
  nameInput.name[kNameLength] = 0;
}

void CMod_NameEntry::ShowName() {
  // All kNameLength cells are drawn from the buffer, spaces included, not only the typed letters.
  nameDisplay.SetText(std::u16string_view(nameInput.name, kNameLength), kNameGlyphCount);
  if (!cursor) return;
  // Example: one letter puts the cursor at x 414; with three letters the index is clamped to 2.
  cursor->dest.x = kCursorX[std::min(nameInput.length, kNameLength - 1)];
  cursor->dest.y = kCursorY;
  cursor->SetQuad(cursor->dest);
}

void CMod_NameEntry::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  DSRenderState state;
  if (!state.Begin(g_DeviceInst)) return;
  state.Set2D();
  // The tiles fill the screen: opaque, they hide the background wholly.
  if (!scrollBackground.Opaque()) background.Draw();
  scrollBackground.Draw(state);
  // Drawn back to front: sprites, the name over them, the keyboard, then the countdown digits on
  // top.
  DrawSprites(sprites);
  DrawSprites(nameDisplay.cells);
  nameInput.Draw();
  DrawSprites(countdownDisplay.cells);
  DrawDebugOverlay("## ( Name Entry )");
}

void CMod_NameEntry::OnStep() {
  switch (state) {
    case NAME_START:
      // START lasts one step; TYPING does nothing itself, as keys arrive through Update.
      nextState = NAME_TYPING;
      break;
    case NAME_TYPING:
      break;
    case NAME_FADE_OUT:
      StepFadeToNextModule(this, stepsInState, kWhite);
      break;
    default:
      break;
  }
}
