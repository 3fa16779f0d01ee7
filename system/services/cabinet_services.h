#pragma once
// The cabinet's hardware and persistence services, one container per run: the I/O board
// driver, the bookkeeping store bound to the settings record, the touch calibration in use and
// the rental QR manager.
#include <cstdint>

#include "engine/geometry/touch_calibration.h"
#include "system/ioboard/coin_shooter_game.h"
#include "system/qr/rental_qrcode.h"
#include "system/store/logging.h"

class CCabinetServices {
 public:
  CCabinetServices() = default;
  ~CCabinetServices() { board.Close(); }
  CCabinetServices(const CCabinetServices&) = delete;
  CCabinetServices& operator=(const CCabinetServices&) = delete;

  // Binds the store to the resident module's record and prepares it.
  bool AttachRecord();
  // Once a frame on the window thread: coin events, switch latches, paced outputs.
  void Update();

  uint8_t coinBlockMirror = 0;
  CoinShooterGame board;
  LoggingGame store;
  DSTouchCalibration calibration = kIdentityTouchCalibration;
  RentalQrcode qr;
};

// The one container; null before StartCabinetServices creates it and after its release.
extern CCabinetServices* g_CabinetServices;

enum ServicesStartCode : int32_t {
  SVC_FAIL_RECORD = 1,
  SVC_FAIL_BOARD = 4,
  SVC_FAIL_LOAD = 5,
  SVC_FAIL_SAVE = 6,
};

// Creates and publishes the container, opens the board, loads the store and takes a new QR
// list in. On failure `code` says where it stopped (it is left as the caller preset it when
// the container exists already); the container stays published until released.
bool StartCabinetServices(int32_t& code);
// Deletes the container (after the resident module's last save).
void ReleaseCabinetServices();

inline constexpr int kCampaignPictures = 2;
inline constexpr int kCampaignPathSize = 280;
extern char g_CampaignBitmapPath[kCampaignPictures][kCampaignPathSize];
