#pragma once
// Every seam of the system layer in one place, as EngineBindings is for the engine: what the
// cabinet services need of the resident module, what the resident module needs of the game, and
// the operator screens' host. Each is an interface declared beside its caller; the program binds
// them at start (brgame/wiring.cpp). Unbound, a seam is absent and its caller does what its
// header says.
class IServicesLink;  // system/services/services_link.h
class IGameHooks;     // system/resident/game_hooks.h
class IOperatorHost;  // system/operator/operator_host.h

struct SystemBindings {
  IServicesLink* services = nullptr;
  IGameHooks* game = nullptr;
  IOperatorHost* operatorHost = nullptr;

  // The bindings in force (all null until the program binds them); bind one by assigning it.
  static SystemBindings& Current() {
    static SystemBindings bindings;
    return bindings;
  }
};
