/*
 * Runs the curtain design screen. Init starts the name-entry music, loads the button pictures and
 * sprites, sets up the countdown and scrolling background, disables the choices the rank does not
 * reach and draws a first preview with both designs 0. Each Update steps the preview and, until
 * the screen is accepted, reads a key, letting the countdown's end count as OK. OnKey turns the
 * key into a sound and a new preview or the fade state. OnStep moves from start to choosing and,
 * after the fade, on to the next module.
 */
#include "game/curtain/curtain_edit.h"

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
#include "engine/ui/name_input.h"
#include "game/curtain/edit_buttons.h"
#include "game/curtain/render_curtain.h"
#include "game/name/accept_countdown.h"
#include "game/screen/full_screen_background.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/bookkeeping.h"

namespace {

constexpr uint32_t kMusicFadeMs = 500;
constexpr STNorenRect kPreviewRect = {10, -130, 450, 220};
// Without a resident instance, choices from 2 on are closed.
constexpr int32_t kClosedWithoutResident = 2;

const DSTextureListRow kButtonPictures[] = {
    {".\\data\\imgC\\Edit_Btn00.png", 0},
    {".\\data\\imgC\\Edit_Btn01.png", 0},
    {".\\data\\imgC\\Edit_Btn02.png", 0},
    {nullptr, 0},
};

const DSSpriteDef kBackdropRows[] = {
    {0, 1, 0, 0, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};
const DSSpriteDef kHeadingRows[] = {
    {0, 1, 304, 33, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgC\\Edit_Title.png", 0},
    {1, 1, 234, 118, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgC\\Edit_Frame.png", 0},
    kSpriteDefEndRow,
};

constexpr int kCountdownY = 682;

// A picture that did not load yields an empty static handle rather than an out-of-range read.
const DSTextureHandle& TextureAt(const std::vector<DSTextureHandle>& list, size_t i) {
  static const DSTextureHandle none;
  return i < list.size() ? list[i] : none;
}

}  // namespace

// For example, rank 3 leaves choice 5 onward closed.
int32_t FirstClosedChoice(int32_t rank) { return std::clamp(ClampNorenChoice(rank) + 2, 0, kNorenChoices); }

CMod_Edit::CMod_Edit(CMyApp* app, int32_t v) : CMod_GameBase(app, v) {}

bool CMod_Edit::Init() {
  if (!CMod_GameBase::Init()) return false;
  if (g_SoundManager) PlayBgm(LoadPakSound(MUSIC_NAME_ENTRY), kMusicFadeMs);
  LoadTextureList(textures, kButtonPictures);
  LoadSpriteDefs(backdrop, kBackdropRows);
  LoadSpriteDefs(headings, kHeadingRows);

  SetUpCountdownDisplay(countdownDisplay, kCountdownY);
  SetUpScrollingBackground(scrollBackground);

  curtain.Init();
  curtain.rect = kPreviewRect;
  buttons.Load(g_EditButtons.data(), 0, kEditButtonsTop, TextureAt(textures, 0), TextureAt(textures, 1),
               TextureAt(textures, 2));
  const int32_t first = ResourceInst() ? FirstClosedChoice(ResourceInst()->playResult.rank) : kClosedWithoutResident;
  buttons.SetDisabled(static_cast<uint32_t>(first), kNorenChoices, true);
  // A touch still held from the previous screen presses nothing.
  buttons.previousBits = buttons.newBits = touchDown;
  // Starting from -1 makes RebuildCurtain(0, 0) see a change, so the first preview is always
  // drawn.
  designA = designB = -1;
  RebuildCurtain(0, 0);
  SlideCreditPanel(0, true);
  nextState = EDIT_START;
  return true;
}

// The button presses change even without a resident instance, but the preview is rendered only
// when the play result is there; the name is read up to its first zero char16_t.
void CMod_Edit::RebuildCurtain(int32_t a, int32_t b) {
  if (a == designA && b == designB) return;
  designA = a;
  designB = b;
  buttons.ReleaseAll();
  buttons.Press(kEditKeyMark + static_cast<uint32_t>(a));
  buttons.Press(kEditKeyCloth + static_cast<uint32_t>(b));
  if (!ResourceInst()) return;
  const STPlayResult& play = ResourceInst()->playResult;
  const std::u16string_view name(play.name, std::char_traits<char16_t>::length(play.name));
  RenderCurtain(g_NorenParts, curtain.target, name, play.rank, a, b);
  curtain.UpdateUV();
}

// The designs are written before RecordPlayStatistics so that the recorded play includes them;
// without a resident instance nothing is recorded.
void CMod_Edit::Release() {
  if (ResourceInst()) {
    STPlayResult& play = ResourceInst()->playResult;
    play.designB = designB;
    play.designA = designA;
    RecordPlayStatistics(play);
  }
  CMod_GameBase::Release();
}

int CMod_Edit::Update() {
  CMod_GameBase::Update();
  // Without a drawing device the frame returns 0 after the base update, skipping preview, input
  // and countdown.
  if (!HasDrawingDevice()) return 0;
  curtain.Step(static_cast<float>(timer.lastDelta));
  uint32_t key = 0;
  // Once OK has asked for the fade, whether or not OnStep has applied it yet, no more keys are
  // read.
  if (!Accepted()) {
    key = buttons.Input(touchDown, touchXf, touchYf);
    // The countdown's end accepts as OK does, once: no key at all once accepted.
    key = OkAtCountdownEnd(key);
  }
  ShowSecondsLeft(countdownDisplay);
  OnKey(key);
  return 1;
}

// Back returns to designs 0 and 0. A design key carries its kind in the bits of kEditKeyKind and
// its index in the low byte, so kEditKeyMark + 3 selects mark 3 and keeps the cloth.
void CMod_Edit::OnKey(uint32_t key) {
  switch (key) {
    case 0:
      return;
    case KEY_BACK:
      PlaySe(SE_BACK);
      RebuildCurtain(0, 0);
      return;
    case KEY_OK:
      PlaySe(SE_DESIGNS_ACCEPTED);
      nextState = EDIT_FADE_OUT;
      return;
    default:
      PlaySe(SE_KEY);
      if ((key & kEditKeyKind) == kEditKeyMark) RebuildCurtain(static_cast<int32_t>(key & 0xFF), designB);
      if ((key & kEditKeyKind) == kEditKeyCloth) RebuildCurtain(designA, static_cast<int32_t>(key & 0xFF));
      return;
  }
}

void CMod_Edit::Draw(CD3D*) {
  if (!HasDrawingDevice()) return;
  DSRenderState state;
  // Nothing is drawn when the render state cannot begin on the device.
  if (!state.Begin(g_DeviceInst)) return;
  state.Set2D();
  // The tiles fill the screen: opaque, they hide the backdrop wholly.
  if (!scrollBackground.Opaque()) DrawSprites(backdrop);
  scrollBackground.Draw(state);
  DrawSprites(headings);
  curtain.Draw(state);
  buttons.Draw();
  DrawSprites(countdownDisplay.cells);
  DrawDebugOverlay("## ( [ NOREN ] Edit )");
}

// EDIT_START lasts one step. The fade state hands its step count to StepFadeToNextModule, which
// fades to black.
void CMod_Edit::OnStep() {
  switch (state) {
    case EDIT_START:
      nextState = EDIT_CHOOSING;
      break;
    case EDIT_CHOOSING:
      break;
    case EDIT_FADE_OUT:
      StepFadeToNextModule(this, stepsInState, kBlack);
      break;
    default:
      break;
  }
}
