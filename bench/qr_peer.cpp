#include "qr_peer.h"

#ifdef BRG_HAVE_QRENCODE
#include <qrencode.h>

int PeerEncodeLevelM(const uint8_t* bytes, size_t size, int version) {
  QRcode* code = QRcode_encodeData(static_cast<int>(size), bytes, version, QR_ECLEVEL_M);
  if (!code) return 0;
  const int made = code->version;
  QRcode_free(code);
  return made;
}
#endif
