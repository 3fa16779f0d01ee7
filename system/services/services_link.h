#pragma once
// What the cabinet services need of the resident module (SystemBindings::services).
#include <cstdint>

class IServicesLink {
 public:
  virtual ~IServicesLink() = default;
  // The rental QR import: true when a new list was stored; count is the entries held after
  // (left as it is when there is nothing to import from).
  virtual bool ImportRentalQrList(uint32_t& count) = 0;
  // The on-screen switch panel's block indicator, refreshed whenever the block changes.
  virtual void ShowCoinBlock(bool blocked) = 0;
};

// Until the program binds the resident module's: no rental QR list is taken in at start and the
// switch panel's block indicator is not refreshed.
class NoServicesLink : public IServicesLink {
 public:
  bool ImportRentalQrList(uint32_t&) override { return false; }
  void ShowCoinBlock(bool) override {}
};
