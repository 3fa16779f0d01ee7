/*
 * Joins a swaying cloth, a score board sprite and two three-digit numbers into one positioned
 * animation. Init builds all of them and places the whole at the rest height. After that, each
 * position update from the animation base moves the cloth's rectangle and puts the board and both
 * numbers 190 below that point. SetOpen starts the drop or the lift. Draw always shows the cloth,
 * but shows the board and numbers only while the curtain is moving or open.
 */
#include "game/curtain/noren_anime.h"

#include "engine/geometry/colour.h"
#include "engine/sprite/sprite_def.h"
#include "engine/texture/texture_loader.h"

namespace {

constexpr float kBoardBelowCloth = 190.0f;
constexpr float kHiddenBelowY = -590.0f;  // the cloth is drawn only below this

const DSSpriteDef kScoreBoardRows[] = {
    {0, 1, 134, 0, kSizeOfImage, kSizeOfImage, 0, 0, kSizeOfDest, kSizeOfDest, kWhite, ".\\data\\imgN\\NR_Score.png", 0},
    kSpriteDefEndRow,
};
constexpr char kDigitSheet[] = ".\\data\\imgN\\NumTS.png";
constexpr int kDigits = 3, kDigitCellW = 64, kDigitW = 54, kDigitH = 44, kDigitSpacing = 2;
constexpr int kNumbersX = 498, kScoreY = 48, kBonusY = 113;

void SetUpNumber(CNumDispAnime& display, const DSTextureHandle& sheet, int y) {
  display.InitSheet(kDigits, sheet, kDigitCellW, 0);
  display.SetLayout(kNumbersX, y, kDigitSpacing, kDigitW, kDigitH);
  display.SetColour(kWhite);
  display.SetNumber(0, 0);
}

}  // namespace

bool CNorenAnime::Init() {
  const bool made = noren.Init();
  scoreBoard.LoadDefs(kScoreBoardRows);
  scoreBoard.SetPosition(kWhite, 0, 0);
  DSTextureHandle sheet;
  LoadTextureFile(kDigitSheet, sheet, 0, &kDefaultTextureLoadParam);
  SetUpNumber(scoreDisplay, sheet, kScoreY);
  SetUpNumber(bonusDisplay, sheet, kBonusY);
  SetPosition(kWhite, 0, kNorenRestY);
  open = 0;
  return made;
}

void CNorenAnime::ApplyPosition(float x, float y, uint32_t) {
  noren.rect.x = x;
  noren.rect.y = y;
  const float boardY = y + kBoardBelowCloth;
  scoreBoard.ApplyPosition(0, boardY, kWhite);
  scoreDisplay.ApplyPosition(0, boardY, kWhite);
  bonusDisplay.ApplyPosition(0, boardY, kWhite);
}

bool CNorenAnime::GetTouchRect(DSRect4& rect) const {
  // The touch area grows by exactly the open drop: 242 + 200 = 442.
  rect = DSRect4{70, 0, 884, open ? 442 : 242};
  return !IsActive();
}

void CNorenAnime::SetOpen(bool toOpen, float ms) {
  // The stored byte is compared as a bool, so asking again for the current state returns here and
  // does not restart the motion.
  if ((open != 0) == toOpen) return;
  open = toOpen ? 1 : 0;
  // Opening runs from the place down to 200 px below it, closing from there back up.
  StartMotion(0.0f, targetColour, ms, 0.0f, kNorenOpenDrop, toOpen);
}

void CNorenAnime::Draw(DSRenderState& state) {
  // Written as a negated comparison, so a NaN y also skips the draw.
  if (!(noren.rect.y > kHiddenBelowY)) return;
  noren.Draw(state);
  if (!IsActive() && !open) return;
  scoreBoard.Draw();
  DrawSprites(scoreDisplay.cells);
  DrawSprites(bonusDisplay.cells);
}
