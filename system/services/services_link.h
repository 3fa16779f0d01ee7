#pragma once
// What the cabinet services need of the resident module (SystemBindings::services). Unbound, no
// rental QR list is taken in at start and the switch panel's block indicator is not refreshed.
#include <cstdint>

class IServicesLink {
 public:
  virtual ~IServicesLink() = default;
  // The rental QR import: true when a new list was stored; count is the entries held after.
  virtual bool ImportRentalQrList(uint32_t& count) = 0;
  // The on-screen switch panel's block indicator, refreshed whenever the block changes.
  virtual void ShowCoinBlock(bool blocked) = 0;
};
