#include "system/services/system_bindings.h"

#include "engine/core/engine_bindings.h"
#include "system/operator/resident_operator_host.h"
#include "system/resident/game_hooks.h"
#include "system/services/services_link.h"

SystemBindings::SystemBindings()
    : services(DefaultSeam<NoServicesLink>()),
      game(DefaultSeam<NoGameHooks>()),
      operatorHost(DefaultSeam<ResidentOperatorHost>()) {}
