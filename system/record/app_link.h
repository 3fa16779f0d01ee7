#pragma once
// What the cabinet services need of the application object: the error sink, the module the
// application last recorded as current with its frame count, and the feature mask.
#include <cstdint>

#include "engine/app/feature_mask.h"

void ReportAppError(int32_t code);
int32_t AppErrorCode();
int32_t AppModuleId();
uint32_t AppFrameCount();
uint32_t AppFeatureMask();

namespace applink_for_tests {
// Tests set the application's fields through these (error code, module, frames, mask).
void Reset(uint32_t featureMask = kStartFeatureMask);
void SetModule(int32_t moduleId, uint32_t frames);
void SetFeatureMask(uint32_t mask);
}  // namespace applink_for_tests
