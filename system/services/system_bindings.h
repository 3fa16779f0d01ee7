#pragma once
// Every seam of the system layer in one place, as EngineBindings is for the engine: what the
// cabinet services need of the resident module, what the resident module needs of the game, and
// the operator screens' host. Each is an interface declared beside its caller with its default;
// a seam is never null: each starts at its default (system_bindings.cpp) and the program binds
// the real ones once, in BindProgram (brgame/wiring.cpp).
class IServicesLink;  // system/services/services_link.h: NoServicesLink
class IGameHooks;     // system/resident/game_hooks.h: NoGameHooks
class IOperatorHost;  // system/operator/operator_host.h: ResidentOperatorHost

struct SystemBindings {
  // Every seam at its default.
  SystemBindings();

  IServicesLink* services;
  IGameHooks* game;
  IOperatorHost* operatorHost;

  // The bindings in force; bind one by assigning it (never null).
  static SystemBindings& Current() {
    static SystemBindings bindings;
    return bindings;
  }
};
