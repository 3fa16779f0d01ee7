#include "system/operator/error_app.h"

#include <memory>

#include "engine/app/app.h"
#include "engine/app/screen.h"
#include "engine/core/allocator.h"
#include "engine/device/device_inst.h"
#include "engine/file/file_data.h"
#include "engine/file/raw_file.h"
#include "engine/geometry/colour.h"
#include "engine/render/render_state.h"
#include "engine/text/font.h"
#include "engine/texture/texture_loader.h"
#include "platform/audio/wave_image.h"
#include "system/operator/operator_host.h"
#include "system/services/bookkeeping.h"

namespace {

constexpr uint32_t kBand = 0xFF4000E0;
constexpr const char kPicturePath[] = ".\\hxdata\\ErrRes\\Error.bmp";
constexpr const char kSoundPath[] = ".\\hxdata\\ErrRes\\Error.wav";
constexpr DSTextureLoadParam kPictureLoadParam{0, 3, 1};
// In the lower part of the picture.
constexpr float kErrorTextX = 392;
constexpr int32_t kErrorTextLine = 16;
constexpr uint32_t kErrorTextColour = 0xFF400000;

// Top corners, then bottom corners, as the quad stores them.
void SetBandColours(CDS_Sprite& s, uint32_t top, uint32_t bottom) {
  s.vtx[0].colour = s.vtx[1].colour = top;
  s.vtx[2].colour = s.vtx[3].colour = bottom;
}

}  // namespace

const DSSpriteDef kErrorAppSprites[] = {
    {0, 1, 0, 0, kScreenWidth, 264, 0, 0, kScreenWidth, 264, kBand, nullptr, 0},
    {1, 1, 0, 264, kScreenWidth, 240, 0, 0, kScreenWidth, 240, kBlack, nullptr, 0},
    {2, 1, 0, 504, kScreenWidth, 264, 0, 0, kScreenWidth, 264, kBand, nullptr, 0},
    {3, 1, 352, 264, 320, 240, 0, 0, 320, 240, kWhite, nullptr, 0},
    kSpriteDefEndRow,
};

CMod_ErrorApp::CMod_ErrorApp(CMyApp* app, int32_t v) : COperatorScreen(app, v, true) {}

CMod_ErrorApp::~CMod_ErrorApp() { FreeSound(); }

bool CMod_ErrorApp::Init() {
  const int32_t keptModule = owner ? owner->sceneId : 0;
  const uint32_t keptFrames = owner ? owner->frameCount : 0;
  if (!InitOperatorScreen()) return false;
  LoadSpriteDefs(sprites, kErrorAppSprites);
  SetBandColours(sprites[0], kBand, kBlack);
  SetBandColours(sprites[2], kBlack, kBand);
  LoadPicture();
  FreeSound();
  int32_t size = 0;
  sound = ReadWholeFile(kSoundPath, &size);
  soundSize = sound ? static_cast<uint32_t>(size) : 0;
  soundTimer.Start(kErrorAppFirstSoundMs);
  errorNumber = ERR_TOUCH_PANEL;
  LogError(keptModule, keptFrames);
  nextState = ERRAPP_ENTER;
  return true;
}

// From disk, not through the pack: the picture is a loose file beside the packs.
void CMod_ErrorApp::LoadPicture() {
  const std::unique_ptr<DSFILE_DATA_ALLOC> file(LoadFileData(kPicturePath));
  if (!file) return;
  DSTextureHandle picture;
  if (LoadTextureMemory(picture, file->data, file->size, &kPictureLoadParam)) {
    sprites[3].SetTexture(picture);
    sprites[3].FitToTexture(1);
  }
}

// The history entry names the screen that was running before this one, with its frames.
void CMod_ErrorApp::LogError(int32_t keptModule, uint32_t keptFrames) {
  if (owner) {
    owner->SetSceneId(keptModule);
    owner->frameCount = keptFrames;
  }
  LogErrorAndSave(errorNumber);
  if (owner) {
    owner->SetSceneId(id);
    owner->frameCount = 0;
  }
}

// The sound is stopped before its bytes go, however the screen is left.
void CMod_ErrorApp::FreeSound() {
  if (!sound) return;
  plat::StopWaveImage();
  if (g_SystemAllocator) g_SystemAllocator->Free(sound);
  sound = nullptr;
  soundSize = 0;
}

void CMod_ErrorApp::Release() {
  FreeSound();
  RestoreOptionWord();
  CMod_GameBase::Release();
}

int CMod_ErrorApp::Update() {
  CMod_GameBase::Update();
  if (!g_DeviceInst) return 0;
  if (errorNumber == ERR_TOUCH_PANEL && (!OperatorHost() || !touchDown)) nextState = ERRAPP_LEAVE;
  return 1;
}

void CMod_ErrorApp::Draw(CD3D*) {
  DSRenderState rs;
  if (!Begin2D(rs)) return;
  DrawSprites(sprites);
  CDS_Font* font = OperatorHost() ? OperatorHost()->Font() : nullptr;
  if (font) font->DrawFormat(kErrorTextX, kErrorTextLine, kErrorTextColour, "ERROR No. ( %04d )", errorNumber);
}

void CMod_ErrorApp::OnStep() {
  switch (state) {
    case ERRAPP_ENTER:
      if (FirstStep()) StepEnter();
      break;
    case ERRAPP_SHOW:
      if (FirstStep()) {
        StepFadeIn();
      } else {
        if (soundTimer.GetRemaining() == 0) {
          if (sound) plat::PlayWaveImage(sound, soundSize);
          soundTimer.Start(kErrorAppSoundGapMs);
        }
      }
      break;
    case ERRAPP_LEAVE:
      if (FirstStep()) plat::StopWaveImage();
      StepLeave(MOD_TITLE);
      break;
    default:
      break;
  }
}
